/*
 * Shows a trial either as its stored path, drawn step by step on a timer, or as its recording,
 * which can be tested again while it plays. IsBusy covers both kinds of replay, and UpdateButtons
 * derives the buttons from it, the chosen mode and the re-test's state. Frames of the recording
 * reach OnRecordingFrame, which hands them to the re-test before they are shown. The stop button,
 * the last point and the end of the file all lead to OnStop, which also ends a re-test and puts
 * the stored path back on the display.
 */
#include "acquisition/replay/replay_dlg.h"

#include <cmath>

#include <QBoxLayout>
#include <QRadioButton>

#include "acquisition/engine/trials.h"
#include "acquisition/page/target_status.h"
#include "acquisition/page/trial_display.h"
#include "base/notice.h"
#include "base/own_files.h"
#include "controls/buttons/shade_button.h"
#include "controls/color_group_box.h"
#include "controls/look/page_parts.h"
#include "video/avi_length.h"
#include "video/recordings.h"
#include "workspace/workspace.h"

namespace {

// Each tick draws one stretch of up to 25 pieces. A path of 3000 points thus takes 120 ticks, or
// 4.8 seconds, however long the trial lasted.
constexpr std::chrono::milliseconds kAnimationPeriod{40};
constexpr int kInformationWidth = 250;

QRadioButton* MakeRadio(const QString& text, const QString& name) {
    auto* radio = new QRadioButton(text);
    radio->setObjectName(name);
    return radio;
}

QPushButton* MakeButton(const QString& text, const QString& name) {
    auto* button = new CShadeButton(text, name);
    // Return must not start or end a test by whichever button was pressed last.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Needs a current platform, which it reads at once, and a trial that outlives the dialog, since
// both Trial and the re-test keep a reference to it.
CReplayTrackOrReTestRecordDlg::CReplayTrackOrReTestRecordDlg(Workspace& workspace, CTrackRecord& trial, QWidget* parent)
    : QDialog(parent),
      Work(workspace),
      Trial(trial),
      Test(workspace, trial),
      AnimationTimer(new QTimer(this)),
      Recording(new Playback(this)),
      Display(MakeTrialDisplay()),
      Status(new TargetStatus),
      RecordingMode(MakeRadio("播放录像", "recordingModeRadio")),
      PlayButton(MakeButton("播放", "playButton")),
      StopButton(MakeButton("停止", "stopButton")),
      StartTestButton(MakeButton("开始测试", "startTestButton")),
      StopTestButton(MakeButton("停止测试", "stopTestButton")) {
    setObjectName("replayDialog");
    setWindowTitle("回放轨迹/播放录像");
    setWindowIcon(SharedBitmaps(Picture::Replay));
    LayoutControls();
    Display->SetPlatform(*Work.CurrentPlatform);
    Status->ShowTrial(trial);
    UpdateButtons();

    using Self = CReplayTrackOrReTestRecordDlg;
    AnimationTimer->setObjectName("animationTimer");
    connect(AnimationTimer, &QTimer::timeout, this, &Self::OnAnimationTimer);
    connect(Recording, &Playback::FrameReady, this, &Self::OnRecordingFrame);
    connect(Recording, &Playback::SourceEnded, this, &Self::OnStop);
    connect(PlayButton, &QAbstractButton::clicked, this, &Self::OnPlay);
    connect(StopButton, &QAbstractButton::clicked, this, &Self::OnStop);
    connect(StartTestButton, &QAbstractButton::clicked, this, &Self::OnStartReTest);
    connect(RecordingMode, &QAbstractButton::toggled, this, &Self::UpdateButtons);
    connect(StopTestButton, &QAbstractButton::clicked, this, &Self::OnStopReTest);
}

void CReplayTrackOrReTestRecordDlg::LayoutControls() {
    QRadioButton* trackMode = MakeRadio("回放轨迹", "trackModeRadio");
    // Both radio buttons get the same group box as parent, so Qt unchecks one when the other is
    // checked, and RecordingMode alone tells the mode.
    trackMode->setChecked(true);
    auto* modes = new CColorGroupBox("回放方式", "modeGroup");
    auto* modeRow = new QHBoxLayout(modes);
    modeRow->addWidget(trackMode);
    modeRow->addWidget(RecordingMode);

    auto* information = new CColorGroupBox("轨迹信息", "informationGroup");
    information->setFixedWidth(kInformationWidth);
    (new QVBoxLayout(information))->addWidget(Status, 0, Qt::AlignTop);

    QToolButton* leave = MakePictureButton(Picture::Leave, "退出", "leaveButton");
    connect(leave, &QAbstractButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    for (QAbstractButton* button : {PlayButton, StopButton, StartTestButton, StopTestButton})
        buttons->addWidget(button);

    auto* layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Display, 0, 0, 2, 1);
    layout->addWidget(modes, 0, 1);
    layout->addWidget(information, 1, 1);
    layout->addLayout(buttons, 2, 0);
    layout->addWidget(leave, 2, 1, Qt::AlignRight);
    layout->setRowStretch(1, 1);
}

void CReplayTrackOrReTestRecordDlg::UpdateButtons() {
    PlayButton->setEnabled(!IsBusy());
    StopButton->setEnabled(IsBusy());
    // Before the recording plays, a test takes it from its first frame.
    StartTestButton->setEnabled((Recording->IsPlaying() && !Test.IsRunning()) ||
                                (!IsBusy() && RecordingMode->isChecked()));
    StopTestButton->setEnabled(Test.IsRunning());
}

// QDialog brings Escape and the window's close button here too, so the refusal holds for them as
// well as for the leave button.
void CReplayTrackOrReTestRecordDlg::reject() {
    if (IsBusy())
        Notify("正在回放轨迹或播放录像,请停止后再退出", "退出");
    else
        QDialog::reject();
}

void CReplayTrackOrReTestRecordDlg::OnPlay() {
    if (RecordingMode->isChecked())
        OpenRecording();
    else
        StartAnimation();
    UpdateButtons();
}

void CReplayTrackOrReTestRecordDlg::OnStop() {
    AnimationTimer->stop();
    Animation.reset();
    Recording->StopSource();
    // Comes after both kinds of replay have stopped, because it refreshes the buttons from IsBusy.
    // It comes before the drawing, so that a re-test which replaced the results has its new path
    // shown.
    OnStopReTest();
    Display->ShowFrame(DrawStoredPath(Work, Trial));
}

void CReplayTrackOrReTestRecordDlg::StartAnimation() {
    std::vector<cv::Point> path = ReadStoredPath(Work, Trial);
    // PathAnimation reads the first and the last point, so an empty path must not reach it.
    // Animation stays empty then, and the dialog remains idle.
    if (path.empty())
        return Notify("动物运动轨迹记录不存在,原因可能是该未进行该轨迹事件的测试或测试后记录未保存!", "回放轨迹");
    const CPlatform& platform = *Work.CurrentPlatform;
    Animation.emplace(std::move(path), platform.FindChannel(Trial.GetChannelName()), FrameSizeOf(platform));
    AnimationTimer->start(kAnimationPeriod);
}

void CReplayTrackOrReTestRecordDlg::OnAnimationTimer() {
    // The last stretch is not shown from the animation, as OnStop draws the whole stored path in
    // its place. A path of 26 points or fewer ends on the first tick and so shows no partial
    // picture.
    if (Animation->Advance())
        Display->ShowFrame(Animation->GetImage());
    else
        OnStop();
}

QString CReplayTrackOrReTestRecordDlg::RecordingPath() const {
    // Where the user's folder stands now; the trial keeps the name it stored.
    return FindTrialRecording(Trial.VideoRecordFileName, Work.UserDataFolder);
}

// Stops at the first reason that applies, so the operator gets one notice at most. An empty path
// is caught before the file itself is examined.
bool CReplayTrackOrReTestRecordDlg::MayOpenRecording() const {
    const QString path = RecordingPath();
    if (!Trial.VideoRecord)
        Notify("该轨迹事件未录像", "开始");
    else if (path.isEmpty() || KindAt(path) == PathKind::Nothing)
        Notify("录像文件已经移动,不在原目录下", "开始");
    // A recording is one of the program's own files: never read through a link, nor from a FIFO, which would hang.
    else if (const QString refusal = OwnFileRefusal(path); !refusal.isEmpty())
        Notify("打开视频失败:" + refusal, "开始");
    else
        return true;
    return false;
}

void CReplayTrackOrReTestRecordDlg::OpenRecording() {
    const cv::Size size = FrameSizeOf(*Work.CurrentPlatform);
    const QString path = RecordingPath();
    // OnStartReTest has already made this check, but the file can vanish while the operator
    // answers its question.
    if (MayOpenRecording() && Recording->OpenVideoFileSource(path, size)) {
        // The re-test needs the same rate that OnRecordingFrame uses to number the frames.
        Test.OpenRecording(path, Recording->GetFrameRate());
        if (Work.AnimalDetector)
            Work.AnimalDetector->SetVideoSize(size.width, size.height);
    }
}

void CReplayTrackOrReTestRecordDlg::OnRecordingFrame(cv::Mat& frame) {
    if (!Work.AnimalDetector)
        return;
    // A file's clock counts its frames.
    const qint64 fileFrame = std::llround(Recording->GetElapsed() * Recording->GetFrameRate());
    if (const std::optional<Sighting> sighting = Test.ReTestFrame(frame, fileFrame))
        Status->ShowTargetStatus(*sighting);
    // Shown after the re-test has had the frame, so that the animals it marked are seen.
    Display->ShowFrame(frame);
}

void CReplayTrackOrReTestRecordDlg::OnStartReTest() {
    // The question comes before the recording plays, which would go on meanwhile.
    const bool fromStart = !Recording->IsPlaying();
    // The file is checked only if it is still to be opened, while the question about replacing
    // results is asked in both cases. Declining leaves a playing recording running.
    if ((fromStart && !MayOpenRecording()) || !MayReplaceResults())
        return;
    if (fromStart)
        OpenRecording();
    // Opening may have failed, or a recording that was already playing may have ended while the
    // question was open. No test is armed then.
    if (Recording->IsPlaying())
        Test.Start();
    UpdateButtons();
}

bool CReplayTrackOrReTestRecordDlg::MayReplaceResults() const {
    const RecordingLength length = MeasureRecording(RecordingPath());
    // A length that cannot be measured counts as zero, which leads to the question for a trial
    // longer than one frame.
    const double seconds = length.Seconds.value_or(0);
    // The recording holds the trial's time within a frame; it was made at the trial's rate.
    if (seconds + 1.0 / std::max(Trial.FrameRate, 1) >= Trial.TrackDuration)
        return true;
    const auto text = [](double value) { return QString::number(value, 'f', 2) + " 秒"; };
    return Ask(QString("录像比轨迹事件短,重新测试只能测到录像中的部分:\n录像 %1,轨迹事件 %2。\n"
                       "停止测试后,重新测试的结果将替换该轨迹事件已保存的全部结果。是否仍要重新测试?")
                   .arg(text(seconds), text(Trial.TrackDuration)),
               "开始测试", NoticeIcon::Warning);
}

void CReplayTrackOrReTestRecordDlg::OnStopReTest() {
    // False when no test ran or when its results replaced nothing, so the signal goes out only for
    // changed results. OnStop relies on this, as it calls here whether or not a test runs.
    if (Test.Stop())
        emit WM_TRACK_RESULTS_CHANGED();
    UpdateButtons();
}
