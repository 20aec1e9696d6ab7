/*
 * Puts the file dialogs, questions, progress bar and failure messages around the workspace's calls
 * that open and store an experiment. Saving has two halves: PlanSave asks and decides without
 * writing anything, and Save carries out the plan it returned, so that a caller can do work of its
 * own between them. An empty optional tells the caller to stop, whereas a plan of kind Nothing
 * lets it go on as after a successful save. RowSaved carries the outcome of SaveRow over to
 * OnQuit, which therefore has to come after the save.
 */
#include "app/frame/experiment_commands.h"

#include <QDir>
#include <QFileDialog>

#include "app/frame/prog_status_bar.h"
#include "base/notice.h"
#include "workspace/workspace.h"

namespace {

constexpr auto kOpenCaption = "打开实验";
constexpr auto kSaveCaption = "保存实验";
constexpr auto kNotSaved = "实验未能保存,请检查磁盘空间和保存位置后重新保存";

/// Empty when the operator cancels.
QString ChooseExperimentFile(QWidget& parent, const QString& title, const QString& start,
                             QFileDialog::AcceptMode mode) {
    QFileDialog dialog(&parent, title, start, "Ravenfold File(*.ravenfold)");
    dialog.setAcceptMode(mode);
    // ExistingFile makes the dialog refuse a name that does not exist; saving needs AnyFile, since
    // the file is usually yet to be made.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // A name typed without a suffix gets this one: "maze" comes back as "maze.ravenfold".
    dialog.setDefaultSuffix("ravenfold");
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

/// What the operator is told when the file does not open. Only a missing row may mean lost data.
QString RefusalOf(OpenResult result, const QString& path, const QString& why) {
    const QString file = QDir::toNativeSeparators(path);
    switch (result) {
    case OpenResult::Opened:
        break;
    case OpenResult::UnreadableFile:
        // The reason, when there is one, names the file.
        return "打开实验失败,此文件不能作为实验打开:" + (why.isEmpty() ? file : why);
    case OpenResult::OtherUser:
        return "打开实验失败,此文件属于其他用户的实验,请以该用户登录后打开:" + file;
    case OpenResult::ExperimentLost:
        return "打开实验失败,实验数据可能已经丢失";
    case OpenResult::OtherExperiment:
        return "打开实验失败,此文件属于另一个数据库中的实验:" + file;
    }
    // An empty text means there is nothing to refuse, and Open tests for just that. A result
    // without a case above would also end here and go unreported.
    return {};
}

/// Shows the progress bar around one step of work.
template <class Work>
auto WithProgress(CProgStatusBar& statusBar, Work work) {
    // The work reports no progress of its own here, so the bar jumps from 10 to 100 and is then
    // cleared. The work must return a value, which is held until the bar is done.
    constexpr int kBegun = 10, kDone = 100;
    statusBar.SetProgress(kBegun);
    const auto result = work();
    statusBar.SetProgress(kDone);
    statusBar.SetProgress(0);
    return result;
}

}  // namespace

bool ExperimentCommands::Open() {
    const QString path =
        ChooseExperimentFile(DialogParent, kOpenCaption, Shared.UserDataFolder, QFileDialog::AcceptOpen);
    if (path.isEmpty())
        return false;
    QString why;
    const OpenResult result = WithProgress(StatusBar, [&] { return Shared.OpenExperiment(path, &why); });
    if (const QString refusal = RefusalOf(result, path, why); !refusal.isEmpty())
        Notify(refusal, kOpenCaption);
    return result == OpenResult::Opened;
}

bool ExperimentCommands::OnSaveExperiment() {
    const std::optional<SavePlan> plan = PlanSave();
    return plan && Save(*plan);
}

std::optional<SavePlan> ExperimentCommands::PlanSave() {
    if (!Shared.ExperimentModifiedFlags && !Shared.AnalysisRunning)
        return SavePlan{};
    // Decides how much is asked: a later save already has its platform and its path, so the checks
    // for the platform and the file dialog apply to the first one only.
    const bool firstSave = !Shared.ExperimentFile->IsSaved();
    // Edits that failed to be written at once need no file, and so neither a name nor a platform: they go where they
    // would have gone, into the experiment's row, which the marker names.
    if (firstSave && !Shared.CurrentPlatform && Shared.ExperimentModifiedFlags == ExperimentChange::Design) {
        const Answer answer = AskOrCallOff("是否保存当前实验?", kSaveCaption);
        if (answer == Answer::CalledOff)
            return std::nullopt;
        // Declining still yields a plan, so a quit goes on; calling off yields none and stops it.
        return SavePlan{answer == Answer::Yes ? SavePlan::Kind::Row : SavePlan::Kind::Nothing};
    }
    // Checked only after the branch for the row alone, which has to work for an experiment that
    // still lacks a name.
    if (Shared.CurrentExperiment->name.isEmpty()) {
        Notify("请填写实验名称!");
        return std::nullopt;
    }
    if (firstSave && !Shared.CurrentPlatform) {
        Notify("请继续完成实验平台设置,再保存实验!");
        return std::nullopt;
    }
    const Answer answer = AskOrCallOff(firstSave ? "是否保存当前实验?" : "是否保存对当前实验的修改?", kSaveCaption);
    if (answer == Answer::No)
        return SavePlan{};
    if (answer == Answer::CalledOff)
        return std::nullopt;

    // For a later save this path is final; for the first it is merely what the dialog proposes,
    // and cancelling the dialog leaves it empty.
    SavePlan plan{SavePlan::Kind::File, Shared.GetDefaultExperimentPath()};
    if (firstSave)
        plan.Path = ChooseExperimentFile(DialogParent, "请选择实验结果保存路径", plan.Path, QFileDialog::AcceptSave);
    if (plan.Path.isEmpty())
        return std::nullopt;
    return plan;
}

bool ExperimentCommands::Save(const SavePlan& plan) {
    if (plan.What == SavePlan::Kind::Nothing)
        return true;
    if (plan.What == SavePlan::Kind::Row)
        return SaveRow();
    QString why;
    const bool saved = WithProgress(StatusBar, [&] { return Shared.SaveExperiment(plan.Path, &why); });
    if (saved)
        return true;
    // Validate has told the operator what is wrong with it.
    if (Shared.CurrentPlatform && !Shared.CurrentPlatform->FindFault().isEmpty())
        Notify("实验平台未能保存,请按提示修改平台后重新保存实验", kSaveCaption);
    else
        Notify(kNotSaved + (why.isEmpty() ? QString() : "。" + why), kSaveCaption);
    return false;
}

bool ExperimentCommands::SaveRow() {
    const bool saved = WithProgress(StatusBar, [&] { return Shared.StoreExperimentRow(); });
    if (!saved)
        Notify(kNotSaved, kSaveCaption);
    // Once set it stays set, even when a later attempt fails, because the earlier row is still
    // written.
    RowSaved = RowSaved || saved;
    return saved;
}

void ExperimentCommands::OnQuit() {
    if (RowSaved && !Shared.ExperimentModifiedFlags && !Shared.AnalysisRunning)
        Shared.MarkExperimentStored();
}
