/*
 * Builds the main window and ties its four pages together: the pages announce changes by signals,
 * and the frame connects these to the slots of the pages concerned. The tabs stay disabled until
 * an experiment is started or opened, which also turns off the commands for starting or opening
 * another. Closing the window asks its questions first, then stops the source, then saves, and
 * goes through only if the save did. After a failure, EndTestsAfterFailure takes the place of that
 * path: it asks nothing, repeats steps that throw, and reports what became of each test.
 */
#include "app/frame/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <QActionGroup>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include "acquisition/track_analyze_form.h"
#include "app/frame/info_dialogs.h"
#include "app/frame/manual_window.h"
#include "app/frame/prog_status_bar.h"
#include "app/tools/computer_dlg.h"
#include "app/tools/second_watch_dlg.h"
#include "base/notice.h"
#include "design/experiment/new_expr_form.h"
#include "design/platform/expr_platform.h"
#include "results/data_management.h"
#include "workspace/workspace.h"

namespace {

constexpr QSize kToolIconSize(20, 20);
constexpr int kDiscussionGap = 100;
/// How often the ending takes a step that threw: a failure that comes of a passing want of memory does not come back.
constexpr int kEndingAttempts = 3;

// The menu is the action's parent and also the context of the connection, so both end with the
// menu. The object name matters beyond this function, as AddToolButton derives the button's name
// from it.
QAction* AddCommand(QMenu* menu, const QString& text, const QString& name, const std::function<void()>& run) {
    QAction* action = menu->addAction(text, menu, run);
    action->setObjectName(name);
    return action;
}

void AddToolButton(QToolBar* toolBar, QAction* action, Picture picture, const QString& toolTip) {
    action->setIcon(SharedBitmaps(picture));
    action->setToolTip(toolTip);
    toolBar->addAction(action);
    // The tool bar makes the button while adding the action, so it can be looked up only
    // afterwards. The action "about" gets the button "aboutButton".
    toolBar->widgetForAction(action)->setObjectName(action->objectName() + "Button");
}

/// The standard edit and print buttons have no command in this program.
void AddIdleToolButton(QToolBar* toolBar, Picture picture, const QString& toolTip, const QString& name) {
    auto* action = new QAction(toolTip, toolBar);
    action->setObjectName(name);
    action->setEnabled(false);
    AddToolButton(toolBar, action, picture, toolTip);
}

}  // namespace

// The order of construction counts: Commands keeps a reference to the status bar, and the data
// page is given the trial tree that belongs to the analysis page. The pages have no parent until
// CreatePages puts them into the tabs.
CMainFrame::CMainFrame(Workspace& workspace, QString programFolder)
    : Shared(workspace),
      ProgramFolder(std::move(programFolder)),
      StatusBar(new CProgStatusBar(workspace.CurrentUserName)),
      Commands(workspace, *this, *StatusBar),
      Tabs(new QTabWidget),
      NewExprPage(new CNewExprForm(workspace)),
      ExprPlatformPage(new CExprPlatform(workspace)),
      TrackAnalyzePage(new CTrackAnalyzeForm(workspace)),
      DataManagementPage(new CDataManagement(workspace, TrackAnalyzePage->GetTrialTree())),
      PageActions(new QActionGroup(this)),
      Manual(ProgramFolder + "/user-help.html", *this) {
    setObjectName("mainFrame");
    setWindowTitle("Ravenfold+   动物行为视频分析软件");
    setContextMenuPolicy(Qt::NoContextMenu);
    setStatusBar(StatusBar);
    CreatePages();
    ConnectPages();
    CreateCommands();
}

CMainFrame::~CMainFrame() {
    // The tabs report a change for each page that goes, and by then there is no frame left to tell.
    Tabs->disconnect(this);
}

void CMainFrame::CreatePages() {
    Tabs->setObjectName("pageTabs");
    Tabs->setDocumentMode(true);
    Tabs->addTab(NewExprPage, "实验设计");
    Tabs->addTab(ExprPlatformPage, "实验设置");
    Tabs->addTab(TrackAnalyzePage, "采集分析");
    Tabs->addTab(DataManagementPage, "数据管理");
    Tabs->setEnabled(false);
    setCentralWidget(Tabs);
    // Connected only after the tabs are added: the first addTab already changes the current page,
    // and OnPageSelected would then look up an action in PageActions, which is empty until
    // CreateCommands has run.
    connect(Tabs, &QTabWidget::currentChanged, this, &CMainFrame::OnPageSelected);
}

void CMainFrame::ConnectPages() {
    // In the order of the pages: the later ones rely on what the platform page sets up.
    connect(this, &CMainFrame::WM_EXPERIMENT_LOADED, NewExprPage, &CNewExprForm::OnExperimentLoaded);
    connect(this, &CMainFrame::WM_EXPERIMENT_LOADED, ExprPlatformPage, &CExprPlatform::OnExperimentLoaded);
    connect(this, &CMainFrame::WM_EXPERIMENT_LOADED, TrackAnalyzePage, &CTrackAnalyzeForm::OnExperimentLoaded);
    connect(this, &CMainFrame::WM_EXPERIMENT_LOADED, DataManagementPage, &CDataManagement::OnRebuild);
    connect(this, &CMainFrame::WM_PAGE_SELECTED, ExprPlatformPage, &CExprPlatform::OnPageSelected);

    connect(NewExprPage, &CNewExprForm::WM_EXPERIMENT_INFO_CHANGED, TrackAnalyzePage,
            &CTrackAnalyzeForm::OnRefillTrackTree);

    connect(ExprPlatformPage, &CExprPlatform::WM_ATTRIBUTE_FIELDS_CHANGED, NewExprPage,
            &CNewExprForm::OnAttributeFieldsChanged);
    connect(ExprPlatformPage, &CExprPlatform::WM_SHAPES_CHANGED, TrackAnalyzePage,
            &CTrackAnalyzeForm::OnDisplayZoneMoved);
    connect(ExprPlatformPage, &CExprPlatform::WM_INDEX_NAMES_CHANGED, DataManagementPage,
            &CDataManagement::OnReloadLists);
    connect(ExprPlatformPage, &CExprPlatform::WM_TIME_SEGMENTS_CHANGED, DataManagementPage,
            &CDataManagement::OnSegmentsChanged);

    // One signal serves two pages: the first trial concerns the platform, which is fixed from then
    // on, and the added trials concern the design page.
    connect(TrackAnalyzePage, &CTrackAnalyzeForm::WM_TRACK_EVENT_ADDED, this, [this](bool firstTrial) {
        if (firstTrial)
            ExprPlatformPage->OnTrackEventAdded();
        else
            NewExprPage->OnTrackEventAdded();
    });
    connect(TrackAnalyzePage, &CTrackAnalyzeForm::WM_TRACK_RESULTS_CHANGED, DataManagementPage,
            &CDataManagement::OnTrialsChanged);
    connect(TrackAnalyzePage, &CTrackAnalyzeForm::WM_ANALYSIS_STOPPED, DataManagementPage,
            &CDataManagement::OnTestsEnded);

    connect(DataManagementPage, &CDataManagement::WM_SET_PROGRESS, StatusBar, &CProgStatusBar::SetProgress);
}

void CMainFrame::CreateCommands() {
    QMenu* file = menuBar()->addMenu("文件(&F)");
    NewAction = AddCommand(file, "新建实验(&N)", "newExperiment", [this] { OnNewExperiment(); });
    OpenAction = AddCommand(file, "打开实验(&O)", "openExperiment", [this] { OnOpenExperiment(); });
    // The result can be dropped because a save that fails has already told the operator; only
    // quitting depends on it.
    QAction* save = AddCommand(file, "保存实验(&S)", "saveExperiment", [this] { Commands.OnSaveExperiment(); });
    file->addSeparator();
    // Goes through closeEvent, so this command asks the same questions as the window's own close
    // button.
    AddCommand(file, "退出(&X)", "exit", [this] { close(); });
    NewAction->setShortcut(Qt::CTRL | Qt::Key_N);
    OpenAction->setShortcut(Qt::CTRL | Qt::Key_O);
    save->setShortcut(Qt::CTRL | Qt::Key_S);
    NewAction->setStatusTip("创建新实验");
    OpenAction->setStatusTip("打开已存的实验");
    save->setStatusTip("保存实验");

    QMenu* pages = menuBar()->addMenu("实验");
    // The calls below must keep the order in which CreatePages adds the tabs, because
    // OnPageSelected uses a tab's index to find its action: index 2 is "viewTrackEvents", for the
    // analysis page. The separator goes into the menu and not into the group, so it shifts no
    // index.
    const auto addPage = [&](const QString& text, const QString& name, QWidget* page) {
        QAction* action = AddCommand(pages, text, name, [this, page] { Tabs->setCurrentWidget(page); });
        action->setCheckable(true);
        action->setChecked(page == Tabs->currentWidget());
        PageActions->addAction(action);
    };
    addPage("实验信息", "viewExperimentInfo", NewExprPage);
    pages->addSeparator();
    addPage("实验平台", "viewPlatform", ExprPlatformPage);
    addPage("轨迹事件", "viewTrackEvents", TrackAnalyzePage);
    addPage("数据管理", "viewDataManagement", DataManagementPage);

    QMenu* tools = menuBar()->addMenu("工具");
    AddCommand(tools, "计算器", "calculator", [] { CComputerDlg().exec(); });
    AddCommand(tools, "秒表", "stopwatch", [] { CSecondWatchDlg().exec(); });

    QMenu* help = menuBar()->addMenu("帮助(&H)");
    AddCommand(help, "操作说明", "helpContents", [this] { OnHelpContents(); });
    QAction* about = AddCommand(help, "关于 Ravenfold(&A)...", "about", [this] { CAboutDlg(this).exec(); });

    QToolBar* toolBar = addToolBar("工具栏");
    toolBar->setObjectName("toolBar");
    toolBar->setMovable(false);
    toolBar->setIconSize(kToolIconSize);
    AddToolButton(toolBar, NewAction, Picture::NewExperiment, "新建实验");
    AddToolButton(toolBar, OpenAction, Picture::OpenExperiment, "打开实验");
    AddToolButton(toolBar, save, Picture::SaveExperiment, "保存实验");
    toolBar->addSeparator();
    AddIdleToolButton(toolBar, Picture::Cut, "剪切", "cut");
    AddIdleToolButton(toolBar, Picture::Copy, "复制", "copy");
    AddIdleToolButton(toolBar, Picture::Paste, "粘贴", "paste");
    toolBar->addSeparator();
    AddIdleToolButton(toolBar, Picture::Print, "打印", "print");
    AddToolButton(toolBar, about, Picture::About, "关于");

    auto* gap = new QWidget;
    gap->setFixedWidth(kDiscussionGap);
    toolBar->addWidget(gap);
    auto* discussion = new QPushButton(SharedBitmaps(Picture::Discussion), "加入讨论");
    discussion->setObjectName("discussionButton");
    discussion->setFlat(true);
    discussion->setFocusPolicy(Qt::NoFocus);
    connect(discussion, &QPushButton::clicked, this, [this] { CAddQQDlg(this).exec(); });
    toolBar->addWidget(discussion);
}

// Runs once an experiment is there. Both commands are disabled for good, shortcuts included, and
// the one that was used keeps a check mark to show where the experiment came from.
void CMainFrame::EnablePages() {
    Tabs->setEnabled(true);
    NewAction->setEnabled(false);
    OpenAction->setEnabled(false);
    QAction* used = Shared.ExperimentMode == ExperimentOrigin::New ? NewAction : OpenAction;
    // Has to come before setChecked, which does nothing on an action that is not checkable.
    used->setCheckable(true);
    used->setChecked(true);
    used->setIconVisibleInMenu(false);  // The icon would stand in the check mark's place.
}

void CMainFrame::OnNewExperiment() {
    QString refusal;
    const NewResult result = Shared.NewExperiment(&refusal);
    if (result == NewResult::Failed)
        return;
    // The experiment has started even if its marker could not be written, so the pages open before
    // the warning appears.
    EnablePages();
    if (result == NewResult::StartedWithoutMarker)
        Notify(
            QString("无法写入临时文件temp.ravenfold:%1。程序意外退出后将无法再打开本实验,请检查该路径和磁盘空间并尽早"
                    "保存实验")
                .arg(refusal),
            "新建实验");
}

void CMainFrame::OnOpenExperiment() {
    if (Commands.Open()) {
        // The pages are enabled before they are told to load, and the signal reaches them in the
        // order of ConnectPages.
        EnablePages();
        emit WM_EXPERIMENT_LOADED();
    }
}

void CMainFrame::OnPageSelected(int index) {
    // Keeps the menu in step when the page was changed by clicking a tab. Setting the check does
    // not trigger the action, so its command does not run again.
    PageActions->actions().at(index)->setChecked(true);
    // The index is taken as the Page value as it stands, so the enumerators and the order of the
    // tabs must stay in step.
    emit WM_PAGE_SELECTED(static_cast<Page>(index));
}

void CMainFrame::OnHelpContents() {
    Manual.Open();
}

// Works in three steps, each tried up to three times: end the running tests, store the trials
// still waiting, then read off what became of each. No exception of a step leaves this function,
// so a step that keeps failing does not keep the next from being tried.
EndingOutcome CMainFrame::EndTestsAfterFailure(std::vector<EndedTest>& ended) {
    EndingOutcome outcome;
    // A step that throws, for want of memory say, is taken again: what it did before it threw stays done, so each
    // time it gets further. Nothing it needs is made before the tests are ended.
    const auto attempt = [&outcome](const char* step, const auto& work) {
        for (int time = 0; time < kEndingAttempts; ++time) {
            try {
                work();
                return;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "exception while %s: %s\n", step, error.what());
            } catch (...) {
                std::fprintf(stderr, "exception while %s\n", step);
            }
            // Stays set even when a repeat succeeds. A step that throws once and then works gives
            // FailedAgain together with AllStored, which the operator is told in words of its own.
            outcome.FailedAgain = true;
        }
    };
    // A repeat may note a test in the list a second time; the last step removes such duplicates.
    attempt("the tests were ended", [&] { TrackAnalyzePage->EndTestsAfterFailure(ended); });
    // A trial whose store failed, just now or before, waits in memory for Save, which this run does not reach: it is
    // stored once more, with its indices computed again from its points, since a failure may have cut them short.
    attempt("the waiting trials were stored", [&] {
        // The indices cannot be computed again without a platform.
        if (!Shared.CurrentPlatform)
            return;
        for (const TrackEntry& entry : Shared.TrackStore.GetTracks())
            if (entry.Record->Tested && entry.Record->HasUnsavedData) {
                // The name is looked up first because this step may be repeated and because the
                // first step may have noted the trial already. Trials whose store failed earlier
                // in the run enter the list here.
                if (std::ranges::find(ended, entry.Record->TrackName, &EndedTest::TrialName) == ended.end())
                    ended.push_back({entry.Record->TrackName});
                entry.Analysis->Recompute(*Shared.CurrentPlatform, *entry.Record);
            }
        // Comes after the loop, so that what is stored includes the indices just computed again.
        Shared.StoreUnsavedTrials();
    });

    // What came of each is read off the trials themselves, whatever the steps could note on the way; a test that was
    // ended more than once is noted once.
    outcome.AllStored = false;
    // The result is assigned only at the end of this step; if every try throws, it keeps the false
    // set above, and the operator is not told that everything was stored.
    attempt("the ending was noted", [&] {
        bool allStored = !Shared.AnalysisRunning;
        // Goes over the whole store and not just the list, so a waiting trial counts even if no
        // step managed to note it.
        for (const TrackEntry& entry : Shared.TrackStore.GetTracks())
            allStored = allStored && !(entry.Record->Tested && entry.Record->HasUnsavedData);
        for (auto test = ended.begin(); test != ended.end();) {
            // Searches only the entries before this one; finding one means a duplicate. With the
            // names A, B, A the third entry finds the first and is erased, leaving A, B.
            if (std::find_if(ended.begin(), test,
                             [&](const EndedTest& earlier) { return earlier.TrialName == test->TrialName; }) != test) {
                // Erasing yields the position of the next entry, which is why the loop advances in
                // its body and not in its head.
                test = ended.erase(test);
                continue;
            }
            // The trial's present state decides, whatever was noted before: tested with nothing
            // unsaved is Stored, tested with unsaved data is NotStored. A name the store does not
            // know counts as NotStored.
            const CTrackRecord* trial = Shared.TrackStore.FindRecord(test->TrialName);
            // One that is not tested either ran empty, or still runs.
            test->End = !trial                   ? TestEnd::NotStored
                        : trial->Tested          ? (trial->HasUnsavedData ? TestEnd::NotStored : TestEnd::Stored)
                        : Shared.AnalysisRunning ? TestEnd::NotStored
                                                 : TestEnd::Empty;
            // An empty test had nothing to store and so does not count against the result.
            allStored = allStored && test->End != TestEnd::NotStored;
            ++test;
        }
        outcome.AllStored = allStored;
    });
    return outcome;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Refused from the start, so that each early return below leaves the window open.
    event->ignore();
    if (AskOrCallOff(R"(是否退出 "Ravenfold   动物行为视频分析系统" )", "关闭") != Answer::Yes)
        return;
    // Every question first: a quit that is called off must find the tests still running and the video playing.
    const std::optional<SavePlan> plan = Commands.PlanSave();
    if (!plan)
        return;
    // Must come before the save, so that the trials of the tests it ends are saved too, and after
    // the plan, since stopping cannot be taken back.
    TrackAnalyzePage->OnStopPlay();
    const bool saved = Commands.Save(*plan);
    if (saved)
        Commands.OnQuit();
    // A save that was declined or had nothing to do also gives true and lets the window close. A
    // failed one keeps it open, with the source already stopped, so that the operator can save
    // again.
    event->setAccepted(saved);
}
