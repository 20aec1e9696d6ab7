#pragma once

#include <QAbstractButton>

#include <gmock/gmock.h>

#include "design/platform/expr_platform.h"
#include "support/modal_driver.h"
#include "support/notice_recorder.h"
#include "support/scene.h"
#include "support/scripted_camera.h"
#include "support/test_workspace.h"

/// The platform page of a new experiment, over a camera that sees one dark animal at rest.
class PlatformPage : public testing::Test {
protected:
    static constexpr QPoint kAnimal{200, 240};

    PlatformPage();

    /// Makes the page anew, as another run of the program would.
    void ShowPage();
    /// Ends the run, and opens its experiment in the next one.
    void ReopenExperiment();
    /// Ends the run, and starts the new experiment "实验二" in the next one.
    void StartAnotherExperiment();

    CPlatform& Platform() { return *Work->CurrentPlatform; }
    CPlatformChannel& Channel(int index = 0) { return *Platform().GetChannels().at(index); }
    QTreeWidget& Tree() { return Find<QTreeWidget>(*Widget, "settingsTree"); }
    CMyVideoDisplayWindow& Display() { return Find<CMyVideoDisplayWindow>(*Widget, "videoDisplay"); }
    bool IsEnabled(const QString& name) { return Find(*Widget, name).isEnabled(); }

    // What the operator does.
    static ModalStep EnterName(const QString& name);
    void Press(const QString& button, std::vector<ModalStep> steps = {});
    void Select(const QStringList& path) { ClickTreeItem(Tree(), path); }
    void UseMenu(const QStringList& path, const QString& entry, std::vector<ModalStep> steps = {});
    /// Types over the field, and presses Return.
    void Enter(const QString& field, const QString& text);

    void NewPlatform(const QString& name);
    void LoadPlatform(const QString& name);
    void AddChannel(const QString& name);
    /// `shape` and `attribute` are the beginnings of a tool's and a radio button's objectName. The points are in
    /// video pixels.
    void Draw(const QString& shape, const QString& attribute, const QString& name, std::vector<QPoint> points);
    void DragInVideo(std::vector<QPoint> points);
    void ChooseVideoFile(const QString& path);

    /// Stores and loads the platform "旷场", whose channel "左" has the outline "场地" around the animal and finds it.
    void LoadArena(const std::function<void(CPlatform&)>& prepare = {});
    void StoreTrial();

    /// How many animals the shared detector finds in the camera's picture.
    int CountAnimals();

    NoticeRecorder Notices;
    ScriptedCamera* Camera = nullptr;
    TestWorkspace Work{MakeCamera()};
    std::unique_ptr<CExprPlatform> Widget;
    std::vector<IndexNames> Announced;

private:
    std::unique_ptr<CameraDevice> MakeCamera();
};
