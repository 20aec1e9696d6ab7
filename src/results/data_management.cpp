/*
 * Builds the results page and decides when its grid is read anew. New rows pass through
 * ShowTrials, which keeps them with their kind and has UpdateGrid lay them out under the applied
 * choice and the current platform. While tests run, OnTrialsChanged only notes what the grid
 * lacks, and OnTestsEnded catches up. The page's four commands turn the operator away during that
 * time. Ticks in the index tree count only once the apply command has copied them into
 * AppliedChoice.
 */
#include "results/data_management.h"

#include <algorithm>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSet>

#include "base/notice.h"
#include "controls/color_group_box.h"
#include "controls/look/look.h"
#include "controls/look/page_parts.h"
#include "results/index_choice_tree.h"
#include "results/list_option_dlg.h"
#include "results/results_grid.h"
#include "results/table/xls_export.h"
#include "workspace/workspace.h"

namespace {

constexpr QColor kPageColor(218, 226, 249);
constexpr int kSideStripWidth = 75;
/// Percent of the width beside the strip. With the strip, the commands take about 27 % of the page.
constexpr int kCommandsShare = 23;
// In pixels, for margins and spacing alike.
constexpr int kGap = 3;

constexpr auto kRefreshCaption = "刷新指标";
constexpr QColor kNoticeColor(200, 0, 0);

/// A framed column under a large title.
CColorGroupBox* MakeSection(const QString& title, const QString& name) {
    // The name is the stem of the object names: "commands" gives "commandsBox" and
    // "commandsTitle".
    CColorGroupBox* section = MakeHeavyFrame(name + "Box");
    QLabel* label = MakeLabel(title, name + "Title");
    label->setFont(TitleFont());
    // Callers add their rows through section->layout(), below the title.
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(kGap, kGap, kGap, kGap);
    layout->addWidget(label);
    return section;
}

/// Lets a click on the words beside a command's picture run the command, as a click on the picture does.
class WordsOfCommand : public QObject {
public:
    // The label is the parent and so deletes the filter. The button is only referred to and has to
    // live as long as the words can be clicked; MakeCommand puts both into one widget.
    WordsOfCommand(QLabel& words, QAbstractButton& button) : QObject(&words), Words(words), Button(button) {
        words.installEventFilter(this);
    }

private:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto& release = static_cast<const QMouseEvent&>(*event);
        // The label receives the release of a press that began on it wherever the mouse is by
        // then, so dragging off the words cancels the command, as it does on a button.
        if (release.button() != Qt::LeftButton || !Words.rect().contains(release.position().toPoint()))
            return false;
        // Going through the button keeps one path to the handler, and a disabled button ignores
        // the call.
        Button.click();
        return true;
    }

    QLabel& Words;
    QAbstractButton& Button;
};

QWidget* MakeCommand(Picture picture, const QString& text, const QString& name, std::function<void()> handler) {
    QToolButton* button = MakePictureButton(picture, text, name + "Button");
    // With the button as context, the connection ends when the button does.
    QObject::connect(button, &QToolButton::clicked, button, std::move(handler));
    QLabel* words = MakeLabel(text, name + "Label");
    new WordsOfCommand(*words, *button);
    auto* command = new QWidget;
    command->setObjectName(name + "Command");
    auto* layout = new QHBoxLayout(command);
    layout->setContentsMargins(kGap, 0, 0, 0);
    layout->addWidget(button);
    // The words take no more room than they need: a click beside them is none on them.
    layout->addWidget(words);
    layout->addStretch(1);
    return command;
}

}  // namespace

// Reads no trials: the grid stays without rows until the first rebuild. The tree, the grid and the
// notice are made without a parent and get one when LayoutControls places them.
CDataManagement::CDataManagement(Workspace& workspace, const QTreeWidget& trialTree, QWidget* parent)
    : QWidget(parent),
      Work(workspace),
      TrialTree(trialTree),
      IndexTree(new IndexChoiceTree),
      Grid(new ResultsGrid),
      BehindNotice(MakeLabel({}, "behindNotice")) {
    setObjectName("resultsPage");
    FillBackground(this, kPageColor);
    LayoutControls();
}

void CDataManagement::LayoutControls() {
    CColorGroupBox* commands = MakeSection("操作", "commands");
    for (QWidget* command :
         {MakeCommand(Picture::Refresh, "刷新实验结果", "refresh", [this] { OnRefreshResults(); }),
          MakeCommand(Picture::TrialFilter, "轨迹显示选项", "trialFilter", [this] { OnTrackDisplayOptions(); }),
          MakeCommand(Picture::Export, "导出数据至表格", "export", [this] { OnExportXls(); })})
        commands->layout()->addWidget(command);

    CColorGroupBox* settings = MakeSection("设置", "indexSettings");
    settings->layout()->addWidget(
        MakeCommand(Picture::ApplyIndices, "请选择你需要的指标项", "applyIndices", [this] { OnApplyIndexChoice(); }));
    settings->layout()->addWidget(IndexTree);

    auto* sections = new QVBoxLayout;
    sections->addWidget(commands);
    sections->addWidget(settings, 1);

    auto* body = new QHBoxLayout;
    body->setSpacing(kGap);
    // A stretch factor: 23 here against 100 - 23 = 77 for the results.
    body->addLayout(sections, kCommandsShare);
    body->addWidget(MakeSeparator(Qt::Vertical, "separator"));
    auto* results = new QVBoxLayout;
    results->setSpacing(kGap);
    QPalette warning = BehindNotice->palette();
    warning.setColor(QPalette::WindowText, kNoticeColor);
    BehindNotice->setPalette(warning);
    BehindNotice->hide();
    results->addWidget(BehindNotice);
    results->addWidget(Grid, 1);
    body->addLayout(results, 100 - kCommandsShare);

    auto* content = new QVBoxLayout;
    content->addWidget(MakeTitleBar("实验数据", "titleBar"));
    content->addLayout(body);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(1, 1, 1, 1);
    page->setSpacing(1);
    page->addWidget(MakeSideStrip(kSideStripWidth, "sideStrip"));
    page->addLayout(content);
}

void CDataManagement::showEvent(QShowEvent* event) {
    // Nobody announces a new trigger, tracking mode, experiment name or attribute value.
    UpdateGrid();
    QWidget::showEvent(event);
}

void CDataManagement::OnRebuild() {
    // Replaces whatever was shown, so a filter from OnTrackDisplayOptions and the rows of time
    // segments are gone afterwards.
    ShowTrials(ReadWholeTrials(Work), RowKind::WholeTrial);
}

// Any change other than Tested counts as a deletion. The flags only gather: two ended tests and
// one deletion during a run cost a single rebuild in OnTestsEnded.
void CDataManagement::OnTrialsChanged(TrialChange change) {
    // A test's end must not hold up the frames of those that still run, and several arenas can end in one frame.
    if (!Work.AnalysisRunning)
        return OnRebuild();
    (change == TrialChange::Tested ? LacksEndedTests : ShowsDeletedTrials) = true;
    ShowBehindNotice();
}

void CDataManagement::ShowBehindNotice() {
    QStringList lacks;
    if (LacksEndedTests)
        lacks << "已结束的测试尚未列入表格";
    if (ShowsDeletedTrials)
        lacks << "已删除的轨迹仍在表格中";
    QStringList notices;
    if (!lacks.isEmpty())
        notices << "测试进行中:" + lacks.join(',') + ",全部测试结束后表格自动更新";
    // Counted among the shown trials only, and told only for time segments: with 3 of 10 outdated
    // the notice says 3.
    const auto outdated = std::ranges::count_if(ShownTrials, &TrialResult::Outdated);
    if (ShownKind == RowKind::TimeSegment && outdated > 0)
        notices
            << QString("有%1个测试保存的指标不是按平台现在的设置计算的,刷新指标后才显示它们的分段指标").arg(outdated);
    BehindNotice->setText(notices.join('\n'));
    BehindNotice->setVisible(!notices.isEmpty());
}

void CDataManagement::OnTestsEnded() {
    // Without a noted change the grid is left alone, and with it a filter or the rows of time
    // segments.
    if (LacksEndedTests || ShowsDeletedTrials)
        OnRebuild();
}

void CDataManagement::OnSegmentsChanged() {
    if (Work.CurrentPlatform && !Work.CurrentPlatform->GetTimeSegments().empty())
        ShowTrials(AnalyseTimeSegments(Work, ShowProgress()), RowKind::TimeSegment);
    else
        OnRebuild();
}

void CDataManagement::OnRefreshResults() {
    // Frames keep coming while the question waits, so the second check is not the same as the first.
    if (RefuseWhileRunning() || !Ask("是否刷新指标?", kRefreshCaption, NoticeIcon::Warning) || RefuseWhileRunning())
        return;
    if (!RecomputeTrials(Work, ShowProgress()))
        Notify("实验平台未能保存,指标未刷新,请按提示修改平台后重新刷新", kRefreshCaption);
    // Also after a failure, so that the grid shows what is stored by now.
    OnRebuild();
}

void CDataManagement::OnApplyIndexChoice() {
    if (RefuseWhileRunning())
        return;
    // Has to come before OnSegmentsChanged, which ends in UpdateGrid and takes its columns from
    // AppliedChoice. As that reads the trials again, a filter is dropped.
    AppliedChoice = IndexTree->GetChoice();
    OnSegmentsChanged();
}

void CDataManagement::OnTrackDisplayOptions() {
    if (RefuseWhileRunning())
        return;
    CListOptionDlg dialog(TrialTree, this);
    if (!dialog.DoModal())
        return;
    const QStringList names = dialog.GetChosenTrackNames();
    const QSet<QString> chosen(names.begin(), names.end());
    // Filters a fresh reading, not the rows on show; a second choice can therefore bring back
    // trials that the first left out. The choice is not kept, so the next rebuild shows all
    // trials.
    std::vector<TrialResult> trials = ReadWholeTrials(Work);
    std::erase_if(trials, [&](const TrialResult& trial) { return !chosen.contains(trial.TrackName); });
    ShowTrials(std::move(trials), RowKind::WholeTrial);
}

void CDataManagement::OnExportXls() {
    // The trials of the running tests are stored as they end, and the grid takes them only after the last one. No
    // test starts or ends while the file dialog is open: tests start by command, and none runs.
    if (Work.AnalysisRunning)
        return Notify("正在采集分析数据,此时不能导出表格,请在全部测试结束后导出", "导出指标");
    // Taken before the dialog opens, so the file gets the cells as they were when the command was
    // given.
    const std::vector<QStringList> cells = Grid->GetUsedCells();
    QFileDialog dialog(this, "请选择导出表格文件路径", Work.UserDataFolder, "excel file(*.xls)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("xls");
    if (dialog.exec() == QDialog::Accepted)
        ExportGridToXls(cells, dialog.selectedFiles().constFirst());
}

bool CDataManagement::RefuseWhileRunning() const {
    if (Work.AnalysisRunning)
        Notify("正在采集分析数据,此时不能刷新指标", kRefreshCaption);
    return Work.AnalysisRunning;
}

Progress CDataManagement::ShowProgress() {
    // The function refers to the page and must not be called after the page is gone.
    return [this](int percent) { emit WM_SET_PROGRESS(percent); };
}

void CDataManagement::ShowTrials(std::vector<TrialResult> trials, RowKind kind) {
    // The rows are about to be current, so the flags fall first. The flags, rows and kind must all
    // be set before the two calls below, which read them.
    LacksEndedTests = ShowsDeletedTrials = false;
    ShownTrials = std::move(trials);
    ShownKind = kind;
    ShowBehindNotice();
    UpdateGrid();
}

void CDataManagement::UpdateGrid() {
    // Lets the page be drawn when no platform is open; it has to outlive the reference and the
    // table made from it.
    const CPlatform noPlatform;
    const CPlatform& platform = Work.CurrentPlatform ? *Work.CurrentPlatform : noPlatform;
    IndexTree->SetZones(platform.GetZoneNames(), AppliedChoice);

    // The experiment is touched only when there are rows, so an empty page needs none to be open.
    ResultTable table(platform, AppliedChoice, ShownKind);
    if (!ShownTrials.empty())
        table.FillRows(ShownTrials, Work.CurrentExperiment->name, Work.ExperimentGroups);
    Grid->BuildGrid(table);
}
