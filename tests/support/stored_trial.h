#pragma once

#include <gtest/gtest.h>

#include "model/analysis/track_analysis.h"

/// A trial as the next run of the program finds it, with its points and events.
struct StoredTrial {
    CTrackRecord Record;
    CTrackAnalysis Analysis;
};

/// The stored indices of a trial are those that its stored points give again, as a refresh on the results page
/// computes them.
inline void ExpectRefreshChangesNothing(const CPlatform& platform, const StoredTrial& stored) {
    CTrackRecord record = stored.Record;
    CTrackAnalysis refreshed;
    refreshed.Recompute(platform, record);
    const auto expectSame = [](ZoneStatistics kept, const ZoneStatistics& again) {
        kept.Entered = again.Entered;  // A pass's working state, which is not stored.
        EXPECT_EQ(kept, again) << again.ZoneName.toStdString();
    };
    expectSame(stored.Analysis.GetTrackStatistics(), refreshed.GetTrackStatistics());
    ASSERT_EQ(stored.Analysis.GetZoneCount(), refreshed.GetZoneCount());
    for (int zone = 0; zone < refreshed.GetZoneCount(); ++zone)
        expectSame(stored.Analysis.GetZoneStatistics(zone), refreshed.GetZoneStatistics(zone));
    ASSERT_EQ(stored.Analysis.GetInterestCount(), refreshed.GetInterestCount());
    for (int object = 0; object < refreshed.GetInterestCount(); ++object)
        EXPECT_EQ(stored.Analysis.GetInterestValues(object), refreshed.GetInterestValues(object));
}
