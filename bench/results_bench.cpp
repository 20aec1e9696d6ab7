#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include "controls/views/grid_ctrl.h"
#include "results/data_management.h"
#include "support/test_workspace.h"

namespace {

constexpr int kEventsPerTrial = 50;
constexpr int kPointsPerTrial = 1500;

/// From the message that a trial has finished to the painted grid, in an experiment that was opened from its file.
void ResultsRebuild(benchmark::State& state) {
    const int trials = static_cast<int>(state.range(0));
    TestWorkspace workspace;
    CPlatformChannel& channel = AddNineCellArena(workspace.StartExperiment(trials), "A");
    channel.EventKeys.Set(true, 'G', "理毛", "");
    channel.EventKeys.Set(true, 'R', "站立", "");
    const std::vector<TrackPoint> points = RoamingTrack(kPointsPerTrial, 25);
    workspace->DbConnection.Atomically(u"", [&] {
        for (int animal = 1; animal <= trials; ++animal) {
            CTrackRecord& record = workspace.AddTestedTrial(MakeAnimalName("对照组", animal), 1, "A", points);
            for (int event = 1; event <= kEventsPerTrial; ++event)
                record.EventLog.Add(EventKind::ManualKey, event % 2 ? "理毛" : "站立", static_cast<float>(event), 0.5f);
            workspace->StoreTrial(record);
        }
    });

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
    if (grid.GetCellText(trials + 1, kFirstKeyColumn) != QString::number(kEventsPerTrial / 2))
        state.SkipWithError("the last row lacks its events");
}
BENCHMARK(ResultsRebuild)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
