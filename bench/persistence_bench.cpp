#include <benchmark/benchmark.h>

#include "persistence/formats/event_formats.h"
#include "support/grown_experiment.h"
#include "support/test_workspace.h"
#include "workspace/user_recordings.h"

namespace {

const QString kChannel = "通道1";

CTrackRecord& AddTrialWithEvents(TestWorkspace& space, int animal, const std::vector<TrackPoint>& points, int events) {
    CTrackRecord& trial = space.AddTestedTrial(MakeAnimalName("对照组", animal), 1, kChannel, points);
    for (int i = 0; i < events; ++i)
        trial.EventLog.Add(EventKind::ManualKey, "理毛", static_cast<float>(i), 0.4f);
    return trial;
}

/// An experiment on nine cells and two interest zones, with that many stored trials of a minute each.
void FillExperiment(TestWorkspace& space, int trials) {
    AddNineCellArena(space.StartExperiment(trials + 1), kChannel);
    StoreGrownTrials(space, kChannel, trials, RoamingTrack(1500, 25));
}

/// Until a new trial of 15,000 points and 500 events is on the disk, by the number of trials stored before.
void SaveTrack(benchmark::State& state) {
    TestWorkspace space;
    int animal = static_cast<int>(state.range(0));
    FillExperiment(space, animal);
    const std::vector<TrackPoint> points = RoamingTrack(15000, 25);
    for (auto _ : state) {
        state.PauseTiming();
        CTrackRecord& trial = AddTrialWithEvents(space, ++animal, points, 500);
        state.ResumeTiming();
        if (!space->StoreTrial(trial))
            state.SkipWithError("the trial was not stored");
    }
}
BENCHMARK(SaveTrack)->Arg(0)->Arg(2000)->Iterations(50)->Unit(benchmark::kMillisecond);

/// From the file's path to all trials with their indices, on a fresh connection.
void OpenExperiment(benchmark::State& state) {
    TestWorkspace space;
    FillExperiment(space, static_cast<int>(state.range(0)));
    const QString path = space->GetDefaultExperimentPath();
    space->SaveExperiment(path);
    for (auto _ : state) {
        state.PauseTiming();
        space.Reopen();
        state.ResumeTiming();
        if (space->OpenExperiment(path) != OpenResult::Opened || space->TrackStore.GetTrackCount() != state.range(0))
            state.SkipWithError("the experiment did not open");
    }
}
BENCHMARK(OpenExperiment)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);

/// The 50 events of every trial, as the results page reads them for each rebuild.
void LoadEvents(benchmark::State& state) {
    TestWorkspace space;
    FillExperiment(space, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const TrackEntry& entry : space->TrackStore.GetTracks()) {
            if (!space->TrackStore.LoadEvents(*entry.Record))
                state.SkipWithError("the events did not load");
            entry.Record->ReleaseBuffers();
        }
    }
}
BENCHMARK(LoadEvents)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);

/// The reader alone, on the stored text of one trial's events as LoadEvents reads it.
void ReadStoredEvents(benchmark::State& state) {
    CEventLog log;
    for (int event = 1; event <= kGrownEvents; ++event)
        log.Add(EventKind::ManualKey, event % 2 ? "理毛" : "站立", static_cast<float>(event), 0.5f);
    const QByteArray text = WriteEventLog(log).ToText();
    for (auto _ : state) {
        bool damaged = false;
        benchmark::DoNotOptimize(ReadEventLog(text, &damaged));
        if (damaged)
            state.SkipWithError("a whole text was taken as damaged");
    }
}
const auto* const kReadEventLog = benchmark::RegisterBenchmark("ReadEventLog", ReadStoredEvents);

/// The look at the user's recordings at login, with that many stored trials, each of which names its own file.
void CheckRecordings(benchmark::State& state) {
    TestWorkspace space;
    AddNineCellArena(space.StartExperiment(static_cast<int>(state.range(0)) + 1), kChannel);
    const std::vector<TrackPoint> points = RoamingTrack(25, 25);
    space->StorePlatform();
    space->DbConnection.Atomically(kProviderText, [&] {
        for (int animal = 1; animal <= state.range(0); ++animal) {
            CTrackRecord& trial = AddTrialWithEvents(space, animal, points, 0);
            trial.VideoRecord = true;
            trial.VideoRecordFileName =
                space.Folder.UserFolder + QString("/Video/2026/%1/01/实验一_%2.avi").arg(animal % 12 + 1).arg(animal);
            QDir().mkpath(QFileInfo(trial.VideoRecordFileName).path());
            QFile(trial.VideoRecordFileName).open(QIODevice::WriteOnly);
            space->StoreTrial(trial);
        }
    });
    for (auto _ : state)
        if (!CheckUserRecordings(space->DbConnection, space.Folder.UserFolder).Unnamed.isEmpty())
            state.SkipWithError("a recording was not matched");
}
BENCHMARK(CheckRecordings)->Arg(1000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
