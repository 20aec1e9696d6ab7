#pragma once

class CProgStatusBar;
class QWidget;
class Workspace;

/// Open and Save with their questions and file dialogs.
class ExperimentCommands {
public:
    ExperimentCommands(Workspace& workspace, QWidget& dialogParent, CProgStatusBar& statusBar)
        : Shared(workspace), DialogParent(dialogParent), StatusBar(statusBar) {}

    /// Whether an experiment was opened.
    bool Open();
    /// False when the save was refused, failed or called off at its question. A save that the operator declines, or
    /// that has nothing to do, is no reason to keep the program open and gives true.
    bool OnSaveExperiment();

private:
    /// Writes the experiment's row alone, and says so when it cannot.
    bool SaveRow();

    Workspace& Shared;
    QWidget& DialogParent;
    CProgStatusBar& StatusBar;
};
