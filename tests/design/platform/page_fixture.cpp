/*
 * Builds the page over a test workspace and turns an operator's actions into clicks and keystrokes
 * on widgets found by name. Commands that can open a dialog go through RunModal with a step for
 * each dialog expected, and the larger helpers are put together from Press, UseMenu and
 * DragInVideo. To imitate a restart, the widget is destroyed, the workspace reopened with a new
 * camera, and the page built again.
 */
#include "page_fixture.h"

#include <QColorDialog>
#include <QTest>

PlatformPage::PlatformPage() {
    Work.StartExperiment();
    // Clears the platform before the page is built, so the page starts with none.
    Work->CurrentPlatform.reset();
    ShowPage();
}

std::unique_ptr<CameraDevice> PlatformPage::MakeCamera() {
    auto camera = std::make_unique<ScriptedCamera>();
    camera->Frame = Scene{.Animals = {{RestingAt(cv::Point(kAnimal.x(), kAnimal.y()))}}}.Render(0);
    // A borrowed pointer: the camera itself goes to the caller. Camera is declared before Work,
    // whose initializer calls this function; in the opposite order Camera's null initializer would
    // run later and wipe the pointer.
    Camera = camera.get();
    return camera;
}

void PlatformPage::ShowPage() {
    Widget = std::make_unique<CExprPlatform>(*Work);
    QObject::connect(Widget.get(), &CExprPlatform::WM_INDEX_NAMES_CHANGED,
                     [this](IndexNames names) { Announced.push_back(names); });
    Widget->resize(1360, 620);
    ShowWindow(*Widget);
    Widget->OnPageSelected(Page::Platform);
}

void PlatformPage::ReopenExperiment() {
    // The page was built on *Work and has to go before the workspace is reopened.
    Widget.reset();
    Work.ReopenExperiment(MakeCamera());
    ShowPage();
    Widget->OnExperimentLoaded();
}

void PlatformPage::StartAnotherExperiment() {
    Widget.reset();
    Work.Reopen(MakeCamera());
    Work.StartExperiment();
    Work->CurrentExperiment->SetName("实验二");
    Work->CurrentExperiment->SaveName();
    Work->CurrentPlatform.reset();
    ShowPage();
}

ModalStep PlatformPage::EnterName(const QString& name) {
    return [name](QWidget& dialog) {
        TypeOver(dialog, "nameEdit", name);
        Click(dialog, "okButton");
    };
}

void PlatformPage::Press(const QString& button, std::vector<ModalStep> steps) {
    RunModal([&] { Click(*Widget, button); }, std::move(steps));
}

void PlatformPage::UseMenu(const QStringList& path, const QString& entry, std::vector<ModalStep> steps) {
    // The context menu is itself the first modal step, ahead of the caller's steps for the dialogs
    // its entry opens.
    steps.insert(steps.begin(), ChooseMenuItem(entry));
    RunModal([&] { RightClickTreeItem(Tree(), path); }, std::move(steps));
}

void PlatformPage::Enter(const QString& field, const QString& text) {
    TypeOver(*Widget, field, text);
    Type(Find(*Widget, field), "\n");
}

void PlatformPage::NewPlatform(const QString& name) {
    Press("newPlatformButton", {EnterName(name)});
}

void PlatformPage::LoadPlatform(const QString& name) {
    Press("loadPlatformButton", {[&](QWidget& dialog) {
              ChooseEntry(dialog, "platformCombo", name);
              Click(dialog, "okButton");
          }});
}

void PlatformPage::AddChannel(const QString& name) {
    UseMenu({"视频通道"}, "添加通道", {EnterName(name)});
}

void PlatformPage::Draw(const QString& shape, const QString& attribute, const QString& name,
                        std::vector<QPoint> points) {
    // The first dialog is the colour choice, accepted as it stands. The cast to a reference throws
    // if another dialog appears.
    Press(shape + "Button", {[](QWidget& dialog) { dynamic_cast<QColorDialog&>(dialog).accept(); }});
    const auto draw = [&] {
        if (shape != "polygon")
            return DragInVideo(points);
        // A polygon is clicked point by point, with the right button at the last one. Comparing
        // addresses keeps an earlier point with the same coordinates from being taken for the
        // last.
        for (const QPoint& point : points)
            QTest::mouseClick(&Display(), &point == &points.back() ? Qt::RightButton : Qt::LeftButton, {},
                              point * Display().width() / 640);
    };
    RunModal(draw, {[&](QWidget& dialog) {
                 Click(dialog, attribute + "Radio");
                 EnterName(name)(dialog);
             }});
}

void PlatformPage::DragInVideo(std::vector<QPoint> points) {
    // Scales from a video 640 pixels wide to the display: at a display width of 960, x = 200
    // becomes 300. Multiplying first keeps the fraction until the division.
    for (QPoint& point : points)
        point = point * Display().width() / 640;
    Drag(Display(), points);
}

void PlatformPage::ChooseVideoFile(const QString& path) {
    Select({"视频源"});
    RunModal([&] { ChooseEntry(*Widget, "sourceCombo", "打开视频文件"); }, {ChooseFile(path)});
}

void PlatformPage::LoadArena(const std::function<void(CPlatform&)>& prepare) {
    CPlatform platform;
    platform.SetName("旷场");
    CPlatformChannel& channel = AddArena(platform, "左", 40, 60, 340, 420);
    channel.LowThreshold = 0;
    channel.HighThreshold = 90;
    // Runs before the platform is stored, so what it changes is part of the stored copy and not an
    // unsaved edit.
    if (prepare)
        prepare(platform);
    ASSERT_TRUE(Work->PlatformStore.AddPlatform(platform));
    LoadPlatform("旷场");
    // Drops what loading announced, so that tests see only later announcements.
    Announced.clear();
}

void PlatformPage::StoreTrial() {
    ASSERT_TRUE(Work->StoreTrial(Work.AddTestedTrial("对照组-动物 1", 1, "左", RoamingTrack(50, 25))));
}

int PlatformPage::CountAnimals() {
    std::array<BQ_MouseTarget, 4> targets;
    // Asks the detector directly about the camera's picture, without waiting for the preview to
    // draw.
    return Work->AnimalDetector->Brenquist(Camera->Frame, targets);
}
