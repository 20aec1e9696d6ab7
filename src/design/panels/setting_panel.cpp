/*
 * Stacks controls from top to bottom for the panels derived from it. Groups and explanations both
 * pass through AddControl, so call order is display order.
 */
#include "design/panels/setting_panel.h"

#include "controls/color_group_box.h"
#include "controls/look/page_parts.h"

namespace {

constexpr int kSpacing = 8;

}  // namespace

SettingPanel::SettingPanel(const QString& name) : Column(new QVBoxLayout(this)) {
    setObjectName(name);
    Column->setSpacing(kSpacing);
    // This stretch takes up the spare height and must stay the last item, because AddControl
    // inserts before it.
    Column->addStretch();
}

QFormLayout* SettingPanel::AddGroup(const QString& caption, const QString& name) {
    auto* box = new CColorGroupBox(caption, name);
    AddControl(box);
    return new QFormLayout(box);
}

QLabel* SettingPanel::AddValue(QFormLayout* form, const QString& caption, const QString& value, const QString& name) {
    QLabel* label = MakeParagraph(value, name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long name without blanks cannot be wrapped, and must not widen the panel.
    label->setMinimumWidth(1);
    form->addRow(caption, label);
    return label;
}

void SettingPanel::AddExplanation(const QString& text) {
    AddControl(MakeParagraph(text, "explanationLabel"));
}

void SettingPanel::AddControl(QWidget* control, int stretch) {
    // With the stretch alone the count is 1, so the first control goes to index 0 and the next to
    // index 1.
    Column->insertWidget(Column->count() - 1, control, stretch);
}
