#pragma once

#include <span>

#include <QCheckBox>
#include <QComboBox>

#include "acquisition/engine/channel_tests.h"
#include "acquisition/page/target_status.h"

/// The column beside the video: the platform, the source, whether to record, and the state of one running test.
class StatusPanel : public QWidget {
public:
    /// Follows the tests as they start and end.
    explicit StatusPanel(const ChannelTests& tests);

    void ShowPlatformName(const QString& name) { PlatformName->SetValue(name); }
    void ShowSourceName(const QString& name) { SourceName->SetValue(name); }

    bool IsRecordChecked() const { return RecordBox->isChecked(); }
    void SetRecordChecked(bool checked) { RecordBox->setChecked(checked); }

    /// Shows what the frame at that second brought the selected channel.
    void ShowFrameStatus(std::span<const Sighting> sightings, double elapsed);

private:
    void OnTestStarted(int channel, const CTrackRecord& trial);
    void OnTestEnded(int channel);
    void OnChannelComboChanged();
    /// −1 while no test runs.
    int SelectedChannel() const;

    const CTestRunMap& Running;
    ValueLabel* PlatformName = new ValueLabel("platformName");
    ValueLabel* SourceName = new ValueLabel("sourceName");
    QCheckBox* RecordBox = new QCheckBox("是否录像");
    QComboBox* ChannelCombo = new QComboBox;
    TargetStatus* Status = new TargetStatus;
};
