/*
 * Measures what the user waits for as stored trials add up: the rebuilt results grid, the rows of
 * time segments, and the end of a camera test. Each benchmark first stores its trials and reopens
 * the experiment, so that the pages start from what was saved. The first two include the painting,
 * since they process events inside the timed loop; TestEnd times the call to EndChannelTest alone.
 * A check after each loop makes sure that the work was really done.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include "acquisition/engine/channel_tests.h"
#include "acquisition/engine/trials.h"
#include "acquisition/track_analyze_form.h"
#include "controls/views/grid_ctrl.h"
#include "results/data_management.h"
#include "support/grown_experiment.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
#include "video/detector_setup.h"

namespace {

// One minute at 25 points a second.
constexpr int kPointsPerTrial = 1500;

/// From the message that a trial has finished to the painted grid, in an experiment that was opened from its file.
void ResultsRebuild(benchmark::State& state) {
    const int trials = static_cast<int>(state.range(0));
    TestWorkspace workspace;
    AddNineCellArena(workspace.StartExperiment(trials), "A");
    StoreGrownTrials(workspace, "A", trials, RoamingTrack(kPointsPerTrial, 25));

    // The page is given this tree by reference, so it is declared first and outlives the page.
    const QTreeWidget trialTree;
    CDataManagement page(workspace.ReopenExperiment(), trialTree);
    page.resize(1360, 620);
    page.show();
    for (auto _ : state) {
        page.OnRebuild();
        QApplication::processEvents();
    }

    const CGridCtrl& grid = *page.findChild<CGridCtrl*>();
    constexpr int kFirstKeyColumn = 10;
    // Rows count from 0 and two stand above the first trial, so 1000 trials end in row 1001. A
    // filled last row shows that the rebuild reached the end.
    if (grid.GetCellText(trials + 1, kFirstKeyColumn) != QString::number(kGrownEvents / 2))
        state.SkipWithError("the last row lacks its events");
}
BENCHMARK(ResultsRebuild)->Arg(1000)->Unit(benchmark::kMillisecond);

/// The rows of two time segments of every trial, each computed from the trial's points.
void SegmentRows(benchmark::State& state) {
    const int trials = static_cast<int>(state.range(0));
    TestWorkspace workspace;
    AddNineCellArena(workspace.StartExperiment(trials), "A");
    StoreGrownTrials(workspace, "A", trials, RoamingTrack(kPointsPerTrial, 25));

    const QTreeWidget trialTree;
    Workspace& work = workspace.ReopenExperiment();
    // The segments halve the minute of each trial, so every trial yields two rows.
    work.CurrentPlatform->AddTimeSegment("前", 0, 30);
    work.CurrentPlatform->AddTimeSegment("后", 30, 60);
    CDataManagement page(work, trialTree);
    page.resize(1360, 620);
    page.show();
    for (auto _ : state) {
        page.OnSegmentsChanged();
        QApplication::processEvents();
    }

    const CGridCtrl& grid = *page.findChild<CGridCtrl*>();
    constexpr int kFirstDistanceColumn = 9;
    // Two rows for each trial, below the same two at the top: 1000 trials end in row 2001.
    if (grid.GetCellText(2 * trials + 1, kFirstDistanceColumn).isEmpty())
        state.SkipWithError("the last row has no indices");
}
BENCHMARK(SegmentRows)->Arg(1000)->Unit(benchmark::kMillisecond);

/// From the end of one of two recorded camera tests to the return to the frames of the other, with that many stored
/// trials and the results page connected as the main window connects it.
void TestEnd(benchmark::State& state) {
    const int trials = static_cast<int>(state.range(0));
    TestWorkspace workspace;
    CPlatform& platform = workspace.StartExperiment(trials + 1);
    // Channel 0 is A, from x = 10 to 310, and channel 1 is B, from 330 to 630. The tests below
    // address them by these indices.
    for (const int left : {0, 320}) {
        CPlatformChannel& channel = AddArena(platform, left ? "B" : "A", left + 10, 10, left + 310, 470);
        channel.LowThreshold = 0;
        channel.HighThreshold = 90;
    }
    StoreGrownTrials(workspace, "A", trials, RoamingTrack(kPointsPerTrial, 25));

    auto camera = std::make_unique<ScriptedCamera>();
    // The animals rest at the centres of the two arenas.
    camera->Frame = Scene{.Animals = {{RestingAt({160, 240}), 60}, {RestingAt({480, 240}), 60}}}.Render(0);
    // The camera sends the same picture fifteen times a second.
    QTimer cameraTicks;
    // The slot keeps a plain pointer, because the owning one is moved into the workspace below.
    // The timer is declared after the workspace and so is destroyed before the camera can be.
    QObject::connect(&cameraTicks, &QTimer::timeout,
                     [camera = camera.get()] { camera->Deliver(camera->Frame, std::chrono::steady_clock::now()); });
    cameraTicks.start(1000 / 15);
    Workspace& work = workspace.ReopenExperiment(std::move(camera));
    work.AnimalDetector = std::make_unique<CBrenquist>();
    ApplyPlatformSettings(*work.AnimalDetector, *work.CurrentPlatform);
    CTrackAnalyzeForm acquisition(work);
    CDataManagement results(work, acquisition.GetTrialTree());
    // All objects live in one thread, so these slots run inside the emitting call. What the
    // results page does in them counts towards the time of a test's end if it is signalled there.
    QObject::connect(&acquisition, &CTrackAnalyzeForm::WM_TRACK_RESULTS_CHANGED, &results,
                     &CDataManagement::OnTrialsChanged);
    QObject::connect(&acquisition, &CTrackAnalyzeForm::WM_ANALYSIS_STOPPED, &results, &CDataManagement::OnTestsEnded);
    acquisition.OnExperimentLoaded();
    results.OnRebuild();
    if (!work.CameraManager.Open(0))
        return state.SkipWithError("the camera did not open");
    acquisition.findChild<QToolButton*>("playButton")->click();
    ChannelTests& tests = *acquisition.findChild<ChannelTests*>();

    // Numbers the new trials, which keeps their names distinct, and gives the expected total at
    // the end.
    int added = 0;
    const auto startTest = [&](int channel) {
        CTrackRecord& trial = *work.TrackStore.FindRecord(
            RegisterTrial(work, MakeAnimalName("对照组", 1), QString("新-%1").arg(++added)).TrackName);
        tests.StartChannelTest(trial, channel, StartMode::Manual, true);
        QElapsedTimer waited;
        waited.start();
        // The camera's timer fires only while events are processed, so the wait must run them.
        // Three points prove that the animal is being tracked; after ten seconds without them the
        // test counts as failed.
        while (trial.Points.GetCount() < 3 && waited.elapsed() < 10'000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return trial.Points.GetCount() >= 3;
    };
    // The test in channel 1 runs through all iterations, so that whenever the one in channel 0
    // ends there is another to return to.
    if (!startTest(1))
        return state.SkipWithError("the other test found no animal");
    for (auto _ : state) {
        // Starting a test and waiting for its points is not timed.
        state.PauseTiming();
        if (!startTest(0))
            return state.SkipWithError("the test found no animal");
        state.ResumeTiming();
        tests.EndChannelTest(0);
    }
    std::vector<EndedTest> ended;
    // Ends the test that is still running in channel 1. With 1000 stored trials and 20 iterations,
    // 1000 + 1 + 20 = 1021 must then exist.
    tests.EndAll(ended, Recount::Live);
    if (work.TrackStore.GetTrackCount() != trials + added)
        state.SkipWithError("a trial is missing");
}
BENCHMARK(TestEnd)->Arg(0)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
