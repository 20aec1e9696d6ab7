/*
 * Renders grey animals on a shaded, noisy floor as frames of video. For each frame time an
 * animal's path gives a pose, by which Place turns points of a body of length 1 into picture
 * coordinates for Draw to fill. Snout and TailBase use the same Place, so the positions they
 * report agree with the drawn outline. Render adds light and noise after the animals, so that
 * these affect floor and animal alike.
 */
#include "support/scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFile>

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

namespace {

/// One side of an animal of length 1, from the tail base to the snout: haunch, shoulder, neck, ear and muzzle.
const std::vector<cv::Point2f> kFlank = {{0, 0.03f},      {0.03f, 0.09f}, {0.09f, 0.15f},  {0.18f, 0.19f},
                                         {0.3f, 0.2f},    {0.45f, 0.18f}, {0.6f, 0.145f},  {0.7f, 0.115f},
                                         {0.78f, 0.115f}, {0.86f, 0.08f}, {0.95f, 0.035f}, {1, 0.01f}};

// Appends the mirrored points in reverse order, so that the outline runs out along one side and
// back along the other without crossing itself.
std::vector<cv::Point2f> BothSides(std::vector<cv::Point2f> side) {
    for (std::size_t i = side.size(); i-- > 0;)
        side.emplace_back(side[i].x, -side[i].y);
    return side;
}

// Shifts the body along its axis so that its centre of area, not its tail base, lies on the pose's
// centre. No such shift is needed across the axis, about which the body is symmetric. With y
// pointing down, a growing heading turns the animal clockwise on the screen.
cv::Point2d Place(const SceneAnimal& animal, const AnimalPose& pose, cv::Point2d point) {
    static const cv::Moments moments = cv::moments(BothSides(kFlank));
    const cv::Point2d ahead(std::cos(pose.Heading), std::sin(pose.Heading));
    const cv::Point2d aside(-ahead.y, ahead.x);
    return pose.Centre + animal.Length * ((point.x - moments.m10 / moments.m00) * ahead + point.y * aside);
}

std::vector<cv::Point2f> TailOutline(double length) {
    constexpr int kSteps = 8;
    std::vector<cv::Point2f> side;
    for (int i = 0; i <= kSteps; ++i)
        side.emplace_back(-length * i / kSteps, 0.025 - 0.017 * i / kSteps);
    std::vector<cv::Point2f> outline = BothSides(side);
    // Bends the tail sideways by the square of the distance from its base; both sides move alike,
    // so a tail of length 1 ends 0.3 off the axis.
    for (cv::Point2f& point : outline)
        point.y += 0.3f * point.x * point.x;
    return outline;
}

/// Draws at a finer grain and averages, so that edge pixels show how much of them the animal covers.
void Draw(cv::Mat& floor, const SceneAnimal& animal, const AnimalPose& pose) {
    constexpr int kGrain = 4;
    const int reach = cvCeil(animal.Length * (0.7 + animal.TailLength * 1.1));
    const cv::Point corner = cv::Point(pose.Centre) - cv::Point(reach, reach);
    // An animal partly outside the picture is drawn as far as it shows, and one wholly outside is
    // skipped.
    const cv::Rect area = cv::Rect(corner, cv::Size(2 * reach, 2 * reach)) & cv::Rect({}, floor.size());
    if (area.empty())
        return;
    cv::Mat fine;
    // Nearest-neighbour copying makes each pixel a uniform 4 × 4 block, so averaging later gives
    // untouched floor back unchanged.
    cv::resize(floor(area), fine, {}, kGrain, kGrain, cv::INTER_NEAREST);
    const cv::Point2d halfPixel(0.5, 0.5);
    for (const auto& outline : {BothSides(kFlank), TailOutline(animal.TailLength)}) {
        std::vector<cv::Point> corners;
        // Whole coordinates mean pixel centres, hence the half pixels: 0 maps to 1.5, the middle
        // of fine pixels 0 to 3.
        for (const cv::Point2f& point : outline)
            corners.push_back((Place(animal, pose, point) - cv::Point2d(area.tl()) + halfPixel) * kGrain - halfPixel);
        cv::fillPoly(fine, corners, animal.Grey);
    }
    cv::resize(fine, floor(area), area.size(), 0, 0, cv::INTER_AREA);
}

}  // namespace

AnimalPath RestingAt(cv::Point2d centre, double heading) {
    return [=](double) { return AnimalPose{centre, heading}; };
}

// Takes the last leg begun before the given time, clamped to its end, and passes over legs without
// movement. With stops at 0, 10 and 12 seconds, the last two in one place, the animal at 11
// seconds stands at the end of the first leg and still faces along it. Before the first departure
// it already faces along the first real leg. The list must not be empty.
AnimalPath WalkingThrough(std::vector<Waypoint> waypoints) {
    return [waypoints = std::move(waypoints)](double seconds) {
        AnimalPose pose{waypoints.front().Centre};
        bool facing = false;
        for (std::size_t i = 1; i < waypoints.size(); ++i) {
            const Waypoint& from = waypoints[i - 1];
            const cv::Point2d leg = waypoints[i].Centre - from.Centre;
            if (leg == cv::Point2d() || (facing && seconds <= from.Seconds))
                continue;
            const double share = std::clamp((seconds - from.Seconds) / (waypoints[i].Seconds - from.Seconds), 0.0, 1.0);
            pose = {from.Centre + share * leg, std::atan2(leg.y, leg.x)};
            facing = true;
        }
        return pose;
    };
}

AnimalPath Circling(cv::Point2d centre, double radius, double secondsPerLap) {
    return [=](double seconds) {
        const double angle = 2 * std::numbers::pi * seconds / secondsPerLap;
        // The heading is the tangent, a quarter turn ahead of the angle: at time 0 the animal is
        // right of the centre and faces down the picture.
        return AnimalPose{centre + radius * cv::Point2d(std::cos(angle), std::sin(angle)),
                          angle + std::numbers::pi / 2};
    };
}

cv::Point2d SceneAnimal::Snout(const AnimalPose& pose) const {
    return Place(*this, pose, {1, 0});
}

cv::Point2d SceneAnimal::TailBase(const AnimalPose& pose) const {
    return Place(*this, pose, {0, 0});
}

cv::Mat Scene::Render(double seconds) const {
    cv::Mat grey(Size, CV_8UC1, cv::Scalar(FloorGrey));
    if (Props)
        Props(grey);
    for (const SceneAnimal& animal : Animals) {
        // A path may give no pose, and the animal is then absent from that frame.
        if (const std::optional<AnimalPose> pose = animal.Path(seconds))
            Draw(grey, animal, *pose);
    }

    cv::Mat_<float> noise(Size);
    // Seeding by the time in milliseconds gives the same noise whenever the same instant is
    // rendered again.
    cv::RNG(cvRound(seconds * 1000) + 1).fill(noise, cv::RNG::NORMAL, 0, Noise);
    const cv::Point2d middle(Size.width / 2.0, Size.height / 2.0);
    // Scaled so that the light falls with the squared distance from 1 in the middle to 1 - Shading
    // at the corner.
    const double fade = Shading / middle.dot(middle);
    for (int y = 0; y < Size.height; ++y) {
        uchar* row = grey.ptr(y);
        const float* rowNoise = noise[y];
        for (int x = 0; x < Size.width; ++x) {
            const double light = 1 - fade * ((x - middle.x) * (x - middle.x) + (y - middle.y) * (y - middle.y));
            row[x] = cv::saturate_cast<uchar>(row[x] * light + rowNoise[x]);
        }
    }
    cv::Mat frame;
    cv::cvtColor(grey, frame, cv::COLOR_GRAY2BGR);
    return frame;
}

bool Scene::WriteAvi(const QString& path, int frames, double rate) const {
    cv::VideoWriter writer(QFile::encodeName(path).toStdString(), cv::CAP_FFMPEG,
                           cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), rate, Size);
    for (int frame = 0; frame < frames && writer.isOpened(); ++frame)
        writer.write(Render(frame / rate));
    return writer.isOpened();
}
