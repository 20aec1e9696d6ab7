#include "app/ravenfold_app.h"

#include <cstdio>
#include <exception>

#include <QScreen>

#include "app/failure_ending.h"
#include "app/frame/main_frame.h"
#include "app/login/log_up_dlg.h"
#include "app/ravenfold_application.h"
#include "persistence/setup/program_folder.h"
#include "workspace/user_recordings.h"
#include "workspace/workspace.h"

CRavenfoldApp::CRavenfoldApp(QString programFolder) : ProgramFolder(std::move(programFolder)) {}

CRavenfoldApp::~CRavenfoldApp() = default;

bool CRavenfoldApp::InitInstance() {
    if (const QString& refusal = Instance.emplace(ProgramFolder).GetRefusal(); !refusal.isEmpty()) {
        Notify(refusal);
        StartStatus = kRefusedStatus;
        return false;
    }
    if (!LogIn())
        return false;
    CheckTempExperimentFile();
    if (const auto notice = TellRecordingCheck(CheckUserRecordings(Shared->DbConnection, Shared->UserDataFolder),
                                               Shared->UserDataFolder))
        Notify(*notice, "录像");
    Notices.WaitUntilRead();

    MainFrame = std::make_unique<CMainFrame>(*Shared, ProgramFolder);
    // For a display without a window manager, where nothing maximises it.
    MainFrame->resize(MainFrame->screen()->availableSize());
    MainFrame->showMaximized();
    // Nothing else gives it the keyboard without a window manager, once the notices before it are gone.
    MainFrame->activateWindow();
    return true;
}

bool CRavenfoldApp::LogIn() {
    QString refusal;
    const QString password = ReadDatabasePassword(ProgramFolder, &refusal);
    if (!refusal.isEmpty()) {
        Notify("无法读取程序的设置:" + refusal);
        StartStatus = kRefusedStatus;
        return false;
    }
    CLogUpDlg login(ProgramFolder, password);
    Notices.WaitUntilRead();
    if (login.exec() != QDialog::Accepted) {
        if (!login.CouldReadAccounts())
            StartStatus = kRefusedStatus;
        return false;
    }
    Shared = std::make_unique<Workspace>(login.GetUserName(), login.GetDatabasePath(), password);
    // It opened at the login, and has been told why it no longer does.
    if (!Shared->DbConnection.IsOpen()) {
        Shared.reset();
        StartStatus = kRefusedStatus;
        return false;
    }
    return true;
}

void CRavenfoldApp::CheckTempExperimentFile() const {
    if (Shared->HasRecoveryMarker())
        Notify(
            "提示:上次试验由于未知原因未正确保存,临时文件temp.ravenfold中保存了该试验信息,您可以加载它以继续上次未完成的试验");
    else if (const QString refusal = Shared->GetMarkerRefusal(); !refusal.isEmpty())
        // It may be the only way to an experiment that was not saved, which New would then cut off.
        Notify("提示:临时文件temp.ravenfold无法读取:" + refusal +
               "。它可能指向上次未正确保存的试验,请在新建实验之前检查该文件,修好后可用“打开实验”加载它");
}

void CRavenfoldApp::EndAfterFailure(CRavenfoldApplication& application) {
    ::EndAfterFailure(application, MainFrame.get());
    ExitAfterFailure(Notices);
}

void CRavenfoldApp::ExitInstance() {
    Notices.WaitUntilRead();
    MainFrame.reset();
    Shared.reset();
}

int RunRavenfold(CRavenfoldApplication& application, const QString& programFolder) {
    CRavenfoldApp theApp(programFolder);
    try {
        const int exitCode = theApp.InitInstance() ? application.Run() : theApp.GetStartStatus();
        if (application.HasFailed())
            theApp.EndAfterFailure(application);
        theApp.ExitInstance();
        // Also after an exception while the last messages were read.
        return application.HasFailed() ? CRavenfoldApplication::kFailureStatus : exitCode;
    } catch (const std::exception& error) {
        // Outside every event handler, say while the last message waits to be read. The ending has run, or there
        // was nothing to end; what is left of the teardown goes with theApp.
        std::fprintf(stderr, "exception outside the event loop: %s\n", error.what());
    } catch (...) {
        std::fputs("exception outside the event loop\n", stderr);
    }
    return CRavenfoldApplication::kFailureStatus;
}
