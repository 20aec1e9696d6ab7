#pragma once

#include <vector>

#include <QMainWindow>

#include "acquisition/engine/ended_test.h"
#include "app/frame/experiment_commands.h"
#include "app/frame/manual_window.h"
#include "workspace/messages.h"

/// What the ending of a failed run came to.
struct EndingOutcome {
    bool FailedAgain = false;  ///< A step of the ending threw too.
    bool AllStored = false;    ///< No test runs any more, and every trial that has points is stored.
};

class CDataManagement;
class CExprPlatform;
class CNewExprForm;
class CTrackAnalyzeForm;
class QActionGroup;
class QTabWidget;

/// The main window: menus, toolbar, status bar and the four pages, whose messages it carries from one to another.
/// A run holds one experiment, and the pages stay disabled until there is one.
class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame(Workspace& workspace, QString programFolder);
    ~CMainFrame() override;

    /// After an exception escaped a handler: ends and stores the running tests as quitting does, with their indices
    /// computed again from their points, stores the trials whose earlier store failed, and notes in `ended` what came
    /// of each. A step that throws is taken again, and none keeps the next from being taken; nothing comes out.
    EndingOutcome EndTestsAfterFailure(std::vector<EndedTest>& ended);

signals:
    void WM_EXPERIMENT_LOADED();
    void WM_PAGE_SELECTED(Page page);

protected:
    /// Asks every question of the quit, and only then ends the running tests and saves. The window stays open, with
    /// the tests running, when a question is called off or the save refused; it also stays open when the save fails.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreatePages();
    void ConnectPages();
    void CreateCommands();
    void EnablePages();

    void OnNewExperiment();
    void OnOpenExperiment();
    void OnPageSelected(int index);
    void OnHelpContents();

    Workspace& Shared;
    QString ProgramFolder;
    CProgStatusBar* StatusBar;
    ExperimentCommands Commands;

    QTabWidget* Tabs;
    CNewExprForm* NewExprPage;
    CExprPlatform* ExprPlatformPage;
    CTrackAnalyzeForm* TrackAnalyzePage;
    CDataManagement* DataManagementPage;

    QAction* NewAction;
    QAction* OpenAction;
    QActionGroup* PageActions;
    ManualViewer Manual;
};
