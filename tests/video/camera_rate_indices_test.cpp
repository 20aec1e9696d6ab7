#include <cmath>
#include <functional>
#include <random>

#include <gmock/gmock.h>

#include "model/analysis/time_segment_analyzer.h"
#include "support/model_builders.h"
#include "support/printers.h"
#include "video/frame_queue.h"

namespace {

using namespace std::chrono_literals;
using Clock = FrameQueue::Clock;

/// The rate that camera trials are stamped with, at which the page takes frames.
constexpr int kTrialRate = 15;
constexpr double kMillimetresPerPixel = 0.25;
constexpr double kWalkingSpeed = 50;  ///< mm/s, twice the still speed.
constexpr double kStartX = 100;       ///< Pixels.
/// The zone "远端" begins this far along the walk, in millimetres.
constexpr double kFarEnd = 140;
const Clock::time_point kOpened = Clock::time_point(1h);

/// How far the animal has walked, in millimetres, at a time since the camera opened.
using Motion = std::function<double(double)>;

double Steady(double time) {
    return kWalkingSpeed * time;
}

/// 1.5 s of walking, then 1 s of rest, over and over.
double WalkWithRests(double time) {
    constexpr double kRound = 2.5, kWalking = 1.5;
    const double rounds = std::floor(time / kRound);
    return kWalkingSpeed * (rounds * kWalking + std::min(time - rounds * kRound, kWalking));
}

struct Camera {
    int Rate;
    /// Its frames come up to a quarter of its period early or late, every 17th is lost, and so is all of 3.0 to 3.4 s.
    bool Uneven;
};

/// The times, since the camera opened, of the frames that the page takes from it.
std::vector<double> TakenFrameTimes(const Camera& camera, double seconds) {
    FrameQueue queue;
    queue.Start({1, 1}, std::chrono::nanoseconds(1s) / kTrialRate, kOpened);
    std::mt19937 random(camera.Rate);
    std::uniform_real_distribution<double> jitter(-0.25, 0.25);
    std::vector<double> times;
    for (int frame = 0; times.empty() || times.back() < seconds; ++frame) {
        const double time = (frame + (camera.Uneven && frame > 0 ? jitter(random) : 0)) / camera.Rate;
        if (camera.Uneven && (frame % 17 == 16 || (time >= 3 && time < 3.4)))
            continue;
        queue.Offer(cv::Mat(1, 1, CV_8UC3),
                    kOpened + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time)));
        for (const FrameQueue::Frame& taken : queue.Take())
            times.push_back(std::chrono::duration<double>(taken.Arrival - kOpened).count());
    }
    return times;
}

/// A corridor at 0.25 mm a pixel. The walk enters its zone "远端", whose record a recomputation must give as the live
/// test did.
class CameraRates : public testing::Test {
protected:
    CameraRates() : Channel(AddArena(Platform, "A", 0, 0, 30000, 100)) {
        Channel.CalibrationValue = static_cast<int>(Channel.CalibrationValue * kMillimetresPerPixel);
        Channel.AddZone(RectZone("远端", ZoneAttribute::General,
                                 static_cast<int>(kStartX + kFarEnd / kMillimetresPerPixel), 0, 30000, 100));
    }

    /// The trial of the motion seen at those times, which ends at the first point of its length or later.
    CTrackRecord Trial(const Motion& motion, const std::vector<double>& times, double seconds, VideoSource source) {
        CTrackRecord record("mouse");
        record.SetChannel("A");
        record.FrameRate = kTrialRate;
        record.VideoSourceType = source;
        for (const double time : times) {
            const int x = static_cast<int>(std::lround(kStartX + motion(time) / kMillimetresPerPixel));
            record.AddPoint(AnimalAt(static_cast<float>(time - times.front()), x, 50));
            if (time - times.front() >= seconds)
                break;
        }
        return record;
    }

    /// Runs the trial live, point by point, and checks that recomputing its stored points gives the same.
    CTrackAnalysis Analyse(CTrackRecord& record) {
        const CTrackRecord stored = record;
        CTrackAnalysis live;
        live.StartLive(Platform, record, StartMode::Manual, 0);
        live.OpenEnded = true;
        for (const TrackPoint& point : stored.Points.GetAll()) {
            record.AddPoint(point);
            live.UpdateLive(Platform, record);
        }
        record.MarkTested();
        live.Finish(record);

        CTrackAnalysis again;
        again.Recompute(Platform, record);
        EXPECT_EQ(again.GetTrackStatistics(), live.GetTrackStatistics());
        EXPECT_EQ(again.GetZoneStatistics(0), live.GetZoneStatistics(0));
        return live;
    }

    // Both keep the trial in `Record`.
    CTrackAnalysis Camera(const Motion& motion, const struct Camera& camera, double seconds) {
        Record = Trial(motion, TakenFrameTimes(camera, seconds), seconds, VideoSource::Camera);
        return Analyse(Record);
    }

    /// The same motion from a source of exactly 15 frames a second.
    CTrackAnalysis Even(const Motion& motion, double seconds) {
        std::vector<double> times;
        for (int frame = 0; frame <= std::lround(seconds * kTrialRate); ++frame)
            times.push_back(static_cast<double>(frame) / kTrialRate);
        Record = Trial(motion, times, seconds, VideoSource::File);
        return Analyse(Record);
    }

    CPlatform Platform;
    CPlatformChannel& Channel;
    CTrackRecord Record{"mouse"};
};

/// A frame of the trial: the camera's, or the page's when the camera is faster.
double FrameOf(int rate) {
    return 1.0 / std::min(rate, kTrialRate);
}

/// What the animal walks in a frame of 15 a second, which may fall into a window or out of it.
constexpr float kFrameOfWalking = static_cast<float>(kWalkingSpeed / kTrialRate);

struct Range {
    float Low = std::numeric_limits<float>::max();
    float High = std::numeric_limits<float>::lowest();

    void Take(float value) {
        Low = std::min(Low, value);
        High = std::max(High, value);
    }
    /// Widened by the slack on each side.
    bool Holds(float value, float slack) const { return value >= Low - slack && value <= High + slack; }
};

void PrintTo(const Range& range, std::ostream* stream) {
    *stream << range.Low << " to " << range.High;
}

struct Reference {
    Range Distance, Immobility, MaxSpeed;
};

}  // namespace

TEST_F(CameraRates, GiveTheIndicesOfTheMotionAtAnyRateWithJitterAndLostFrames) {
    constexpr double kSeconds = 12;
    const std::pair<const char*, Motion> motions[] = {{"steady walking", Steady}, {"a walk with rests", WalkWithRests}};
    for (const auto& [name, motion] : motions) {
        // Seen at exactly 15 frames a second, the windows fall on the motion where the first frame does: what the same
        // motion gives when that frame comes up to a frame earlier or later is within a frame of it.
        Reference reference;
        for (int shift = -20; shift <= 20; ++shift) {
            const CTrackAnalysis even = Even([&](double time) { return motion(time + shift / 300.0); }, kSeconds);
            reference.Distance.Take(even.GetTrackStatistics().Distance);
            reference.Immobility.Take(even.GetTrackStatistics().Immobility);
            reference.MaxSpeed.Take(even.GetTrackStatistics().MaxSpeed);
        }
        for (const int rate : {10, 12, 15, 20, 24, 25, 30, 60}) {
            for (const bool uneven : {false, true}) {
                const ZoneStatistics track = Camera(motion, {rate, uneven}, kSeconds).GetTrackStatistics();
                const std::string what = name + std::string(" at ") + std::to_string(rate) + (uneven ? ", uneven" : "");
                const auto expect = [&](const char* index, const Range& range, float value, float slack) {
                    EXPECT_TRUE(range.Holds(value, slack))
                        << what << ": " << index << " " << value << ", against " << testing::PrintToString(range);
                };
                // The trial ends at the first frame of its length or later, which may come after a lost one; the
                // animal walks on meanwhile.
                EXPECT_NEAR(track.Duration, kSeconds, 2 * FrameOf(rate)) << what;
                const float longer = static_cast<float>(kWalkingSpeed * (track.Duration - kSeconds));
                expect("distance", reference.Distance, track.Distance, kFrameOfWalking + longer);
                expect("immobility", reference.Immobility, track.Immobility, 0);
                // A frame of walking more or less in a window of 2 s.
                expect("top speed", reference.MaxSpeed, track.MaxSpeed, kFrameOfWalking / 2);
            }
        }
    }
}

TEST_F(CameraRates, NeitherOverstateTheTopSpeedOfASlowCameraNorFindStillnessInAnAnimalThatWalksOn) {
    // Steady walking at 50 mm/s for 5.7 s, from cameras without jitter. A time segment runs the same step, and gives
    // what the same motion gives at exactly 15 frames a second there.
    constexpr double kSeconds = 5.7;
    Platform.AddTimeSegment("0-5", 0, 5);
    const auto segmentOf = [this](const CTrackAnalysis& whole) {
        CTimeSegmentAnalyzer segments(Platform);
        segments.Bind(Record, whole);
        segments.Run();
        return segments.GetSegments().at(0).Indices.GetTrackStatistics();
    };
    const CTrackAnalysis even = Even(Steady, kSeconds);
    const ZoneStatistics evenSegment = segmentOf(even);
    ASSERT_EQ(std::pair(even.GetTrackStatistics().MaxSpeed, even.GetTrackStatistics().Immobility),
              std::pair(50.0f, 0.0f));

    for (const int rate : {10, 12, 20, 24, 25}) {
        const CTrackAnalysis live = Camera(Steady, {rate, false}, kSeconds);
        EXPECT_NEAR(live.GetTrackStatistics().MaxSpeed, 50, 0.005) << rate;
        EXPECT_EQ(live.GetTrackStatistics().Immobility, 0) << rate;

        const ZoneStatistics segment = segmentOf(live);
        EXPECT_NEAR(segment.MaxSpeed, evenSegment.MaxSpeed, kFrameOfWalking / 2) << rate;
        EXPECT_EQ(segment.Immobility, evenSegment.Immobility) << rate;
    }
}
