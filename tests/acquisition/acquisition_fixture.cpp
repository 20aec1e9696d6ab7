/*
 * Sets up an experiment with two arenas in a page on screen, then lets a test work that page
 * through clicks, menus and frames stepped by hand. Playing begins with PlayFile or PlayCamera;
 * RunUntil then feeds the source tick by tick and lets due tests be stored in between. Time comes
 * from two counters, one moved by camera frames and one by file frames, so no result depends on
 * real time. Trials are added and started through the page's own menus, and read back through a
 * second workspace.
 */
#include "acquisition_fixture.h"

#include <QLabel>
#include <QMenu>

#include "video/detector_setup.h"

QStringList RowOf(const CMyList& list, int row) {
    QStringList texts;
    for (int column = 0; column < list.columnCount(); ++column)
        texts << list.GetItemText(row, column);
    return texts;
}

Acquisition::Acquisition() {
    CPlatform& platform = Lab.StartExperiment(2);
    // Both zones meet at y = 240. With left = 10 the arena spans x 10 to 310, with 330 it spans
    // 330 to 630, so the two don't overlap.
    const auto addArena = [&](const QString& name, int left, char key, const QString& behaviour) {
        CPlatformChannel& channel = AddArena(platform, name, left, 10, left + 300, 470);
        channel.AddZone(RectZone("上", ZoneAttribute::General, left, 10, left + 300, 240));
        channel.AddZone(RectZone("下", ZoneAttribute::General, left, 240, left + 300, 470));
        channel.EventKeys.Set(true, key, behaviour, {});
        channel.LowThreshold = 0;
        channel.HighThreshold = 90;
    };
    addArena("左", 10, 'A', "理毛");
    addArena("右", 330, 'B', "站立");
    // In 6 s the left animal goes from y = 100 to 400 and crosses y = 240 at 2.8 s; the right one
    // goes from 400 to 160 and crosses it at 4 s.
    Arenas.Animals = {{WalkingThrough({{0, {160, 100}}, {6, {160, 100 + 6 * kLeftSpeed}}}), 40},
                      {WalkingThrough({{0, {480, 400}}, {6, {480, 400 - 6 * kRightSpeed}}}), 40}};
    Work.AnimalDetector = std::make_unique<CBrenquist>();

    Page.findChild<QTimer*>("frameTimer")->blockSignals(true);
    // The sum never steps back when a test changes between camera and file, because each counter
    // only grows.
    Source.SetClock([this] { return TickTime(CameraTicks) + FileTime; });
    QObject::connect(&Page, &CTrackAnalyzeForm::WM_TRACK_RESULTS_CHANGED, [this] { ++ResultChanges; });
    Page.OnRefillTrackTree(ExperimentInfo::Groups);
    Page.resize(1360, 620);
    ShowWindow(Page);
}

void Acquisition::PlayFile(double seconds) {
    Platform().SetVideoFilePath(Work.UserDataFolder + "/arenas.avi");
    ASSERT_TRUE(Arenas.WriteAvi(Platform().GetVideoFilePath(), qRound(seconds * kFileRate), kFileRate));
    Play(VideoSource::File);
}

void Acquisition::PlayCamera() {
    // A failed ASSERT leaves only this function; the calling test goes on, with nothing started
    // here.
    ASSERT_TRUE(Work.CameraManager.Open(0));
    CameraStart = CameraTicks;
    Play(VideoSource::Camera);
}

void Acquisition::Play(VideoSource source) {
    Platform().VideoSourceType = source;
    // The detector must have the platform's settings before the click starts the frames.
    ApplyPlatformSettings(*Work.AnimalDetector, Platform());
    Click(Page, "playButton");
}

void Acquisition::RunUntil(double seconds) {
    // Keeps rounding in the division from letting one frame too many through. At 15 frames a
    // second, RunUntil(2) delivers ticks 0 to 29 and stops at 30 / 15.
    constexpr double kEarly = 0.001;
    while (Source.IsPlaying()) {
        if (Source.GetSource() == VideoSource::Camera) {
            const double next = static_cast<double>(CameraTicks - CameraStart) / CameraRate;
            if (next >= seconds - kEarly)
                break;
            // The frame carries the tick before the increment, so the page handles it when the
            // clock is already one tick further.
            Camera.Deliver(Arenas.Render(next), TickTime(CameraTicks++));
            Source.OnTimer();
            StoreDueTests(Page);
        } else if (Source.GetElapsed() >= seconds - kEarly) {
            break;
        } else {
            Source.OnTimer();
            StoreDueTests(Page);
            FileTime += std::chrono::milliseconds(1000 / kFileRate);
        }
    }
}

quint64 Acquisition::EventTime() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Source.GetNow().time_since_epoch()).count();
}

std::chrono::steady_clock::time_point Acquisition::TickTime(int tick) const {
    // Later than the window system's time 0, which marks an event that did not come from it.
    return std::chrono::steady_clock::time_point(std::chrono::hours(1)) +
           std::chrono::nanoseconds(std::chrono::seconds(tick)) / CameraRate;
}

void Acquisition::Step(QWidget& window, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        window.findChild<Playback*>()->OnTimer();
        StoreDueTests(window);
    }
}

void Acquisition::TakeCutShortNotice(const QStringList& trialNames) {
    const QStringList notices = Notices.Take();
    // Must be an ASSERT, since the next lines read notices[0].
    ASSERT_EQ(notices.size(), 1) << notices.join('\n');
    EXPECT_TRUE(notices[0].startsWith("视频源已结束,以下测试未到结束时间")) << notices[0];
    // The space and colon around the name keep 1-1 from matching 1-10.
    for (const QString& name : trialNames)
        EXPECT_TRUE(notices[0].contains(' ' + name + ": ")) << notices[0];
}

CTrackRecord& Acquisition::AddTrial(int animal) {
    const QString name = MakeAnimalName("对照组", animal);
    ChooseForItem(name, "添加新轨迹", PressButton("okButton"));
    // Relies on the store listing the newest trial last.
    return *Work.TrackStore.FindRecord(Work.TrackStore.ListTrackNames(name).back());
}

void Acquisition::Start(const CTrackRecord& trial, const QString& channel, const QString& command) {
    ClickTreeItem(Tree, {trial.TrackName});
    StartSelected(Page, channel, command);
}

void Acquisition::StartSelected(QWidget& page, const QString& channel, const QString& command) {
    // One step handles both menus: the submenu opens inside it and is then the active popup.
    RunModal([&] { Click(page, "startTestButton"); }, {[&](QWidget& menu) {
                 ChooseMenuItem(channel)(menu);
                 // A click alone opens the submenu only after a delay.
                 QTest::keyClick(&menu, Qt::Key_Right);
                 ChooseMenuItem(command)(*QApplication::activePopupWidget());
             }});
}

void Acquisition::Replay(const CTrackRecord& trial, const ModalStep& work) {
    ChooseForItem(trial.TrackName, "回放轨迹/播放录像", [&](QWidget& dialog) {
        dialog.findChild<QTimer*>("frameTimer")->blockSignals(true);
        work(dialog);
        // The dialog is modal, so RunModal gets control back only once it is left.
        Click(dialog, "leaveButton");
    });
}

void Acquisition::ChooseForItem(const QString& item, const QString& entry, const ModalStep& dialog) {
    std::vector<ModalStep> steps{ChooseMenuItem(entry)};
    if (dialog)
        steps.push_back(dialog);
    RunModal([&] { RightClickTreeItem(Tree, {item}); }, steps);
    ShowWindow(Page);
}

void Acquisition::ChooseFromButton(const QString& button, const QString& entry) {
    RunModal([&] { Click(Page, button); }, {ChooseMenuItem(entry)});
}

QStringList Acquisition::EnabledEntries(const QString& button) {
    QStringList entries;
    RunModal([&] { Click(Page, button); }, {ReadEnabledMenuItems(entries)});
    return entries;
}

QString Acquisition::Text(const QString& label) const {
    return Find<QLabel>(Page, label).text();
}

TrackItemState Acquisition::StateOf(const CTrackRecord& trial) const {
    return CTreeCtrlX::GetTrackItemState(FindTreeItem(Tree, {trial.MouseName, trial.TrackName}));
}

StoredTrial Acquisition::ReadBack(const CTrackRecord& trial) {
    const std::unique_ptr<Workspace> next = Lab.OpenBeside();
    CTrackRecord* record = next->TrackStore.FindRecord(trial.TrackName);
    // Throws because ASSERT macros can't be used in a function that returns a value.
    if (!record || !next->TrackStore.LoadPoints(*record))
        throw std::runtime_error("The trial is not stored: " + trial.TrackName.toStdString());
    next->TrackStore.LoadEvents(*record);
    return {*record, *next->TrackStore.FindAnalysis(trial.TrackName)};
}
