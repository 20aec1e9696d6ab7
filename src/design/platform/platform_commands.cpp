/*
 * Carries out the platform commands of the design page: it asks the user, then the store, and
 * changes the page last. New, load and delete end in ReplacePlatform, which closes the page, hands
 * the platform to the editor and shows it again if there is one. The open platform lives in the
 * workspace, where these steps and the editor share it.
 */
#include "design/platform/platform_commands.h"

#include "base/notice.h"
#include "design/dialogs/new_platform_dlg.h"
#include "design/dialogs/open_platform_dlg.h"
#include "workspace/workspace.h"

void PlatformCommands::OnNewPlatform() {
    if (!Locks.Allows(DesignCommand::NewPlatform) || !PromptSavePlatform())
        return;
    CNewPlatformDlg dialog(CNewPlatformDlg::Purpose::New, Work.PlatformStore.GetPlatformNames(), &Tree);
    if (!dialog.DoModal())
        return;
    auto platform = std::make_unique<CPlatform>();
    platform->SetName(dialog.GetName());
    ReplacePlatform(std::move(platform));
}

void PlatformCommands::OnLoadPlatform() {
    if (!Locks.Allows(DesignCommand::LoadPlatform) || !PromptSavePlatform())
        return;
    COpenPlatformDlg dialog(Work.PlatformStore.GetPlatformNames(), &Tree);
    if (!dialog.DoModal())
        return;
    // Loaded before anything is closed, so a load that yields null leaves the old platform open.
    std::unique_ptr<CPlatform> platform = Work.PlatformStore.LoadPlatform(dialog.GetName());
    if (!platform)
        return;
    ReplacePlatform(std::move(platform));
    Work.CurrentExperiment->SetPlatformName(dialog.GetName());
    Work.StoreExperimentPart(ExperimentPart::PlatformName);
}

void PlatformCommands::OnSavePlatform() {
    if (!Work.CurrentPlatform || !Work.CurrentPlatform->Validate())
        return;
    // Read before the save: afterwards the name is in the store, and a first save would be
    // reported as an update.
    const bool stored = IsStored();
    // A platform that is not in the store yet is offered even without marks, for instance a new
    // one that has only its name.
    if (stored && !Work.HasPlatformChanges())
        return;
    const QString question = stored ? "是否保存对平台:%1的修改?" : "是否保存平台:%1?";
    if (Ask(question.arg(Work.CurrentPlatform->GetName()), "保存平台") && Work.StorePlatform())
        Notify(stored ? "平台更新成功" : "平台保存成功", "保存平台", NoticeIcon::Information);
}

void PlatformCommands::OnSavePlatformAs() {
    if (!Work.CurrentPlatform || !Work.CurrentPlatform->Validate())
        return;
    CNewPlatformDlg dialog(CNewPlatformDlg::Purpose::SaveAs, Work.PlatformStore.GetPlatformNames(), &Tree);
    if (!dialog.DoModal() || !Work.StorePlatformAs(dialog.GetName()))
        return;
    Locks.ReleaseShapes();
    Display.SetLocked(Locks.AreShapesLocked());
    Tree.SetPlatformName(dialog.GetName());
    Notify("平台保存成功", "保存平台", NoticeIcon::Information);
}

void PlatformCommands::OnDeletePlatform() {
    if (!Work.CurrentPlatform || !Locks.Allows(DesignCommand::DeletePlatform))
        return;
    const QString name = Work.CurrentPlatform->GetName();
    if (!Ask(QString("是否从数据库中删除平台:%1?").arg(name), "删除平台") || !IsStored())
        return;
    if (Work.TrackStore.PlatformHasTracks(*Work.CurrentPlatform) &&
        !Ask(
            "该平台下已经保存了实验记录,删除平台, 其对应的实验记录也将删除,是否继续删除(删除前请备份数据库.mdb文件, 删除后请重启软件使其生效)? ",
            "删除平台"))
        return;
    if (!Work.PlatformStore.DeletePlatform(name))
        return;
    ReplacePlatform(nullptr);
    Notify("删除平台成功", "删除平台", NoticeIcon::Information);
}

// The experiment has already put its platform in the workspace, so the editor adopts it.
// SetPlatform would drop the change marks and mark the experiment as modified. The tree is not
// cleared here and has to be empty.
void PlatformCommands::OnExperimentLoaded() {
    if (!Work.CurrentPlatform)
        return;
    Editor.AdoptPlatform();
    ShowPlatform();
}

bool PlatformCommands::PromptSavePlatform() {
    if (!Work.CurrentPlatform || (IsStored() && !Work.HasPlatformChanges()))
        return true;
    // After No the marks stay: the next dialog may be cancelled, and the changes are then still there to be saved.
    const QString question = IsStored() ? "是否保存对平台%1的修改?" : "是否保存平台%1?";
    switch (AskOrCallOff(question.arg(Work.CurrentPlatform->GetName()), "平台")) {
    case Answer::Yes:
        return Work.StorePlatform();
    case Answer::No:
        return true;
    case Answer::CalledOff:
        break;
    }
    return false;
}

// Goes by the name alone and needs a current platform, so callers test for null first.
bool PlatformCommands::IsStored() const {
    return Work.PlatformStore.HasPlatformName(Work.CurrentPlatform->GetName());
}

// Closing comes first because clearing the tree can make a field hand in its text, and that edit
// must still find the old platform. SetPlatform then destroys the old platform and forgets such
// late marks.
void PlatformCommands::ReplacePlatform(std::unique_ptr<CPlatform> platform) {
    ClosePlatform();
    Editor.SetPlatform(std::move(platform));
    if (Work.CurrentPlatform)
        ShowPlatform();
}

void PlatformCommands::ClosePlatform() {
    Preview.StopVideo();
    Tree.Clear();
    Display.ClearRulers();
    Display.ClearZones();
}

void PlatformCommands::ShowPlatform() {
    const CPlatform& platform = *Work.CurrentPlatform;
    // The lock is restored before AreShapesLocked is read, so that the display gets the state for
    // this platform.
    Locks.RestoreLock();
    Display.SetPlatform(platform);
    Display.SetLocked(Locks.AreShapesLocked());

    const SourceChoice source{.Kind = platform.VideoSourceType, .Path = platform.GetVideoFilePath()};
    Preview.Open(source);
    Tree.BuildSettingsTree(Work.CameraManager.ListCameraNames(), source);
}
