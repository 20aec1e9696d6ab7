// Renders the sample clip with which a newcomer tries the program: two white mice in two dark boxes, which a new
// channel's thresholds find as they are.

#include <cstdio>
#include <random>

#include <QFile>

#include <opencv2/imgproc.hpp>

#include "support/scene.h"

namespace {

constexpr int kSeconds = 90;
constexpr int kFrameRate = 24;
constexpr int kMouseLength = 50;
constexpr int kWall = 6;
const cv::Rect kBoxes[] = {{25, 100, 280, 280}, {335, 100, 280, 280}};

/// Walks from place to place in the box, and rests at some of them.
AnimalPath Exploring(const cv::Rect& box, double pixelsPerSecond, std::mt19937& random) {
    std::uniform_real_distribution<double> offset(kMouseLength * 0.7, box.width - kMouseLength * 0.7);
    const auto anywhere = [&] { return cv::Point2d{box.x + offset(random), box.y + offset(random)}; };
    std::vector<Waypoint> stops = {{0, anywhere()}};
    while (stops.back().Seconds < kSeconds) {
        const Waypoint from = stops.back();
        const cv::Point2d to = anywhere();
        stops.push_back({from.Seconds + cv::norm(to - from.Centre) / pixelsPerSecond, to});
        if (random() % 3 == 0)
            stops.push_back({stops.back().Seconds + 2, to});
    }
    return WalkingThrough(std::move(stops));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: render_sample FILE.avi\n", stderr);
        return EXIT_FAILURE;
    }
    Scene scene{.FloorGrey = 95, .Noise = 2};
    scene.Props = [](cv::Mat& floor) {
        for (const cv::Rect& box : kBoxes) {
            cv::rectangle(floor, box, 15, 2 * kWall);
            cv::rectangle(floor, box, 50, cv::FILLED);
        }
    };
    std::mt19937 random(1);
    scene.Animals = {{Exploring(kBoxes[0], 70, random), kMouseLength, 225},
                     {Exploring(kBoxes[1], 110, random), kMouseLength, 225}};
    return scene.WriteAvi(QFile::decodeName(argv[1]), kSeconds * kFrameRate, kFrameRate) ? EXIT_SUCCESS : EXIT_FAILURE;
}
