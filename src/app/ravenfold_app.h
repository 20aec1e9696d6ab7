#pragma once

#include <cstdlib>
#include <memory>
#include <optional>

#include "app/single_instance.h"
#include "controls/dialogs/message_box_sink.h"

class CMainFrame;
class CRavenfoldApplication;
class Workspace;

/// One run of the program, from the login to the closing of the main window.
class CRavenfoldApp {
public:
    /// The folder holds the shared database, the settings and the users' data.
    explicit CRavenfoldApp(QString programFolder);
    ~CRavenfoldApp();

    /// The exit status of a start that the program refuses: another copy runs, or the lock file or the settings
    /// cannot be used, or the accounts cannot be read. A login that the operator closes otherwise ends the run with
    /// EXIT_SUCCESS.
    static constexpr int kRefusedStatus = EXIT_FAILURE;

    /// Logs a user in and shows the main window. False when the run ends without one; GetStartStatus then says how.
    bool InitInstance();
    int GetStartStatus() const { return StartStatus; }
    /// After an exception halted the run (CRavenfoldApplication): ends and stores the running tests, lets the message
    /// that says so be read, and ends the process with the failure's status (ExitAfterFailure).
    [[noreturn]] void EndAfterFailure(CRavenfoldApplication& application);
    /// Lets the last notices be read, then takes the window down before the objects that it works on.
    void ExitInstance();

private:
    bool LogIn();
    void CheckTempExperimentFile() const;

    QString ProgramFolder;
    MessageBoxSink Notices;
    std::optional<SingleInstance> Instance;
    std::unique_ptr<Workspace> Shared;
    std::unique_ptr<CMainFrame> MainFrame;
    int StartStatus = EXIT_SUCCESS;
};

/// The whole run of the program on its folder: the start-up, the main loop, the ending after a failure and the
/// teardown. Returns the program's exit status.
int RunRavenfold(CRavenfoldApplication& application, const QString& programFolder);
