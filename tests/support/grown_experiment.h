#pragma once

#include "support/model_builders.h"
#include "support/test_workspace.h"

/// The manual events of each trial of a grown experiment.
constexpr int kGrownEvents = 50;

/// An experiment that has grown: gives the channel the keys G "理毛" and R "站立", and stores a tested trial
/// "<animal>-1" over the points for each of the first `trials` animals of "对照组", with kGrownEvents events of the
/// two keys in turn.
inline void StoreGrownTrials(TestWorkspace& space, const QString& channel, int trials,
                             const std::vector<TrackPoint>& points) {
    CPlatformChannel& arena = *space->CurrentPlatform->FindChannel(channel);
    arena.EventKeys.Set(true, 'G', "理毛", "");
    arena.EventKeys.Set(true, 'R', "站立", "");
    space->StorePlatform();
    space->DbConnection.Atomically(kProviderText, [&] {
        for (int animal = 1; animal <= trials; ++animal) {
            CTrackRecord& trial = space.AddTestedTrial(MakeAnimalName("对照组", animal), 1, channel, points);
            for (int event = 1; event <= kGrownEvents; ++event)
                trial.EventLog.Add(EventKind::ManualKey, event % 2 ? "理毛" : "站立", static_cast<float>(event), 0.5f);
            space->StoreTrial(trial);
        }
    });
}
