#pragma once

#include <QFormLayout>
#include <QLabel>

#include "acquisition/engine/frame_pipeline.h"

/// One line of a value that changes: it never widens its window, and what does not fit is in its tooltip.
class ValueLabel : public QLabel {
public:
    /// `name` is the objectName.
    explicit ValueLabel(const QString& name);

    void SetValue(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
};

/// Tells which animal a test follows, since when, and where the animal is.
class TargetStatus : public QWidget {
public:
    TargetStatus();

    /// Shows the animal's group and number.
    void ShowAnimal(const QString& animalName);
    /// The same, between two more rows for the trial's name and channel.
    void ShowTrial(const CTrackRecord& trial);

    void ShowTargetStatus(const Sighting& sighting);
    /// For a frame in which the test took no point. Both are seconds.
    void ShowTargetStatus(float start, float duration);
    void Clear();

private:
    ValueLabel* InsertField(int row, const QString& caption, const QString& name);
    ValueLabel* AddField(const QString& caption, const QString& name);
    void ShowTimes(float start, float duration);

    QFormLayout* Rows = new QFormLayout(this);
    ValueLabel* Group = AddField("组别:", "groupValue");
    ValueLabel* Number = AddField("动物编号:", "animalValue");
    ValueLabel* Start = AddField("开始时间:", "startValue");
    ValueLabel* Duration = AddField("持续时间:", "durationValue");
    ValueLabel* X = AddField("位置 X:", "xValue");
    ValueLabel* Y = AddField("位置 Y:", "yValue");
    ValueLabel* Zone = AddField("所在区域:", "zoneValue");
};
