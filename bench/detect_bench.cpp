/*
 * Measures how long CBrenquist takes for a frame with one arena and with nine, next to a floor of
 * one grey conversion and one threshold. The frames are rendered before the timed loop, so that
 * only detection counts. Drawing and detection both take their rectangles from Arenas, which puts
 * each animal's circle inside the channel that looks for it.
 */
#include <vector>

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include "detection/brenquist.h"
#include "support/rasters.h"
#include "support/scene.h"

namespace {

constexpr int kFrames = 60;  // one lap
constexpr int kDarkest = 0;
constexpr int kLightest = 90;

/// The arenas of a 640×480 frame split into `side` rows and columns.
std::vector<cv::Rect> Arenas(int side) {
    // Whole-number division: side 3 gives cells of 213×160, and the last pixel column of the frame
    // belongs to none.
    const cv::Size cell(640 / side, 480 / side);
    std::vector<cv::Rect> arenas;
    // Row by row, with a margin of 2 pixels in each cell. For side 3, index 5 is column 2 of row
    // 1: x = 2 * 213 + 2 = 428, y = 162, size 209×156.
    for (int index = 0; index < side * side; ++index)
        arenas.emplace_back(index % side * cell.width + 2, index / side * cell.height + 2, cell.width - 4,
                            cell.height - 4);
    return arenas;
}

std::vector<cv::Mat> Frames(int side, double animalLength) {
    Scene scene{.Noise = 6};
    for (const cv::Rect& arena : Arenas(side))
        scene.Animals.push_back({Circling((arena.tl() + arena.br()) / 2, arena.height / 4, kFrames), animalLength});
    std::vector<cv::Mat> frames;
    for (int frame = 0; frame < kFrames; ++frame)
        frames.push_back(scene.Render(frame));
    return frames;
}

/// The least that any detector must do with a frame.
void Floor(benchmark::State& state) {
    const std::vector<cv::Mat> frames = Frames(1, 115);
    // Kept outside the loop, so that after the first frame the buffers are reused and no
    // allocation is timed.
    cv::Mat grey, mask;
    std::size_t next = 0;
    for (auto _ : state) {
        cv::cvtColor(frames[next++ % kFrames], grey, cv::COLOR_BGR2GRAY);
        cv::inRange(grey, kDarkest, kLightest, mask);
        benchmark::DoNotOptimize(mask.data);
    }
}

void Detect(benchmark::State& state, int side, double animalLength) {
    const std::vector<cv::Mat> frames = Frames(side, animalLength);
    CBrenquist detector;
    detector.SetDetectParam(BQ_DETECT_POSITION::ThreePoint);
    std::vector<BQ_MouseTarget> targets;
    for (const cv::Rect& arena : Arenas(side)) {
        // The size before emplace_back is the channel's index, so the names run from "0" and there
        // is one target for each channel.
        const QString channel = QString::number(targets.size());
        detector.AddChannel(channel);
        detector.SetBinaryMinThresh(channel, kDarkest);
        detector.SetBinaryMaxThresh(channel, kLightest);
        detector.SetContour(channel, RectRaster(arena));
        targets.emplace_back();
    }
    std::size_t next = 0;
    for (auto _ : state) {
        // A miss ends the run with an error, since a time for less work could not be compared.
        if (detector.Brenquist(frames[next++ % kFrames], targets) != std::ssize(targets)) {
            state.SkipWithError("an animal was missed");
            break;
        }
    }
}

BENCHMARK(Floor)->Name("Detect/floor")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Detect, one_arena, 1, 115)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Detect, nine_arenas, 3, 60)->Unit(benchmark::kMicrosecond);

}  // namespace
