// The whole road of an experiment in the installed program, under a real X server and window manager.
// It leaves its program folder in <build>/road, with a screenshot of each page in road/screens.

#include <numbers>

#include <QDir>

#include <gmock/gmock.h>

#include "road/steps.h"
#include "support/scene.h"
#include "support/xls_reader.h"

using testing::ElementsAre;

namespace {

constexpr int kFrameRate = 24;
constexpr int kClipSeconds = 60;
constexpr int kTestSeconds = 8;
constexpr int kRulerPixels = 200;
constexpr auto kPassword = "secret";

/// An arena in which a mouse runs round and round at a steady pace.
struct Arena {
    QString Channel;
    QRect Outline;
    // In pixels of the video, as is Outline.
    double Radius;
    double SecondsPerLap;
    int RulerMillimetres;

    double MillimetresPerSecond() const {
        // Pixels per second times millimetres per pixel. For the left arena, 2π · 100 / 3.5 ≈
        // 179.5 pixels and 400 / 200 = 2 give about 359 mm/s.
        return 2 * std::numbers::pi * Radius / SecondsPerLap * RulerMillimetres / kRulerPixels;
    }
};

// The outlines must not overlap and must fit in 640 × 480: they take x from 20 to 299 and from 340
// to 619. Speeds and rulers differ, so swapped channels would show in the path lengths.
const Arena kArenas[] = {{"left", {20, 100, 280, 280}, 100, 3.5, 400}, {"right", {340, 100, 280, 280}, 80, 3.8, 250}};

class Road : public testing::Test {
protected:
    // Starts from an empty folder, so no user or experiment of an earlier run is left. The clip is
    // written last because it lies in the folder that the installation creates.
    void Install() {
        QDir(Folder).removeRecursively();
        RunCommand(CMAKE_COMMAND, {"--install", BUILD_FOLDER, "--prefix", Folder});
        RunCommand(Folder + "/ravenfold-init", {Folder});
        QDir(Folder).mkdir("screens");

        Scene scene{.FloorGrey = 60};
        for (const Arena& arena : kArenas) {
            const cv::Point2d centre(arena.Outline.center().x(), arena.Outline.center().y());
            scene.Animals.push_back({Circling(centre, arena.Radius, arena.SecondsPerLap), 50, 220});
        }
        ASSERT_TRUE(scene.WriteAvi(Clip, kClipSeconds * kFrameRate, kFrameRate));
    }

    // Built right in the caller's variable, since an Operator holds a QProcess and cannot be
    // copied. When that variable goes out of scope, the program is killed.
    Operator Start() const { return {Screen, Folder + "/ravenfold", Folder + "/screens"}; }

    void DesignPlatform(Operator& user) const {
        NewPlatformOverFile(user, "BOXES", Clip);
        for (const Arena& arena : kArenas) {
            AddChannel(user, arena.Channel);
            DrawZone(user, arena.Channel, "rectangleButton", arena.Outline, "outlineRadio", "box");
            user.Click("split2Button");
            user.Close();
            // On the mouse's way.
            const QPoint top = arena.Outline.center() - QPoint(0, static_cast<int>(arena.Radius));
            DrawZone(user, arena.Channel, "ellipseButton", {top - QPoint(20, 20), top + QPoint(20, 20)},
                     "interestRadio", "cup");
            Calibrate(user, arena.Channel, arena.Outline, kRulerPixels, arena.RulerMillimetres);
        }
        // Only the left channel gets the key, so only its trial may count rearing.
        EnableKey(user, "left", 'A', "rearing");
        user.Click("测试参数");
        // ExpectTheRenderedPaths() multiplies the speed by this same number of seconds, so the two
        // must stay equal.
        user.Fill("endDelayEdit", QString::number(kTestSeconds));
        user.Click("right/图元设置/cup");
        user.Await("deleteZoneButton");
        user.Screenshot("2-platform");
    }

    static void RunTwoTrialsAtOnce(Operator& user) {
        user.Click("tab/采集分析");
        AddTrial(user, "control-动物 1");
        AddTrial(user, "drug-动物 1");
        user.Click("playButton");
        StartTest(user, "control-动物 1-1", "left");
        AwaitTestTime(user, 0.2);
        // The key goes down during the first test and stays down while the second starts. This
        // must count as one rearing on the left and none on the right.
        user.Key("a", "keydown");
        StartTest(user, "drug-动物 1-1", "right");
        AwaitTestTime(user, 2);
        user.Key("a", "keyup");
        AwaitTestTime(user, 3);
        user.Screenshot("3-acquisition");
    }

    static void ExpectTheRenderedPaths(const Cells& cells) {
        // Fixes the order of the rows, on which the loop below relies when it pairs row 0 with the
        // left arena.
        EXPECT_THAT(Column(cells, "实验信息", "通道名称"), ElementsAre("left", "right"));
        EXPECT_THAT(Column(cells, "总区域", "rearing次数"), ElementsAre("1", ""));
        for (int row = 0; const Arena& arena : kArenas) {
            const auto value = [&](const char* group, const char* title) {
                return Column(cells, group, title).at(row).toDouble();
            };
            const double path = arena.MillimetresPerSecond() * kTestSeconds;
            // For the left arena the path is about 359 · 8 ≈ 2872 mm, so the result may be off by
            // some 86 mm.
            EXPECT_NEAR(value("总区域", "总路程(mm)"), path, 0.03 * path) << arena.Channel;
            // The circle shares its centre with the outline, and 8 seconds make more than two laps
            // in either arena, so the mouse passes through all four quarters and over the cup.
            for (const char* cell : {"LeftTop", "RightTop", "LeftBottom", "RightBottom"})
                EXPECT_GE(value(cell, "进入次数"), 1) << arena.Channel << ' ' << cell;
            EXPECT_GE(value("cup", "接触次数"), 1) << arena.Channel;
            ++row;
        }
    }

    /// Lets one trial finish, and kills the program in the middle of the next. Nothing is saved by hand.
    static void CrashDuringATrial(Operator& user, const QString& finished, const QString& lost, int resultRows) {
        user.Click("tab/采集分析");
        AddTrial(user, finished);
        AddTrial(user, lost);
        user.Click("playButton");
        StartTest(user, finished + "-1", "left");
        // This wait is what lets the first trial finish. The number counts all rows of results,
        // including those of trials from earlier runs.
        AwaitResults(user, resultRows);
        // AwaitResults() has switched to the data tab, and the trials are on this one.
        user.Click("tab/采集分析");
        StartTest(user, lost + "-1", "right");
        // Makes sure that the second test is really running when the program is killed.
        AwaitTestTime(user, 1);
        user.Kill();
    }

    // Each Operator keeps a reference to this screen, so it must outlive them. Folder must stay
    // above the paths below, which are initialised from it.
    const Desktop Screen{{1366, 768}};
    const QString Folder = BUILD_FOLDER "/road";
    const QString Clip = Folder + "/two-boxes.avi";
    const QString UserFolder = Folder + "/Database/lab";
    const QString ExperimentFile = UserFolder + "/first.ravenfold";
};

}  // namespace

// Five runs of the program share one folder, each building on what the earlier ones left on disk.
// The first designs, records, exports and saves; the second and third are killed during a trial,
// once with a saved experiment and once without; the last two check what was recovered.
TEST_F(Road, FromRegistrationToExportAndThroughCrashes) {
    // A failed ASSERT inside Install() only returns from Install(), so this check is needed to end
    // the test.
    ASSERT_NO_FATAL_FAILURE(Install());
    Cells results;
    {
        Operator user = Start();
        Register(user, "lab", kPassword);
        LogIn(user, kPassword);
        NewExperiment(user, "first");
        AddGroup(user, 1, "control", 3);
        AddGroup(user, 2, "drug", 2);
        user.Screenshot("1-experiment");
        DesignPlatform(user);
        RunTwoTrialsAtOnce(user);

        // Read before the refresh, to be compared with the values after it.
        const Cells live = AwaitResults(user, 2);
        user.Click("refreshButton");
        user.Answer("是否刷新指标?", "yesButton");
        user.Click("exportButton");
        user.ChooseFile(Folder + "/results.xls");
        user.Answer("表格导出成功");
        results = AwaitResults(user, 2);
        user.Screenshot("4-results");
        // Both sides hold the heading rows as well as the trials, so the headings are compared
        // too.
        EXPECT_EQ(ReadXls(Folder + "/results.xls"), results);
        EXPECT_EQ(live, results) << "a refresh changes no value";
        ExpectTheRenderedPaths(results);

        user.Key("ctrl+s");
        user.Answer("是否保存当前实验?", "yesButton");
        user.ChooseFile(ExperimentFile);
        Quit(user);
        EXPECT_EQ(user.AwaitExit(), 0);
    }
    {
        Operator user = Start();
        LogIn(user, kPassword);
        OpenExperiment(user, ExperimentFile);
        EXPECT_EQ(AwaitResults(user, 2), results);
        CrashDuringATrial(user, "drug-动物 2", "control-动物 2", 3);
    }
    {
        // That experiment has its file, so no notice is due. This one has none.
        Operator user = Start();
        LogIn(user, kPassword);
        NewExperiment(user, "second");
        AddGroup(user, 1, "pilot", 2);
        user.Click("tab/实验设置");
        user.Click("loadPlatformButton");
        user.Await("platformCombo");
        user.Key("Down");
        user.Close();
        CrashDuringATrial(user, "pilot-动物 1", "pilot-动物 2", 1);
    }
    // Each call ends with the program killed, as its Operator goes out of scope, and the second
    // call expects the notice again.
    const auto trialsAfterTheNotice = [&](const QString& path, int count) {
        Operator user = Start();
        LogIn(user, kPassword);
        user.Answer("上次试验由于未知原因未正确保存");
        OpenExperiment(user, path);
        return AwaitResults(user, count);
    };
    // Two trials of the first run and the one finished before the crash make three; the trial that
    // was cut off must not appear.
    Cells recovered = trialsAfterTheNotice(ExperimentFile, 3);
    EXPECT_EQ(Column(recovered, "实验信息", "实验轨迹").last(), "drug-动物 2-1");
    // Without the recovered trial, the rest must equal the results of the first run, headings
    // included.
    recovered.pop_back();
    EXPECT_EQ(recovered, results);
    // The second experiment was never saved under a name, so its finished trial is looked for in
    // the temporary file in the user's folder.
    EXPECT_THAT(Column(trialsAfterTheNotice(UserFolder + "/temp.ravenfold", 1), "实验信息", "实验轨迹"),
                ElementsAre("pilot-动物 1-1"));
}
