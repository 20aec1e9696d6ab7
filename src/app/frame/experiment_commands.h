#pragma once

#include <optional>

#include <QString>

class CProgStatusBar;
class QWidget;
class Workspace;

/// What a save is to write, once the operator has answered its questions and chosen its file.
struct SavePlan {
    enum class Kind {
        Nothing,  ///< Nothing changed, or the operator declined the save.
        Row,      ///< Only the experiment's row, for edits that failed to be written at once.
        File,     ///< The platform, the trials, the row and the file at Path.
    };
    Kind What = Kind::Nothing;
    QString Path;
};

/// Open and Save with their questions and file dialogs.
class ExperimentCommands {
public:
    ExperimentCommands(Workspace& workspace, QWidget& dialogParent, CProgStatusBar& statusBar)
        : Shared(workspace), DialogParent(dialogParent), StatusBar(statusBar) {}

    /// Whether an experiment was opened.
    bool Open();
    /// False when the save was refused, failed or called off at its question or its file dialog. A save that the
    /// operator declines, or that has nothing to do, is no reason to keep the program open and gives true.
    bool OnSaveExperiment();

    // Quitting asks everything first and ends the running tests only then, so that a quit that is called off leaves
    // them running. Their trials are then saved with the rest.

    /// Asks the save's questions and, at the first save, for its file; nothing when the save is refused or called
    /// off. Running tests count as changes, since their trials are stored when they end.
    std::optional<SavePlan> PlanSave();
    /// False, after saying so, when the save failed.
    bool Save(const SavePlan& plan);
    /// The quit goes ahead. An experiment whose row alone was saved, with nothing changed since, is then not told of
    /// at the next login as one that was not saved.
    void OnQuit();

private:
    /// Writes the experiment's row alone, and says so when it cannot.
    bool SaveRow();

    Workspace& Shared;
    QWidget& DialogParent;
    CProgStatusBar& StatusBar;
    /// A save of this run wrote the experiment's row alone; whatever changed after it shows in the experiment's flags.
    bool RowSaved = false;
};
