#pragma once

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

    /// Logs a user in and shows the main window. False when the run ends without one.
    bool InitInstance();
    /// After an exception halted the run (CRavenfoldApplication): ends and stores the running tests, and queues the
    /// message that says so. Returns the exit status.
    int EndAfterFailure(CRavenfoldApplication& application);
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
};
