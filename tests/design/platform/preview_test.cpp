/*
 * Checks what the preview draws, which settings the shared detector works with, and how the video
 * source is switched. The detector is asked directly through CountAnimals, while the preview is
 * judged by searching a grabbed picture of the display for the colours of the box and the label.
 * The preview draws in its own time, so those checks wait with qWaitFor. The source tests compare
 * the list, the playing picture and the stored platform.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include "page_fixture.h"

using testing::ElementsAre;

namespace {

// Compared for equality, so a new box colour on the page has to be repeated here.
constexpr QRgb kBoxColor = qRgb(0, 200, 0);

/// Whether the display has a pixel of that kind near the point. Floor and animal are grey.
bool ShowsNear(QWidget& display, QPoint point, int reach, const std::function<bool(QRgb)>& matches) {
    const QImage image = display.grab().toImage();
    // Searches a square of 2 * reach + 1 pixels a side, 81 for the box. The point must lie at
    // least `reach` pixels inside the display. Callers pass kAnimal in video pixels, which equal
    // display pixels at a width of 640.
    for (int y = point.y() - reach; y <= point.y() + reach; ++y)
        for (int x = point.x() - reach; x <= point.x() + reach; ++x)
            if (matches(image.pixel(x, y)))
                return true;
    return false;
}

bool ShowsBox(QWidget& display, QPoint animal) {
    return ShowsNear(display, animal, 40, [](QRgb pixel) { return pixel == kBoxColor; });
}

bool ShowsLabel(QWidget& display, QPoint animal) {
    // For an animal at (200, 240) the search centres on (222, 258). Grey cannot match, because its
    // three channels are equal and cannot be above 150 and below 60 at once.
    return ShowsNear(display, animal + QPoint(22, 18), 12,
                     [](QRgb pixel) { return qGreen(pixel) > 150 && qRed(pixel) > 150 && qBlue(pixel) < 60; });
}

}  // namespace

TEST_F(PlatformPage, TheDetectorAlwaysHasThePlatformsSettings) {
    // A maximum width of 20 rules the animal out, until 200 is entered and applied.
    LoadArena([](CPlatform& platform) { platform.MouseWidthMax = 20; });
    EXPECT_EQ(CountAnimals(), 0);
    Select({"识别算法"});
    Enter("maxWidthEdit", "200");
    Press("applySizeButton");
    EXPECT_EQ(CountAnimals(), 1);

    Select({"图元设置"});
    // Covers the animal at (200, 240), so the detector loses it.
    Draw("rectangle", "hidden", "遮挡", {{100, 150}, {300, 330}});
    EXPECT_EQ(CountAnimals(), 0);
    Select({"场地"});
    Press("deleteZoneButton");
    // The ellipse is centred on the animal. A count of 1 also means that the hidden zone stopped
    // counting once the old outline was deleted.
    Draw("ellipse", "outline", "场地", {{60, 100}, {340, 380}});
    EXPECT_EQ(CountAnimals(), 1);
    // Moves the ellipse 280 pixels to the right, where it spans x from 340 to 620 and leaves the
    // animal at 200 outside.
    DragInVideo({{200, 240}, {480, 240}});
    EXPECT_EQ(CountAnimals(), 0);

    AddChannel("新");
    Select({"新", "图元设置"});
    Draw("rectangle", "outline", "场地", {{60, 100}, {330, 380}});
    Select({"新", "跟踪参数"});
    // The new channel gets the thresholds that LoadArena gives 左, and its outline surrounds the
    // animal, so the count now comes from this channel.
    Find<QSlider>(*Widget, "lowSlider").setValue(0);
    Find<QSlider>(*Widget, "highSlider").setValue(90);
    EXPECT_EQ(CountAnimals(), 1);
    UseMenu({"新"}, "删除通道");
    EXPECT_EQ(CountAnimals(), 0);
}

TEST_F(PlatformPage, MarksTheAnimalInTheDisplayAlone) {
    // A plain copy of a cv::Mat shares its pixels, and marks drawn into the frame would then show
    // in both. The clone keeps the untouched picture.
    const cv::Mat plain = Camera->Frame.clone();
    LoadArena();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsBox(Display(), kAnimal) && ShowsLabel(Display(), kAnimal); }));
    Select({"识别算法"});
    Press("nonUniformRadio");
    Select({"跟踪参数"});
    Press("captureButton");
    const QByteArray background(plain.ptr<char>(), 640 * 480 * 3);
    EXPECT_TRUE(Channel().GetBackgroundPicture() == background);
    EXPECT_EQ(cv::norm(Camera->Frame, plain), 0);

    Camera->Broken = true;
    Press("captureButton");
    // A failed capture keeps the background taken before.
    EXPECT_TRUE(Channel().GetBackgroundPicture() == background);
    Select({"图元设置"});
    Press("rectangleButton");
    EXPECT_THAT(Notices.Take(), ElementsAre("请先打开视频"));
}

TEST_F(PlatformPage, StillnessFollowsTheRuler) {
    // A few pixels in each window of the preview: immobile at 0.1 mm a pixel, moving at 10 mm.
    const QString path = Work.Folder.Path + "/wobble.avi";
    const Scene scene{.Animals = {{Circling(cv::Point(kAnimal.x(), kAnimal.y()), 2, 0.25)}}, .Noise = 0};
    ASSERT_TRUE(scene.WriteAvi(path, 100));
    LoadArena();
    ChooseVideoFile(path);
    Select({"标尺设置"});
    // 20 mm at 0.1 mm a pixel means a ruler 200 pixels long; 2000 mm over the same length gives 10
    // mm a pixel. The label appears for the immobile animal and goes away once it counts as
    // moving.
    Enter("lengthEdit", "20");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsLabel(Display(), kAnimal); }));
    Enter("lengthEdit", "2000");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ShowsLabel(Display(), kAnimal); }, 2000));
}

TEST_F(PlatformPage, LeavesTheDetectorAloneWhileHiddenOrWhileTestsRun) {
    LoadArena();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsBox(Display(), kAnimal); }));
    Work->AnalysisRunning = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ShowsBox(Display(), kAnimal); }));

    // Hides the page before the flag is cleared, so the preview has no moment in which it may
    // start again.
    Widget->OnPageSelected(Page::Acquisition);
    Work->AnalysisRunning = false;
    // An absence cannot be waited for, so the preview gets a fixed time in which a box could
    // wrongly appear.
    QTest::qWait(200);
    EXPECT_FALSE(ShowsBox(Display(), kAnimal));
    EXPECT_TRUE(Work->CameraManager.IsOpened());
}

TEST_F(PlatformPage, TheSourceListShowsTheSourceInUse) {
    const QString first = Work.Folder.Path + "/first.avi";
    const QString small = Work.Folder.Path + "/small.avi";
    ASSERT_TRUE(Scene().WriteAvi(first, 3));
    // Half the platform's width and height, which gets the file refused further down.
    ASSERT_TRUE((Scene{.Size = {320, 240}}.WriteAvi(small, 3)));
    Camera->Names = {"甲", "乙"};
    LoadArena([&](CPlatform& platform) {
        platform.VideoSourceType = VideoSource::File;
        platform.SetVideoFilePath(first);
    });
    Select({"视频源"});
    const auto& list = Find<QComboBox>(*Widget, "sourceCombo");
    EXPECT_EQ(list.currentText(), "打开视频文件");

    ChooseVideoFile(small);
    EXPECT_THAT(Notices.Take(), ElementsAre("该视频与平台视频源分辨率不一致"));
    EXPECT_EQ(Platform().VideoWidth, 640);

    ChooseEntry(*Widget, "sourceCombo", "摄像机:乙");
    // Escape leaves the file dialog without a choice, and the list has to go back to the camera
    // still in use.
    RunModal([&] { ChooseEntry(*Widget, "sourceCombo", "打开视频文件"); }, {PressEscape()});
    EXPECT_EQ(list.currentText(), "摄像机:乙");
    // The index counts from zero, so 乙 is 1.
    EXPECT_EQ(Camera->OpenIndex, 1);
    Press("savePlatformButton");
    EXPECT_EQ(Work->PlatformStore.LoadPlatform("旷场")->VideoSourceType, VideoSource::Camera);
}

TEST_F(PlatformPage, ARefusedSourceLeavesTheOneThatPlaysAndIsStored) {
    const QString first = Work.Folder.Path + "/first.avi";
    const QString small = Work.Folder.Path + "/small.avi";
    ASSERT_TRUE((Scene{.Animals = {{RestingAt(cv::Point(kAnimal.x(), kAnimal.y()))}}}.WriteAvi(first, 10)));
    ASSERT_TRUE((Scene{.Size = {320, 240}}.WriteAvi(small, 3)));
    LoadArena([&](CPlatform& platform) {
        platform.VideoSourceType = VideoSource::File;
        platform.SetVideoFilePath(first);
    });
    const auto& list = Find<QComboBox>(*Widget, "sourceCombo");
    const auto expectPlaying = [&](const QString& shown) {
        EXPECT_EQ(list.currentText(), shown);
        EXPECT_FALSE(Work->HasPlatformChanges());
        // Clears the old picture first, so a box found afterwards must come from a newly played
        // frame.
        Display().ClearFrame();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsBox(Display(), kAnimal); }));
    };

    // With the camera broken both attempts fail, one over the resolution and one over opening, and
    // the first file has to go on playing.
    Camera->Broken = true;
    ChooseVideoFile(small);
    ChooseEntry(*Widget, "sourceCombo", "摄像机:测试摄像机");
    EXPECT_THAT(Notices.Take(), ElementsAre("该视频与平台视频源分辨率不一致", "打开摄像机失败"));
    expectPlaying("打开视频文件");
    EXPECT_EQ(Find<QLineEdit>(*Widget, "pathEdit").text(), first);
    Press("savePlatformButton");
    EXPECT_EQ(Work->PlatformStore.LoadPlatform("旷场")->GetVideoFilePath(), first);

    Camera->Broken = false;
    // The same check the other way round: now the camera is in use and stored, and the refused
    // file must not replace it.
    ChooseEntry(*Widget, "sourceCombo", "摄像机:测试摄像机");
    Press("savePlatformButton");
    ChooseVideoFile(small);
    EXPECT_THAT(Notices.Take(),
                ElementsAre("是否保存对平台:旷场的修改?", "平台更新成功", "该视频与平台视频源分辨率不一致"));
    expectPlaying("摄像机:测试摄像机");
    EXPECT_EQ(Work->PlatformStore.LoadPlatform("旷场")->VideoSourceType, VideoSource::Camera);
}
