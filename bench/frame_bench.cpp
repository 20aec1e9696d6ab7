#include <QCoreApplication>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include "acquisition/engine/channel_tests.h"
#include "acquisition/track_analyze_form.h"
#include "support/scene.h"
#include "support/test_workspace.h"
#include "video/detector_setup.h"

namespace {

constexpr int kRate = 25;
constexpr int kWarmUpFrames = kRate;
/// Both benchmarks play the same frames once.
constexpr int kMeasuredFrames = 30 * kRate;

const cv::Rect kArenas[] = {{2, 2, 316, 236}, {322, 2, 316, 236}, {2, 242, 316, 236}, {322, 242, 316, 236}};

/// Three animals that run in circles, and one that rests and so gets its label.
QString ClipPath() {
    static const QTemporaryDir folder;
    const QString path = folder.filePath("four-arenas.avi");
    if (!QFile::exists(path)) {
        Scene scene;
        for (const cv::Rect& arena : kArenas)
            scene.Animals.push_back({Circling((arena.tl() + arena.br()) / 2, arena.height / 3, 6)});
        scene.Animals.front().Path = RestingAt({100, 100});
        scene.WriteAvi(path, kWarmUpFrames + kMeasuredFrames, kRate);
    }
    return path;
}

void Decode(benchmark::State& state) {
    CTembrol reader(ClipPath());
    reader.StratCapture();
    cv::Mat frame;
    for (int warmUp = 0; warmUp < kWarmUpFrames; ++warmUp)
        reader.GrabFrame(frame);
    for (auto _ : state)
        if (!reader.GrabFrame(frame))
            state.SkipWithError("the clip ended");
}

void DesignFourArenas(CPlatform& platform) {
    platform.VideoSourceType = VideoSource::File;
    platform.SetVideoFilePath(ClipPath());
    platform.TrackPosition = BQ_DETECT_POSITION::ThreePoint;
    for (const cv::Rect& arena : kArenas) {
        CPlatformChannel& channel = AddArena(platform, QString("通道%1").arg(platform.GetChannelCount() + 1), arena.x,
                                             arena.y, arena.br().x, arena.br().y);
        SplitOutline(channel, 3);
        channel.LowThreshold = 0;
        channel.HighThreshold = 90;
    }
}

/// One tick of the real page, with all the painting that it causes.
void FourArenas(benchmark::State& state) {
    TestWorkspace workspace;
    CPlatform& platform = workspace.StartExperiment();
    DesignFourArenas(platform);
    workspace->AnimalDetector = std::make_unique<CBrenquist>();
    ApplyPlatformSettings(*workspace->AnimalDetector, platform);

    CTrackAnalyzeForm page(*workspace);
    page.OnExperimentLoaded();
    page.resize(1360, 620);
    page.show();
    page.findChild<QTimer*>("frameTimer")->blockSignals(true);
    page.findChild<QToolButton*>("playButton")->click();
    Playback& source = *page.findChild<Playback*>();
    ChannelTests& tests = *page.findChild<ChannelTests*>();
    for (int channel = 0; channel < platform.GetChannelCount(); ++channel)
        tests.StartChannelTest(AddTrial(workspace->TrackStore, MakeAnimalName("对照组", channel + 1)), channel,
                               StartMode::Manual, false);

    const auto tick = [&] {
        source.OnTimer();
        QCoreApplication::processEvents();
    };
    for (int warmUp = 0; warmUp < kWarmUpFrames; ++warmUp)
        tick();
    for (auto _ : state)
        tick();

    for (int channel = 0; channel < platform.GetChannelCount(); ++channel)
        if (const CTrackRecord* trial = tests.GetRunning().FindTrack(channel);
            !trial || trial->Points.GetCount() < kMeasuredFrames)
            state.SkipWithError("a test missed frames");
}

// The decoder keeps threads of its own, whose time must count too.
void PlayOnce(benchmark::internal::Benchmark* run) {
    run->Iterations(kMeasuredFrames)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Decode)->Name("Frame/decode")->Apply(PlayOnce);
BENCHMARK(FourArenas)->Name("Frame/four_arenas")->Apply(PlayOnce);

}  // namespace
