/*
 * Measures the acquisition page with four arenas, from taking a frame to the painted window, and
 * the decoder alone for comparison. Decode and FourArenas read the same clip, while
 * FourArenasAfterAWait feeds rendered frames through a scripted camera. In both page benchmarks
 * the page's own timer is silenced and a local tick drives Playback, so the loop alone decides
 * when frames are taken. Afterwards the points of every channel's trial are counted, and lost
 * frames turn the result into an error.
 */
#include <QCoreApplication>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include "acquisition/engine/channel_tests.h"
#include "acquisition/track_analyze_form.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
#include "support/test_workspace.h"
#include "video/detector_setup.h"

namespace {

constexpr int kRate = 25;
// The clip starts with these frames, which are played before the timing: 25 + 750 = 775 frames in
// all.
constexpr int kWarmUpFrames = kRate;
/// Both benchmarks play the same frames once.
constexpr int kMeasuredFrames = 30 * kRate;

// The quarters of a 640×480 frame, each with a margin of 2 pixels.
const cv::Rect kArenas[] = {{2, 2, 316, 236}, {322, 2, 316, 236}, {2, 242, 316, 236}, {322, 242, 316, 236}};

/// Three animals that run in circles, and one that rests and so gets its label.
Scene FourAnimals() {
    Scene scene;
    for (const cv::Rect& arena : kArenas)
        scene.Animals.push_back({Circling((arena.tl() + arena.br()) / 2, arena.height / 3, 6)});
    // Replaces the first animal's circle; (100, 100) lies in the first arena.
    scene.Animals.front().Path = RestingAt({100, 100});
    return scene;
}

QString ClipPath() {
    // Static, so the folder lasts until the program ends. The first caller writes the clip and
    // later ones find it there.
    static const QTemporaryDir folder;
    const QString path = folder.filePath("four-arenas.avi");
    if (!QFile::exists(path))
        FourAnimals().WriteAvi(path, kWarmUpFrames + kMeasuredFrames, kRate);
    return path;
}

void Decode(benchmark::State& state) {
    CTembrol reader(ClipPath());
    reader.StratCapture();
    cv::Mat frame;
    for (int warmUp = 0; warmUp < kWarmUpFrames; ++warmUp)
        reader.GrabFrame(frame);
    // PlayOnce fixes the iterations at kMeasuredFrames, exactly what the warm-up leaves of the
    // clip; one more would run past its end.
    for (auto _ : state)
        if (!reader.GrabFrame(frame))
            state.SkipWithError("the clip ended");
}

void DesignFourArenas(CPlatform& platform) {
    platform.VideoSourceType = VideoSource::File;
    platform.SetVideoFilePath(ClipPath());
    platform.TrackPosition = BQ_DETECT_POSITION::ThreePoint;
    for (const cv::Rect& arena : kArenas) {
        // The count is read before the arena is added, so the names run from 通道1 to 通道4.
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
    // Comes after the design, because the detector takes its settings from the platform as it
    // stands now.
    ApplyPlatformSettings(*workspace->AnimalDetector, platform);

    CTrackAnalyzeForm page(*workspace);
    page.OnExperimentLoaded();
    page.resize(1360, 620);
    page.show();
    // The timer may go on running, but its timeout reaches nobody, so no frame is taken besides
    // those of tick.
    page.findChild<QTimer*>("frameTimer")->blockSignals(true);
    page.findChild<QToolButton*>("playButton")->click();
    Playback& source = *page.findChild<Playback*>();
    ChannelTests& tests = *page.findChild<ChannelTests*>();
    // The tests start before the first tick, so that they can get points from the warm-up on.
    for (int channel = 0; channel < platform.GetChannelCount(); ++channel)
        tests.StartChannelTest(AddTrial(workspace->TrackStore, MakeAnimalName("对照组", channel + 1)), channel,
                               StartMode::Manual, false);

    const auto tick = [&] {
        source.OnTimer();
        // Repaints are only queued by the tick itself; they happen here, and without this call the
        // painting would not be timed.
        QCoreApplication::processEvents();
    };
    for (int warmUp = 0; warmUp < kWarmUpFrames; ++warmUp)
        tick();
    for (auto _ : state)
        tick();

    // 775 frames were played and 750 points suffice, so up to 25 frames may pass without a point.
    for (int channel = 0; channel < platform.GetChannelCount(); ++channel)
        if (const CTrackRecord* trial = tests.GetRunning().FindTrack(channel);
            !trial || trial->Points.GetCount() < kMeasuredFrames)
            state.SkipWithError("a test missed frames");
}

/// The camera's frames of a second in which a store kept the window's thread waiting, all taken at the next tick by
/// the real page, with all the painting that they cause. Rendering the frames is not counted.
void FourArenasAfterAWait(benchmark::State& state) {
    constexpr int kCameraRate = Playback::kCameraRate;
    constexpr auto kPeriod = std::chrono::nanoseconds(std::chrono::seconds(1)) / kCameraRate;
    // The workspace owns the camera; this pointer only serves to deliver frames while the
    // workspace lives.
    auto* camera = new ScriptedCamera;
    TestWorkspace workspace{std::unique_ptr<CameraDevice>(camera)};
    CPlatform& platform = workspace.StartExperiment();
    DesignFourArenas(platform);
    // Must follow DesignFourArenas, which sets the source to a file.
    platform.VideoSourceType = VideoSource::Camera;
    workspace->AnimalDetector = std::make_unique<CBrenquist>();
    ApplyPlatformSettings(*workspace->AnimalDetector, platform);
    const Scene scene = FourAnimals();

    CTrackAnalyzeForm page(*workspace);
    page.OnExperimentLoaded();
    page.resize(1360, 620);
    page.show();
    page.findChild<QTimer*>("frameTimer")->blockSignals(true);
    Playback& source = *page.findChild<Playback*>();
    int delivered = 0;
    // The page's time is the number of delivered frames, not real time, so slow rendering does not
    // look like a delay to it.
    source.SetClock([&] { return std::chrono::steady_clock::time_point(delivered * kPeriod); });
    workspace->CameraManager.Open(0);
    page.findChild<QToolButton*>("playButton")->click();
    ChannelTests& tests = *page.findChild<ChannelTests*>();
    for (int channel = 0; channel < platform.GetChannelCount(); ++channel)
        tests.StartChannelTest(AddTrial(workspace->TrackStore, MakeAnimalName("对照组", channel + 1)), channel,
                               StartMode::Manual, false);

    const auto wait = [&] {
        // Each frame bears the time of its own number. After a first round of n frames, numbered 0
        // to n - 1, the clock stands at n periods, one past the last frame.
        for (int frame = 0; frame < kCameraRate; ++frame, ++delivered)
            camera->Deliver(scene.Render(static_cast<double>(delivered) / kCameraRate),
                            std::chrono::steady_clock::time_point(delivered * kPeriod));
    };
    const auto tick = [&] {
        source.OnTimer();
        QCoreApplication::processEvents();
    };
    // One untimed round, so that first-time work stays out of the measurement.
    wait();
    tick();
    for (auto _ : state) {
        state.PauseTiming();
        wait();
        state.ResumeTiming();
        tick();
    }
    // Each iteration handles a whole second of frames; the total allows the time to be worked out
    // per frame.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCameraRate);

    for (int channel = 0; channel < platform.GetChannelCount(); ++channel)
        if (const CTrackRecord* trial = tests.GetRunning().FindTrack(channel);
            !trial || trial->Points.GetCount() < delivered - 1)
            state.SkipWithError("a test missed frames");
}

// The decoder keeps threads of its own, whose time must count too.
void PlayOnce(benchmark::internal::Benchmark* run) {
    run->Iterations(kMeasuredFrames)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Decode)->Name("Frame/decode")->Apply(PlayOnce);
BENCHMARK(FourArenas)->Name("Frame/four_arenas")->Apply(PlayOnce);
// Each iteration takes kCameraRate frames, so the division keeps the total at about
// kMeasuredFrames.
BENCHMARK(FourArenasAfterAWait)
    ->Name("Frame/four_arenas_after_a_wait")
    ->Iterations(kMeasuredFrames / Playback::kCameraRate)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
