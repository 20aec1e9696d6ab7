#include "design/platform/expr_platform.h"

#include "base/notice.h"
#include "base/own_files.h"
#include "controls/kept_splitter.h"
#include "controls/look/page_parts.h"
#include "design/panels/event_setting_dlg.h"
#include "design/panels/setting_edit.h"
#include "design/panels/track_param_dlg.h"
#include "design/platform/video_area.h"
#include "design/platform/zone_tools.h"
#include "persistence/formats/ini_file.h"
#include "workspace/workspace.h"

namespace {

// In percent of the page, until the operator moves the splitters.
constexpr int kLeftColumnShare = 30;
constexpr int kTreeShare = 40;
/// Where the operator's division of the page is kept, in the user's folder.
constexpr auto kViewSettings = "/View.ini";
constexpr std::string_view kViewSection = "PlatformPage";

/// A splitter that starts with the division of the user's last run, as `kept` holds it, or with `percent` for the first
/// pane. The division is kept in `settings` only while that is the program's own file (or nothing): another file at its
/// name is never replaced.
KeptSplitter* MakeKeptSplitter(Qt::Orientation orientation, const QString& settings, const CIniFile& kept,
                               std::string_view key, int percent) {
    const int share = kept.GetInt(kViewSection, key, percent * KeptSplitter::kWhole / 100);
    return new KeptSplitter(orientation, share, [settings, key = std::string(key)](int chosen) {
        // Only this key changes: the file may hold others.
        CIniFile file;
        if (!file.SetFile(settings, kMaxSettingsBytes) && KindAt(settings) != PathKind::Nothing)
            return;
        file.WriteInt(kViewSection, key, chosen);
        file.Save(settings);
    });
}

/// Stacks the widgets in a box that takes its share of the page whatever they would like.
QWidget* MakeColumn(std::initializer_list<QWidget*> widgets) {
    auto* column = new QWidget;
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->setStretch(layout->count() - 1, 1);
    return column;
}

}  // namespace

CExprPlatform::CExprPlatform(Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      Editor(workspace),
      Locks(workspace),
      Panels(new PanelArea),
      Tree(new SettingsTree(Editor, *Panels)),
      Video(new VideoArea),
      Preview(workspace, Video->GetDisplay()),
      Tools(new ZoneTools(Editor, Locks, Preview, *Tree, Video->GetDisplay())),
      Commands(workspace, Editor, Locks, Preview, *Tree, Video->GetDisplay()),
      Menus(Editor, Locks, *Tree, Video->GetDisplay()) {
    setObjectName("platformPage");
    LayoutControls(workspace.UserDataFolder);

    connect(&Editor, &PlatformEditor::WM_INDEX_NAMES_CHANGED, this, &CExprPlatform::WM_INDEX_NAMES_CHANGED);
    connect(&Editor, &PlatformEditor::WM_TIME_SEGMENTS_CHANGED, this, &CExprPlatform::WM_TIME_SEGMENTS_CHANGED);
    connect(&Editor, &PlatformEditor::WM_SHAPES_CHANGED, this, &CExprPlatform::WM_SHAPES_CHANGED);
    connect(&Editor, &PlatformEditor::WM_ATTRIBUTE_FIELDS_CHANGED, this, &CExprPlatform::WM_ATTRIBUTE_FIELDS_CHANGED);
    connect(&Editor, &PlatformEditor::TrialBasisChanged, this,
            [this](TrialBasis basis) { Locks.OnTrialBasisChanged(basis); });

    connect(Tree, &SettingsTree::WM_VIDEO_SOURCE_CHOSEN, this, &CExprPlatform::OnVideoSourceChosen);
    connect(Tree, &SettingsTree::WM_CAPTURE_BACKGROUND, this, &CExprPlatform::CaptureBackground);
    // A test may have ended, or a trial been stored, while the page was shown; a page may be chosen by the keyboard.
    connect(Tree, &SettingsTree::PageShown, this, &CExprPlatform::ApplyLocks);
    connect(&Menus, &TreeCommands::SaveAsChosen, &Commands, &PlatformCommands::OnSavePlatformAs);
    connect(Video, &VideoArea::DisplayResized, Tools, &ZoneTools::FollowTree);
}

void CExprPlatform::LayoutControls(const QString& userFolder) {
    const QString settings = userFolder + kViewSettings;
    CIniFile kept;
    if (QString refusal; !kept.SetFile(settings, kMaxSettingsBytes, &refusal) && KindAt(settings) != PathKind::Nothing)
        Notify(refusal + ";本程序不会改动它,在它移走之前页面的划分不会保存");
    KeptSplitter* left = MakeKeptSplitter(Qt::Vertical, settings, kept, "TreeShare", kTreeShare);
    left->setObjectName("treeSplitter");
    left->addWidget(MakeColumn({MakeTitleBar("实验平台", "platformTitle"), MakePlatformButtons(), Tree}));
    left->addWidget(MakeColumn({MakeTitleBar("设置", "settingsTitle"), Panels}));

    KeptSplitter* columns = MakeKeptSplitter(Qt::Horizontal, settings, kept, "LeftColumnShare", kLeftColumnShare);
    columns->setObjectName("columnSplitter");
    columns->addWidget(left);
    columns->addWidget(MakeColumn({MakeTitleBar("视频", "videoTitle"), Tools, Video}));

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(1, 1, 1, 1);
    page->addWidget(columns);
}

QWidget* CExprPlatform::MakePlatformButtons() {
    const auto make = [this](Picture picture, const QString& toolTip, const QString& name,
                             void (PlatformCommands::*command)()) {
        QToolButton* button = MakePictureButton(picture, toolTip, name);
        connect(button, &QToolButton::clicked, this, [this, command] {
            // The buttons take no focus, and a field hands in its text only when it loses that.
            Tree->setFocus();
            (Commands.*command)();
        });
        return button;
    };
    return MakeToolRow(
        {make(Picture::LoadPlatform, "加载平台", "loadPlatformButton", &PlatformCommands::OnLoadPlatform),
         make(Picture::SavePlatform, "保存平台", "savePlatformButton", &PlatformCommands::OnSavePlatform),
         make(Picture::NewPlatform, "新建平台", "newPlatformButton", &PlatformCommands::OnNewPlatform),
         make(Picture::DeletePlatform, "删除平台", "deletePlatformButton", &PlatformCommands::OnDeletePlatform)},
        "platformToolRow");
}

void CExprPlatform::OnExperimentLoaded() {
    Commands.OnExperimentLoaded();
}

void CExprPlatform::OnTrackEventAdded() {
    Locks.RestoreLock();
    ApplyLocks();
}

void CExprPlatform::OnPageSelected(Page page) {
    Preview.SetShown(page == Page::Platform);
    if (page == Page::Platform)
        ApplyLocks();
}

void CExprPlatform::OnVideoSourceChosen(const SourceChoice& source) {
    if (!Locks.Allows(DesignCommand::ChooseSource) || !Preview.Replace(source))
        return;
    Editor.SetSource(source);
    Tree->ShowSource(source);
}

void CExprPlatform::CaptureBackground(const ChannelHandle& channel) {
    if (const cv::Mat frame = Preview.TakePlainFrame(); !frame.empty())
        Editor.SetBackground(*channel, frame);
}

void CExprPlatform::ApplyLocks() {
    Video->GetDisplay().SetLocked(Locks.AreShapesLocked());
    for (CEventSettingDlg* keys : Panels->findChildren<CEventSettingDlg*>())
        keys->setEnabled(!Locks.AreKeysLocked());
    // Another method in the middle of a test would lose the animal in every arena at once.
    if (auto* detection = Panels->findChild<CTrackParamDlg*>())
        detection->setEnabled(!Locks.AreTestsRunning());
    // A half-typed value would reach a running test, and, on a platform with trials, the notice that the change
    // asks for would take the keyboard away in the middle of the number.
    for (SettingEdit* field : Panels->findChildren<SettingEdit*>())
        field->SetSendsWhileTyping(!Locks.AreTestsRunning() && !Locks.HasTrials());
    // Also drops a shape that was begun before the lock.
    Tools->FollowTree();
}
