#pragma once

#include <vector>

#include <QTreeWidget>

#include "acquisition/engine/ended_test.h"
#include "acquisition/page/play_toolbar.h"
#include "model/platform/settings.h"
#include "workspace/messages.h"

namespace cv {
class Mat;
}
class BehaviourList;
class ChannelMenus;
class ChannelTests;
class CMyVideoDisplayWindow;
class CTrackRecord;
class Playback;
class StatusPanel;
class TrialTree;
class Workspace;

/// The page "采集分析", on which trials are added, run in front of the video, and looked at afterwards.
class CTrackAnalyzeForm : public QWidget {
    Q_OBJECT

public:
    explicit CTrackAnalyzeForm(Workspace& workspace, QWidget* parent = nullptr);

    void OnRefillTrackTree(ExperimentInfo changed);
    void OnExperimentLoaded();
    void OnDisplayZoneMoved() { PrepareVideoDisplay(); }
    /// Stops the source, ends and stores every running test, and closes the recording.
    void OnStopPlay();
    /// The same, noting in `ended` what came of each test, also when an exception cuts this short.
    void StopPlay(std::vector<EndedTest>& ended, Recount recount);
    /// For the ending of a run that failed: stops the source and ends and stores every running test with its indices
    /// computed again from its points, noting in `ended` what came of each, and leaves the page's controls as they
    /// are, since they may be what failed.
    void EndTestsAfterFailure(std::vector<EndedTest>& ended);

    /// The experiment, its groups, their animals and the animals' trials, on four levels.
    const QTreeWidget& GetTrialTree() const;

signals:
    /// With `firstTrial` once, when a new experiment has stored its platform, which must not change from then on;
    /// without it for every trial that is added.
    void WM_TRACK_EVENT_ADDED(bool firstTrial);
    void WM_TRACK_RESULTS_CHANGED(TrialChange change);
    /// The last running test has ended.
    void WM_ANALYSIS_STOPPED();

private:
    void LayoutControls();
    void ConnectControls();

    // The source
    void OnStartPlay();
    void PrepareVideoDisplay();
    void ProcessFrame(cv::Mat& frame);
    void ResampleChannelBackground(int channel);
    void OnCopyTrackImage();

    // The tests
    void OnStartAnalysisButton();
    /// Opens a channel menu below its button, while the source plays.
    void DropDown(QMenu* menu, const QWidget* button);
    void StartChannelTest(int channel, StartMode mode);
    void AskToStopTest(int channel);
    void OnTestEnded(int channel, const CTrackRecord& trial);

    // The trials
    void ShowAnimalMenu(const QString& animalName, const QPoint& position);
    void ShowTrialMenu(CTrackRecord& trial, const QPoint& position);
    void OnAddTrack(const QString& animalName);
    void OnEditAnimalFields(const QString& animalName);
    void OnDeleteTrack(CTrackRecord& trial);
    void OnReplayTrack(CTrackRecord& trial);
    void OnTreeSelChanged();
    void ShowTrackPicture(CTrackRecord& trial);
    void ListTrackBehaviours(CTrackRecord& trial);

    Workspace& Work;
    Playback* Source;
    ChannelTests* Tests;
    ChannelMenus* Menus;
    TrialTree* Tree;
    PlayToolbar Buttons;
    CMyVideoDisplayWindow* Display;
    StatusPanel* Status;
    BehaviourList* Behaviours;
};
