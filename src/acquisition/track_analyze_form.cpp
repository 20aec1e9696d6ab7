/*
 * Runs the page on which trials are tested live: a camera or video file plays, each frame goes
 * through the tests to the display, and the operator starts and ends tests by channel.
 * ConnectControls joins the source, the tests, the menus and the tree. A trial is added in
 * OnAddTrack, selected in the tree, started through a channel menu and reported back in
 * OnTestEnded. While the source plays, the display and the behaviour list belong to the live
 * picture. Once it stops, OnTreeSelChanged fills them from the selected trial's stored results.
 */
#include "acquisition/track_analyze_form.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QSignalBlocker>

#include "acquisition/dialogs/add_track_dlg.h"
#include "acquisition/dialogs/edit_animal_field_dlg.h"
#include "acquisition/engine/frame_hole.h"
#include "acquisition/engine/trials.h"
#include "acquisition/page/behaviour_list.h"
#include "acquisition/page/channel_menus.h"
#include "acquisition/page/manual_key_filter.h"
#include "acquisition/page/status_panel.h"
#include "acquisition/page/trial_display.h"
#include "acquisition/page/trial_tree.h"
#include "acquisition/replay/replay_dlg.h"
#include "base/notice.h"
#include "controls/clipboard.h"
#include "controls/look/look.h"
#include "controls/look/page_parts.h"
#include "video/detector_setup.h"
#include "workspace/workspace.h"

namespace {

constexpr int kSideStripWidth = 76;
// In percent of the page.
constexpr int kTreeShare = 27;
// Applied to the height of the centre column; the behaviour list gets the other 24.
constexpr int kVideoShare = 76;

}  // namespace

// Source must exist before Tests, and Tests before Tree and Status, which take it by reference.
// The order in which the class declares these members decides this, not the order of this list.
CTrackAnalyzeForm::CTrackAnalyzeForm(Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      Work(workspace),
      Source(new Playback(this)),
      Tests(new ChannelTests(workspace, *Source, this)),
      Menus(new ChannelMenus(this)),
      Tree(new TrialTree(workspace, *Tests)),
      Display(MakeTrialDisplay()),
      Status(new StatusPanel(*Tests)),
      Behaviours(new BehaviourList) {
    setObjectName("acquisitionPage");
    LayoutControls();
    ConnectControls();
    new ManualKeyFilter(*Tests, *Source, *this);
}

void CTrackAnalyzeForm::LayoutControls() {
    FillBackground(this, PageBrush());

    auto* trials = new QVBoxLayout;
    trials->addWidget(MakeTitleBar("轨迹事件", "treeTitle"));
    trials->addWidget(Tree);

    auto* videoArea = new QWidget;
    videoArea->setObjectName("videoArea");
    FillBackground(videoArea, VideoAreaBrush());
    (new QGridLayout(videoArea))->addWidget(Display, 0, 0, Qt::AlignCenter);
    videoArea->layout()->setContentsMargins({});

    auto* video = new QGridLayout;
    video->addWidget(MakeTitleBar("视频", "videoTitle"), 0, 0, 1, 2);
    video->addWidget(Buttons.Row, 1, 0, 1, 2);
    video->addWidget(videoArea, 2, 0);
    video->addWidget(Status, 2, 1);

    auto* events = new QVBoxLayout;
    events->addWidget(MakeTitleBar("行为记录", "behaviourTitle"));
    events->addWidget(Behaviours);
    // Keeps the list's own size hint out of the layout, so its contents do not weigh on the 76 to
    // 24 split.
    Behaviours->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    auto* centre = new QVBoxLayout;
    centre->addLayout(video, kVideoShare);
    centre->addWidget(MakeSeparator(Qt::Horizontal, "behaviourSeparator"));
    centre->addLayout(events, 100 - kVideoShare);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(1, 1, 1, 1);
    page->setSpacing(1);
    page->addWidget(MakeSideStrip(kSideStripWidth, "leftStrip"));
    page->addLayout(trials, kTreeShare);
    page->addWidget(MakeSeparator(Qt::Vertical, "treeSeparator"));
    page->addLayout(centre, 100 - kTreeShare);
    page->addWidget(MakeSideStrip(kSideStripWidth, "rightStrip"));
}

void CTrackAnalyzeForm::ConnectControls() {
    using Self = CTrackAnalyzeForm;
    const auto onClick = [this](QToolButton* button, auto handler) {
        connect(button, &QToolButton::clicked, this, handler);
    };
    onClick(Buttons.Play, &Self::OnStartPlay);
    onClick(Buttons.Stop, &Self::OnStopPlay);
    onClick(Buttons.StartTest, &Self::OnStartAnalysisButton);
    onClick(Buttons.StopTest, [this] { DropDown(Menus->StopMenu, Buttons.StopTest); });
    onClick(Buttons.Zones, [this] { Display->SetShowZones(!Display->AreZonesShown()); });
    onClick(Buttons.Resample, [this] { DropDown(Menus->ResampleMenu, Buttons.Resample); });
    onClick(Buttons.Swap, [this] { DropDown(Menus->SwapMenu, Buttons.Swap); });
    onClick(Buttons.Copy, &Self::OnCopyTrackImage);

    connect(Menus, &ChannelMenus::StartChosen, this, &Self::StartChannelTest);
    connect(Menus, &ChannelMenus::StopChosen, this, &Self::AskToStopTest);
    connect(Menus, &ChannelMenus::ResampleChosen, this, &Self::ResampleChannelBackground);
    connect(Menus, &ChannelMenus::SwapChosen, this, [this](int channel) {
        Work.AnimalDetector->ExchangeMouseHeadTail(Work.CurrentPlatform->GetChannelAt(channel)->ChannelName);
    });

    connect(Source, &Playback::FrameReady, this, &Self::ProcessFrame);
    connect(Source, &Playback::SourceEnded, this, [this] {
        // Must come before OnStopPlay, whose EndAll would otherwise end the running tests as if
        // the operator had stopped them.
        Tests->EndAllAtSourceEnd();
        OnStopPlay();
    });
    connect(Source, &Playback::FramesMissed, this, [this](double from, double to) {
        // An empty description means that there is nothing to tell about the running tests, and no
        // notice appears.
        if (const QString hole = DescribeFrameHole(Tests->GetRunning(), from, to); !hole.isEmpty())
            Notify(hole, "画面缺失");
    });
    connect(Tests, &ChannelTests::TestStarted, this, [this](int channel) { Menus->SetRunning(channel, true); });
    connect(Tests, &ChannelTests::TestEnded, this, &Self::OnTestEnded);
    connect(Tests, &ChannelTests::EventLogged, Behaviours, &BehaviourList::AddLiveRow);

    connect(Tree, &TrialTree::currentItemChanged, this, &Self::OnTreeSelChanged);
    connect(Tree, &TrialTree::AnimalRightClicked, this, &Self::ShowAnimalMenu);
    connect(Tree, &TrialTree::TrialRightClicked, this, &Self::ShowTrialMenu);
}

const QTreeWidget& CTrackAnalyzeForm::GetTrialTree() const {
    return *Tree;
}

// A new name changes only the root's text and keeps the selection. Other changes rebuild the tree,
// which moves the selection to the root.
void CTrackAnalyzeForm::OnRefillTrackTree(ExperimentInfo changed) {
    if (changed == ExperimentInfo::Name)
        Tree->ShowExperimentName();
    else
        Tree->FillTrackTree();
}

void CTrackAnalyzeForm::OnExperimentLoaded() {
    PrepareVideoDisplay();
    Tree->FillTrackTree();
    if (Work.CurrentPlatform)
        Menus->BuildChannelMenus(*Work.CurrentPlatform);
}

// The source

void CTrackAnalyzeForm::OnStartPlay() {
    if (Source->IsPlaying())
        return;
    if (!Work.CurrentPlatform)
        return Notify("请先完成实验平台设置!", "开始播放");

    PrepareVideoDisplay();
    const CPlatform& platform = *Work.CurrentPlatform;
    const bool camera = platform.VideoSourceType == VideoSource::Camera;
    Status->ShowSourceName(camera ? "摄像机" : QFileInfo(platform.GetVideoFilePath()).fileName());
    // A failed opening returns before the behaviour list is cleared and the buttons switch to
    // playing.
    if (camera ? !Source->OpenCameraSource(Work.CameraManager)
               : !Source->OpenVideoFileSource(platform.GetVideoFilePath(), FrameSizeOf(platform)))
        return;

    // Asked of the source once it is open: a file is opened at the platform's frame size, but a
    // camera is given none here. The display and the detector must both work with this size.
    const auto [width, height] = Source->GetFrameSize();
    Display->SetFrameSize(width, height);
    if (Work.AnimalDetector)
        Work.AnimalDetector->SetVideoSize(width, height);
    Behaviours->Clear();
    // Recording is preset for a camera and off for a file. StartChannelTest reads the box at each
    // start, so the operator can still change it before a test.
    Status->SetRecordChecked(camera);
    Buttons.ShowPlaying(true);
}

void CTrackAnalyzeForm::OnStopPlay() {
    std::vector<EndedTest> ended;
    StopPlay(ended, Recount::Live);
}

// The source stops first, so that no further frame reaches a test that is being ended.
// OnTreeSelChanged also depends on this, as it does nothing while the source plays.
void CTrackAnalyzeForm::StopPlay(std::vector<EndedTest>& ended, Recount recount) {
    Source->StopSource();
    Tests->EndAll(ended, recount);
    Buttons.ShowPlaying(false);
    OnTreeSelChanged();
}

void CTrackAnalyzeForm::EndTestsAfterFailure(std::vector<EndedTest>& ended) {
    // With the signals of Tests blocked, OnTestEnded does not run: the menus and the tree keep
    // their state, and the page announces neither results nor a stop. Callers learn what ended
    // from the list alone.
    const QSignalBlocker quiet(Tests);
    Source->StopSource();
    Tests->EndAll(ended, Recount::FromPoints);
}

// Does nothing without a platform, so OnExperimentLoaded can call it before making its own check.
void CTrackAnalyzeForm::PrepareVideoDisplay() {
    if (!Work.CurrentPlatform)
        return;
    Status->ShowPlatformName(Work.CurrentPlatform->GetName());
    Display->SetPlatform(*Work.CurrentPlatform);
}

void CTrackAnalyzeForm::ProcessFrame(cv::Mat& frame) {
    // Before the first trial, the platform can be closed while the source plays.
    if (!Work.CurrentPlatform || !Work.AnimalDetector)
        return;
    Status->ShowFrameStatus(Tests->ProcessFrame(frame), Source->GetElapsed());
    Display->ShowFrame(frame);
}

void CTrackAnalyzeForm::ResampleChannelBackground(int channel) {
    const cv::Mat frame = Source->TakeFrame();
    // Without a frame the channel keeps the background it has.
    if (frame.empty())
        return;
    TakeBackground(*Work.AnimalDetector, *Work.CurrentPlatform->GetChannelAt(channel), frame);
    Display->ShowFrame(frame);
}

void CTrackAnalyzeForm::OnCopyTrackImage() {
    CopyWindowToClipboard(*Display, Display->rect());
    Notify("轨迹图复制成功,请将其黏贴至画图工具", "复制轨迹图", NoticeIcon::Information);
}

// The tests

void CTrackAnalyzeForm::OnStartAnalysisButton() {
    // A trial that has results, or is under test, gets no start menu, so a live test cannot begin
    // over it from here.
    if (const CTrackRecord* trial = Tree->GetSelectedTrial(); trial && !trial->Tested && !Tests->IsRunning(*trial))
        DropDown(Menus->StartMenu, Buttons.StartTest);
}

void CTrackAnalyzeForm::DropDown(QMenu* menu, const QWidget* button) {
    // The menu runs its own event loop, so frames go on being processed, and tests may end, while
    // it is open.
    if (Source->IsPlaying() && !menu->isEmpty())
        menu->exec(button->mapToGlobal(button->rect().bottomLeft()));
}

void CTrackAnalyzeForm::StartChannelTest(int channel, StartMode mode) {
    // The selection is looked up anew, since it was last checked before the menu opened.
    if (CTrackRecord* trial = Tree->GetSelectedTrial())
        Tests->StartChannelTest(*trial, channel, mode, Status->IsRecordChecked());
}

void CTrackAnalyzeForm::AskToStopTest(int channel) {
    // The test goes on while the question is open. If it ends by itself meanwhile, there is nothing left to end.
    const CTrackRecord* trial = Tests->GetRunning().FindTrack(channel);
    // The record is read only to word the question. Afterwards the channel number alone is used,
    // because the pointer may no longer stand for a running test.
    if (trial && Ask(QString("%1 是否停止测试并分析轨迹数据?").arg(trial->GetChannelName()), "停止测试"))
        Tests->EndChannelTest(channel);
}

// With tests on channels 0 and 1, the end of the first announces its results only; the end of the
// second also clears the behaviour list and announces the stop. This counts on the ended test
// being gone from Tests by the time of the signal. A test that leaves its trial untested announces
// no results, but the stop still goes out if it was the last.
void CTrackAnalyzeForm::OnTestEnded(int channel, const CTrackRecord& trial) {
    Menus->SetRunning(channel, false);
    const bool last = !Tests->HasTests();
    if (last)
        Behaviours->Clear();
    if (trial.Tested)
        emit WM_TRACK_RESULTS_CHANGED(TrialChange::Tested);
    if (last)
        emit WM_ANALYSIS_STOPPED();
}

// The trials

void CTrackAnalyzeForm::ShowAnimalMenu(const QString& animalName, const QPoint& position) {
    const AnimalRecord* animal = Work.ExperimentGroups.FindAnimalByName(animalName);
    QMenu menu(this);
    const QAction* add = menu.addAction("添加新轨迹");
    QAction* edit = menu.addAction("编辑动物属性");
    // OnEditAnimalFields uses the animal it finds without a check, so the action must stay
    // disabled for a name that is not found.
    edit->setEnabled(animal && !animal->attributeValues.isEmpty());

    // A dismissed menu gives null, which matches neither action.
    const QAction* chosen = menu.exec(position);
    if (chosen == add)
        OnAddTrack(animalName);
    else if (chosen == edit)
        OnEditAnimalFields(animalName);
}

void CTrackAnalyzeForm::ShowTrialMenu(CTrackRecord& trial, const QPoint& position) {
    if (!trial.Tested)
        return;
    QMenu menu(this);
    const QAction* remove = menu.addAction("删除轨迹");
    QAction* replay = menu.addAction("回放轨迹/播放录像");
    // The replay dialog reads the platform in its constructor. It also sets up the workspace's
    // detector and sends frames through it, which would disturb a source that is playing.
    replay->setEnabled(Work.CurrentPlatform && !Source->IsPlaying());

    const QAction* chosen = menu.exec(position);
    if (chosen == remove)
        OnDeleteTrack(trial);
    else if (chosen == replay)
        OnReplayTrack(trial);
}

void CTrackAnalyzeForm::OnAddTrack(const QString& animalName) {
    if (!Work.CurrentPlatform)
        return Notify("请先设置识别参数", "添加新轨迹");
    // The first trial of a new experiment starts the experiment, and only then are the channel
    // menus built. The signal goes out with true for this start and with false for each trial, so
    // a first trial sends both. Cancelling the name dialog afterwards leaves the experiment
    // started.
    if (Work.ExperimentMode == ExperimentOrigin::New && !Work.ExperimentStarted) {
        if (!StartExperiment(Work))
            return;
        Menus->BuildChannelMenus(*Work.CurrentPlatform);
        PrepareVideoDisplay();
        emit WM_TRACK_EVENT_ADDED(true);
    }

    // An animal "A-1" with two trials gets the proposal "A-1-3".
    const QString proposal = animalName + '-' + QString::number(Work.TrackStore.ListTrackNames(animalName).size() + 1);
    // Names are collected from the trials of all animals, because the store finds a record by the
    // trial's name alone.
    QStringList taken;
    for (const TrackEntry& trial : Work.TrackStore.GetTracks())
        taken << trial.Record->TrackName;
    CAddTrackDlg dialog(proposal, taken, this);
    if (!dialog.DoModal())
        return;
    Tree->AddTrialItem(RegisterTrial(Work, animalName, dialog.GetName()));
    emit WM_TRACK_EVENT_ADDED(false);
}

void CTrackAnalyzeForm::OnEditAnimalFields(const QString& animalName) {
    // Stays empty without a platform, and the dialog then gets no fields.
    std::span<const CAnimalField> fields;
    if (Work.CurrentPlatform)
        fields = Work.CurrentPlatform->GetFields();
    CEditAnimalFieldDlg dialog(*Work.ExperimentGroups.FindAnimalByName(animalName), fields, this);
    // The groups are stored at each edit that the dialog signals, not when it closes.
    connect(&dialog, &CEditAnimalFieldDlg::WM_ANIMAL_FIELD_EDITED, this,
            [this] { Work.StoreExperimentPart(ExperimentPart::Groups); });
    dialog.DoModal();
}

void CTrackAnalyzeForm::OnDeleteTrack(CTrackRecord& trial) {
    // Deletion is tried only after a yes, and if it fails, the tree and the display stay as they
    // are. Only the results go: the record is still used below, and its item stays in the tree.
    if (!Ask(QString("是否删除轨迹:%1").arg(trial.TrackName), "删除轨迹") || !Work.DeleteTrialResult(trial.TrackName))
        return;
    Tree->ShowTrialState(trial);
    OnTreeSelChanged();
    emit WM_TRACK_RESULTS_CHANGED(TrialChange::Deleted);
}

void CTrackAnalyzeForm::OnReplayTrack(CTrackRecord& trial) {
    CReplayTrackOrReTestRecordDlg dialog(Work, trial, this);
    // Brings the page behind the dialog up to date as soon as a re-test has replaced the results.
    // The refresh takes effect because a replay is offered only while the source is stopped.
    connect(&dialog, &CReplayTrackOrReTestRecordDlg::WM_TRACK_RESULTS_CHANGED, this, [this] {
        OnTreeSelChanged();
        emit WM_TRACK_RESULTS_CHANGED(TrialChange::Tested);
    });
    dialog.exec();
}

// Serves as the general refresh too: it runs after a stop, a deletion and a re-test, when the
// selection itself may not have changed.
void CTrackAnalyzeForm::OnTreeSelChanged() {
    if (Source->IsPlaying())
        return;
    // Cleared before the check, so that selecting a group, an animal or an untested trial leaves
    // no earlier trial's picture or rows behind.
    Display->ClearFrame();
    Behaviours->Clear();
    if (CTrackRecord* trial = Tree->GetSelectedTrial(); trial && trial->Tested && Work.CurrentPlatform) {
        ShowTrackPicture(*trial);
        ListTrackBehaviours(*trial);
    }
}

void CTrackAnalyzeForm::ShowTrackPicture(CTrackRecord& trial) {
    Display->ShowFrame(DrawStoredPath(Work, trial));
}

void CTrackAnalyzeForm::ListTrackBehaviours(CTrackRecord& trial) {
    const CEventLog log = ReadStoredEvents(Work, trial);
    for (const EventLogEntry& event : log.GetAll())
        Behaviours->AddBehaviourRow(trial.GetChannelName(), event);
}
