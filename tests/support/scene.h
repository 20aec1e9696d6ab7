#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include <opencv2/core/mat.hpp>

// Renders animals on a floor, as a camera above would see them, along paths that the caller knows exactly.

struct AnimalPose {
    cv::Point2d Centre;  ///< The centre of gravity of the body without the tail.
    double Heading = 0;  ///< Radians; 0 faces right, π/2 down.
};

/// Where an animal is at a time in seconds; nothing while it is out of sight.
using AnimalPath = std::function<std::optional<AnimalPose>(double seconds)>;

struct Waypoint {
    double Seconds = 0;
    cv::Point2d Centre;
};

AnimalPath RestingAt(cv::Point2d centre, double heading = 0);
/// Head first in straight lines. It rests before the first waypoint, after the last, and between two at one place.
AnimalPath WalkingThrough(std::vector<Waypoint> waypoints);
/// Head first and clockwise, starting to the right of `centre`.
AnimalPath Circling(cv::Point2d centre, double radius, double secondsPerLap);

struct SceneAnimal {
    AnimalPath Path;
    double Length = 60;  ///< From snout to tail base in pixels; the body is 0.4 times as wide.
    int Grey = 30;
    double TailLength = 0.8;  ///< As a share of `Length`.

    cv::Point2d Snout(const AnimalPose& pose) const;
    cv::Point2d TailBase(const AnimalPose& pose) const;
};

/// With the defaults, the grey range 0 to 90 finds the animals.
struct Scene {
    std::vector<SceneAnimal> Animals;
    cv::Size Size{640, 480};
    int FloorGrey = 200;
    double Shading = 0.25;  ///< The share of the light that is lost in the corners.
    double Noise = 3;       ///< Standard deviation in grey levels.
    /// Paints walls, objects or droppings on the floor, an 8-bit grey picture.
    std::function<void(cv::Mat& floor)> Props;

    /// A BGR frame. The noise depends on the time alone.
    cv::Mat Render(double seconds) const;
    /// Writes an XVID file whose frame k shows the time k / rate.
    bool WriteAvi(const QString& path, int frames, double rate = 25) const;
};
