#pragma once

#include <optional>

#include <QDialog>

#include "acquisition/engine/playback.h"
#include "acquisition/replay/path_animation.h"
#include "acquisition/replay/re_test.h"

class CMyVideoDisplayWindow;
class QAbstractButton;
class TargetStatus;

/// Replays a tested trial's path, or plays its recording, on which the trial can be tested again.
class CReplayTrackOrReTestRecordDlg : public QDialog {
    Q_OBJECT

public:
    CReplayTrackOrReTestRecordDlg(Workspace& workspace, CTrackRecord& trial, QWidget* parent = nullptr);

    /// Refused while something plays.
    void reject() override;

signals:
    /// A re-test replaced the trial's results.
    void WM_TRACK_RESULTS_CHANGED();

private:
    void LayoutControls();
    void UpdateButtons();
    bool IsBusy() const { return Animation || Recording->IsPlaying(); }

    void OnPlay();
    void OnStop();
    void StartAnimation();
    void OnAnimationTimer();
    /// Tells the operator why the trial's recording cannot be played, if it cannot.
    /// The trial's recording where the user's folder stands now; empty when it names no place in that folder.
    QString RecordingPath() const;
    bool MayOpenRecording() const;
    void OpenRecording();
    void OnRecordingFrame(cv::Mat& frame);
    void OnStartReTest();
    void OnStopReTest();
    /// Asks the operator first when the recording is shorter than the trial, whose results a re-test replaces.
    bool MayReplaceResults() const;

    Workspace& Work;
    CTrackRecord& Trial;
    ReTest Test;
    std::optional<PathAnimation> Animation;
    QTimer* AnimationTimer;
    Playback* Recording;

    CMyVideoDisplayWindow* Display;
    TargetStatus* Status;
    QAbstractButton* RecordingMode;
    QAbstractButton* PlayButton;
    QAbstractButton* StopButton;
    QAbstractButton* StartTestButton;
    QAbstractButton* StopTestButton;
};
