/*
 * Shows a trial's values as captioned rows of a form. The seven standing rows are made by the
 * member initialisers, in the order of their declaration, before the constructor's body runs. The
 * animal and the target are set by separate calls, so a new frame leaves the animal's rows alone.
 */
#include "acquisition/page/target_status.h"

#include <QPainter>

#include "base/text.h"
#include "controls/look/page_parts.h"
#include "model/groups.h"

namespace {

constexpr int kTimeDecimals = 2;
constexpr int kRowSpacing = 3;
/// Below the group and the animal's number, once the trial's name stands above them.
constexpr int kChannelRow = 3;

}  // namespace

ValueLabel::ValueLabel(const QString& name) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    // The layout disregards the text's width, and paintEvent shortens what does not fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ValueLabel::SetValue(const QString& value) {
    setText(value);
    // Tooltips may be read as rich text, so the value is escaped to appear as written and kept on
    // one line. An empty value must stay empty, or the bare markup would count as a tooltip.
    setToolTip(value.isEmpty() ? value : "<nobr>" + value.toHtmlEscaped() + "</nobr>");
}

// The full text stays stored and is shortened at each painting, so a wider label shows more of it.
void ValueLabel::paintEvent(QPaintEvent*) {
    // Names of trials and files differ at their ends.
    QPainter(this).drawText(rect(), Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, width()));
}

TargetStatus::TargetStatus() {
    setObjectName("targetStatus");
    Rows->setContentsMargins({});
    Rows->setVerticalSpacing(kRowSpacing);
}

ValueLabel* TargetStatus::InsertField(int row, const QString& caption, const QString& name) {
    auto* value = new ValueLabel(name);
    Rows->insertRow(row, MakeLabel(caption, name + "Caption"), value);
    return value;
}

ValueLabel* TargetStatus::AddField(const QString& caption, const QString& name) {
    // Appends below the last row. The header's initialisers call this, so Rows must be declared
    // before the fields.
    return InsertField(Rows->rowCount(), caption, name);
}

void TargetStatus::ShowAnimal(const QString& animalName) {
    Group->SetValue(GroupOfAnimal(animalName));
    Number->SetValue(QString::number(NumberOfAnimal(animalName)));
}

void TargetStatus::ShowTrial(const CTrackRecord& trial) {
    // Goes in first: it moves group and number to rows 1 and 2, which makes row 3 the place above
    // the start time. Each call adds both rows anew.
    InsertField(0, "轨迹名称:", "trialValue")->SetValue(trial.TrackName);
    InsertField(kChannelRow, "通道:", "channelValue")->SetValue(trial.GetChannelName());
    ShowAnimal(trial.MouseName);
}

void TargetStatus::ShowTargetStatus(const Sighting& sighting) {
    ShowTimes(sighting.Report.StartTime, sighting.Report.Duration);
    X->SetValue(QString::number(sighting.Body.x));
    Y->SetValue(QString::number(sighting.Body.y));
    Zone->SetValue(sighting.Report.ZoneName);
}

void TargetStatus::ShowTargetStatus(float start, float duration) {
    ShowTimes(start, duration);
    // The position of an earlier frame must not pass for the present one.
    for (ValueLabel* field : {X, Y, Zone})
        field->SetValue({});
}

void TargetStatus::ShowTimes(float start, float duration) {
    Start->SetValue(FormatFixed(start, kTimeDecimals));
    Duration->SetValue(FormatFixed(duration, kTimeDecimals));
}

// The rows that ShowTrial adds are not kept as members, and hold their values.
void TargetStatus::Clear() {
    for (ValueLabel* field : {Group, Number, Start, Duration, X, Y, Zone})
        field->SetValue({});
}
