#pragma once

#include <QWidget>

#include "workspace/messages.h"

class GroupGrid;
class QLineEdit;
class QPlainTextEdit;
class Workspace;

/// The page "实验设计": the experiment's name, description and groups. Every edit is stored at once.
class CNewExprForm : public QWidget {
    Q_OBJECT

public:
    explicit CNewExprForm(Workspace& workspace, QWidget* parent = nullptr);

    void OnExperimentLoaded();
    /// Empties every animal's attribute values.
    void OnAttributeFieldsChanged();
    /// Locks the names from which the trials' names were made.
    void OnTrackEventAdded();

signals:
    void WM_EXPERIMENT_INFO_CHANGED(ExperimentInfo what);

private:
    void LayoutControls();
    void RebuildAttributeColumns();
    void LockName();

    void OnNameChanged(const QString& name);
    void OnDescriptionChanged();
    void OnGroupNameEdited(int id);
    void OnGroupCountEdited(int id);
    void OnGroupValueEdited(int id, int field);
    void StoreGroup(int id);

    Workspace& Shared;
    QLineEdit* NameEdit;
    QPlainTextEdit* DescriptionEdit;
    GroupGrid* Grid;
    /// The experiment started without a name. It cannot be saved without one, so it may still be given one.
    bool NamedLate = false;
};
