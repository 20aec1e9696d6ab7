/*
 * Builds the column of captioned groups and follows one running test in it. The combo box has an
 * entry for each test that has started and not ended, with the channel's index as its data. Its
 * selection decides whose state is shown: a change clears the fields and names the animal, and
 * ShowFrameStatus then fills in times and position. The trial is looked up anew each time, so no
 * pointer to it outlives its test here.
 */
#include "acquisition/page/status_panel.h"

#include <QVBoxLayout>

#include "controls/color_group_box.h"

namespace {

constexpr int kWidth = 190;
constexpr QMargins kGroupMargins(6, 0, 6, 3);
constexpr int kGroupSpacing = 2;

QWidget* MakeGroup(const QString& caption, const QString& name, QWidget* content) {
    auto* group = new CColorGroupBox(caption, name);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(kGroupMargins);
    layout->addWidget(content);
    return group;
}

}  // namespace

// Running refers to the tests' own map, so the tests must outlive the panel.
StatusPanel::StatusPanel(const ChannelTests& tests) : Running(tests.GetRunning()) {
    setObjectName("statusPanel");
    setFixedWidth(kWidth);
    RecordBox->setObjectName("recordCheck");
    RecordBox->setChecked(true);
    ChannelCombo->setObjectName("channelCombo");
    ChannelCombo->setAccessibleName("通道选项");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kGroupSpacing, kGroupSpacing, kGroupSpacing, kGroupSpacing);
    layout->setSpacing(kGroupSpacing);
    layout->addWidget(MakeGroup("实验平台", "platformGroup", PlatformName));
    layout->addWidget(MakeGroup("视频源", "sourceGroup", SourceName));
    layout->addWidget(MakeGroup("录像参数", "recordGroup", RecordBox));
    layout->addWidget(MakeGroup("通道选项", "channelGroup", ChannelCombo));
    layout->addStretch();
    layout->addWidget(MakeGroup("目标状态", "statusGroup", Status));

    connect(ChannelCombo, &QComboBox::currentIndexChanged, this, &StatusPanel::OnChannelComboChanged);
    connect(&tests, &ChannelTests::TestStarted, this, &StatusPanel::OnTestStarted);
    connect(&tests, &ChannelTests::TestEnded, this, &StatusPanel::OnTestEnded);
}

void StatusPanel::OnTestStarted(int channel, const CTrackRecord& trial) {
    // The first entry of an empty box is selected at once, which runs OnChannelComboChanged. The
    // test must therefore be in Running before TestStarted is emitted, or its animal is not shown.
    ChannelCombo->addItem(trial.GetChannelName(), channel);
    // Entries stand in the order of their start: after channel 2 and then channel 0 have started,
    // index 0 is channel 2.
    ChannelCombo->setCurrentIndex(0);
}

void StatusPanel::OnTestEnded(int channel) {
    // Found by its data, because an entry's position is not its channel.
    ChannelCombo->removeItem(ChannelCombo->findData(channel));
    ChannelCombo->setCurrentIndex(0);
}

int StatusPanel::SelectedChannel() const {
    // Without a selection the data would convert to 0, which is a real channel.
    return ChannelCombo->currentIndex() < 0 ? -1 : ChannelCombo->currentData().toInt();
}

void StatusPanel::OnChannelComboChanged() {
    Status->Clear();
    if (const CTrackRecord* trial = Running.FindTrack(SelectedChannel()))
        Status->ShowAnimal(trial->MouseName);
}

void StatusPanel::ShowFrameStatus(std::span<const Sighting> sightings, double elapsed) {
    const int channel = SelectedChannel();
    const CTrackRecord* trial = Running.FindTrack(channel);
    if (!trial)
        return;
    const Sighting* newest = nullptr;
    // A frame may bring several sightings of one channel. The last in the span wins, so they must
    // come in the order of time.
    for (const Sighting& sighting : sightings)
        if (sighting.Report.Channel == channel)
            newest = &sighting;
    if (newest)
        Status->ShowTargetStatus(*newest);
    else
        Status->ShowTargetStatus(static_cast<float>(trial->StartTime), SecondsBetween(trial->StartTime, elapsed));
}
