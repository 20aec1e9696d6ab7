#include <QFile>

#include "acquisition_fixture.h"
#include "video/avi_length.h"
#include "video/recorded_frames.h"
#include "video/tembrol.h"

namespace {

/// How a camera delivered the frames of a live test.
struct CameraRun {
    const char* Name;
    int Fps = Playback::kCameraRate;
    double Jitter = 0;  ///< Each frame arrives up to this many seconds early or late.
    /// Seconds of the camera's clock in which it sends nothing.
    double SilentFrom = 0, SilentTo = 0;
    /// Seconds in which the window's thread is busy: the frames of that time are handed out at once at its end.
    double HeldFrom = 0, HeldTo = 0;
};

void PrintTo(const CameraRun& run, std::ostream* stream) {
    *stream << run.Name;
}

constexpr double kStartAt = 0.3, kStopAt = 6.4;

/// When each point was taken, and where the body was.
std::vector<std::pair<float, cv::Point>> TimesAndPlaces(const StoredTrial& stored) {
    std::vector<std::pair<float, cv::Point>> points;
    for (const TrackPoint& point : stored.Record.Points.GetAll())
        points.emplace_back(point.Time, cv::Point(point.BodyX, point.BodyY));
    return points;
}

class CameraTrialReTest : public Acquisition {
protected:
    CameraTrialReTest() {
        Source.SetClock([this] {
            return std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(Now)));
        });
        // The left animal stops for a second and a half, in the lower zone.
        Arenas.Animals[0].Path = WalkingThrough({{0, {160, 100}}, {3, {160, 280}}, {4.5, {160, 280}}, {7, {160, 420}}});
    }

    /// Runs the camera as the row says, with a test of the left animal from kStartAt to kStopAt.
    void RunLive(const CameraRun& run, CTrackRecord& trial) {
        PlayCamera();
        bool started = false;
        for (int frame = 1; frame <= kStopAt * run.Fps; ++frame) {
            const double time = static_cast<double>(frame) / run.Fps + (frame * 7919 % 13 - 6) / 6.0 * run.Jitter;
            if (!started && time > kStartAt) {
                Start(trial, "左");
                started = true;
            }
            Now = kOpened + time;
            if (time >= run.SilentFrom && time < run.SilentTo)
                continue;
            Camera.Deliver(Arenas.Render(time), Source.GetNow());
            if (time < run.HeldFrom || time >= run.HeldTo)
                Source.OnTimer();
        }
        Click(Page, "stopButton");
    }

    /// Tests the trial again on its whole recording, which the test then plays from its first frame.
    void ReTestAll(const CTrackRecord& trial) {
        Replay(trial, [&](QWidget& dialog) {
            Click(dialog, "recordingModeRadio");
            Click(dialog, "startTestButton");
            Step(dialog, static_cast<int>(2 * kStopAt * Playback::kCameraRate));
        });
    }

    static constexpr double kOpened = 100;
    double Now = kOpened;
};

class ReTestOfACameraTrial : public CameraTrialReTest, public testing::WithParamInterface<CameraRun> {};

TEST_P(ReTestOfACameraTrial, GivesExactlyTheLiveTestsPointsAndIndices) {
    CTrackRecord& trial = AddTrial(1);
    RunLive(GetParam(), trial);
    Notices.Take();  // A hole is told.
    const StoredTrial live = ReadBack(trial);
    ASSERT_GT(live.Record.Points.GetCount(), 40);
    ASSERT_TRUE(QFile::exists(FramesFilePath(live.Record.VideoRecordFileName)));
    // As if it were re-tested days later.
    trial.TrackDate = "2026-01-31 14:05:09";

    ReTestAll(trial);
    EXPECT_EQ(ResultChanges, 2);
    const StoredTrial again = ReadBack(trial);
    const auto retested = TimesAndPlaces(again), taken = TimesAndPlaces(live);
    ASSERT_EQ(retested.size(), taken.size());
    for (std::size_t point = 0; point < taken.size(); ++point) {
        // The same frame, at the same time. The recording is compressed, which can move an outline by a pixel.
        EXPECT_EQ(retested[point].first, taken[point].first) << "point " << point;
        EXPECT_LE(cv::norm(retested[point].second - taken[point].second), 1) << "point " << point;
    }
    EXPECT_EQ(again.Record.TrackDuration, live.Record.TrackDuration);
    EXPECT_EQ(again.Record.TrackDate, "2026-01-31 14:05:09");
    const auto expectSame = [](ZoneStatistics stored, const ZoneStatistics& retest) {
        stored.Entered = retest.Entered;  // A pass's working state, which is not stored.
        EXPECT_EQ(stored, retest) << retest.ZoneName.toStdString();
    };
    expectSame(live.Analysis.GetTrackStatistics(), again.Analysis.GetTrackStatistics());
    ASSERT_EQ(again.Analysis.GetZoneCount(), live.Analysis.GetZoneCount());
    for (int zone = 0; zone < live.Analysis.GetZoneCount(); ++zone)
        expectSame(live.Analysis.GetZoneStatistics(zone), again.Analysis.GetZoneStatistics(zone));
}

INSTANTIATE_TEST_SUITE_P(Acquisition, ReTestOfACameraTrial,
                         testing::Values(CameraRun{"steady"}, CameraRun{"jitter", 15, 0.012},
                                         CameraRun{"a_wait", 15, 0.004, 0, 0, 2.0, 4.2},
                                         CameraRun{"frames_lost", 15, 0.004, 1.0, 1.4},
                                         CameraRun{"a_second_and_a_half_lost", 15, 0.004, 3.2, 4.7},
                                         CameraRun{"a_gap", 15, 0, 2.0, 5.0}, CameraRun{"fps_10", 10, 0.004},
                                         CameraRun{"fps_12", 12, 0.004}, CameraRun{"fps_20", 20, 0.004},
                                         CameraRun{"fps_24", 24, 0.004}, CameraRun{"fps_25", 25, 0.004},
                                         CameraRun{"fps_30", 30, 0.004}, CameraRun{"fps_60", 60, 0.002}),
                         [](const testing::TestParamInfo<CameraRun>& run) { return std::string(run.param.Name); });

TEST_F(CameraTrialReTest, OfARecordingThatTellsNotItsFramesTakesEveryFrameOfTheFile) {
    // As from a build before the recordings told their frames: the repeats that fill the gap count too.
    CTrackRecord& trial = AddTrial(1);
    RunLive({"a_gap", 15, 0, 2.0, 5.0}, trial);
    Notices.Take();
    const StoredTrial live = ReadBack(trial);
    ASSERT_TRUE(QFile::remove(FramesFilePath(live.Record.VideoRecordFileName)));
    int fileFrames = 0;
    CTembrol recording(live.Record.VideoRecordFileName);
    ASSERT_TRUE(recording.StratCapture());
    for (cv::Mat frame; recording.GrabFrame(frame);)
        ++fileFrames;

    ReTestAll(trial);
    const StoredTrial again = ReadBack(trial);
    const auto points = again.Record.Points.GetAll();
    ASSERT_EQ(std::ssize(points), fileFrames);
    EXPECT_GT(fileFrames, live.Record.Points.GetCount() + 40);
    for (int frame = 0; frame < fileFrames; ++frame)
        ASSERT_EQ(points[frame].Time, static_cast<float>(frame / 15.0)) << frame;
}

TEST_F(CameraTrialReTest, OfARecordingShorterThanItsTrialReplacesNothingUnlessTheOperatorAgrees) {
    CTrackRecord& trial = AddTrial(1);
    RunLive({"steady"}, trial);
    const StoredTrial live = ReadBack(trial);
    // Cut off as by a kill, or a full disk.
    const QString path = live.Record.VideoRecordFileName;
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() * 6 / 10));
    const double recorded = MeasureRecording(path).Seconds.value();
    const QString question =
        QString(
            "录像比轨迹事件短,重新测试只能测到录像中的部分:\n录像 %1 秒,轨迹事件 %2 秒。\n"
            "停止测试后,重新测试的结果将替换该轨迹事件已保存的全部结果。是否仍要重新测试?")
            .arg(QString::number(recorded, 'f', 2), QString::number(live.Record.TrackDuration, 'f', 2));

    Notices.Answers = {Answer::No};
    ReTestAll(trial);
    EXPECT_THAT(Notices.Take(), ElementsAre(question));
    EXPECT_EQ(ResultChanges, 1);
    EXPECT_EQ(ReadBack(trial).Record.Points, live.Record.Points);

    Notices.Answers = {Answer::Yes};
    ReTestAll(trial);
    EXPECT_THAT(Notices.Take(), ElementsAre(question));
    EXPECT_EQ(ResultChanges, 2);
    // What the recording kept is tested as it was live.
    const auto kept = TimesAndPlaces(ReadBack(trial)), all = TimesAndPlaces(live);
    ASSERT_LT(kept.size(), all.size() * 7 / 10);
    ASSERT_GT(kept.size(), all.size() / 2);
    for (std::size_t point = 0; point < kept.size(); ++point)
        EXPECT_EQ(kept[point].first, all[point].first) << "point " << point;
}

}  // namespace
