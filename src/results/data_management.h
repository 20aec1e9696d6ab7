#pragma once

#include <QWidget>

#include "results/table/result_table.h"
#include "results/table/stored_trials.h"
#include "workspace/messages.h"

class IndexChoiceTree;
class QLabel;
class QTreeWidget;
class ResultsGrid;
class Workspace;

/// The results page: the indices of every tested trial in a grid, and the commands that refresh, choose, filter and
/// export them.
class CDataManagement : public QWidget {
    Q_OBJECT

public:
    /// `trialTree` holds the experiment, its groups, their animals and their trials; the trial filter offers a copy.
    CDataManagement(Workspace& workspace, const QTreeWidget& trialTree, QWidget* parent = nullptr);

    /// Names that head the columns have changed. All are read again, whichever is announced.
    void OnReloadLists(IndexNames) { OnRebuild(); }
    /// Shows a row for each trial and time segment, as long as the platform has segments.
    void OnSegmentsChanged();
    /// Shows a row for each tested trial. Trials that are running are left alone.
    void OnRebuild();
    /// A trial was tested, tested again or deleted. Reading the stored trials takes long in a grown experiment, so
    /// while tests run the grid stays as it is, with a notice of what it lacks, until the last test has ended.
    void OnTrialsChanged(TrialChange change);
    /// No test runs any more.
    void OnTestsEnded();

signals:
    /// Percent done; 0 when the work is over. The receiver must not run an event loop.
    void WM_SET_PROGRESS(int percent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LayoutControls();

    void OnRefreshResults();
    void OnApplyIndexChoice();
    void OnTrackDisplayOptions();
    void OnExportXls();

    /// True, after telling the operator, while a test runs.
    bool RefuseWhileRunning() const;
    /// Says what the grid lacks, if anything.
    void ShowBehindNotice();
    Progress ShowProgress();
    void ShowTrials(std::vector<TrialResult> trials, RowKind kind);
    void UpdateGrid();

    Workspace& Work;
    const QTreeWidget& TrialTree;
    IndexChoiceTree* IndexTree;
    ResultsGrid* Grid;

    IndexChoice AppliedChoice;
    std::vector<TrialResult> ShownTrials;
    RowKind ShownKind = RowKind::WholeTrial;
    // Changes to the trials that the grid lacks, which the notice says.
    bool LacksEndedTests = false;
    bool ShowsDeletedTrials = false;
    QLabel* BehindNotice;
};
