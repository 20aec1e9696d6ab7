/*
 * Creates named controls and lines them up in rows. The controls start without a parent and get
 * one when their layout is installed on a widget.
 */
#include "design/dialogs/form_parts.h"

#include "controls/look/page_parts.h"

QLineEdit* MakeTextEdit(const QString& text, const QString& name) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    return edit;
}

QRadioButton* MakeRadioButton(const QString& caption, bool checked, const QString& name) {
    auto* radio = new QRadioButton(caption);
    radio->setObjectName(name);
    radio->setChecked(checked);
    return radio;
}

QHBoxLayout* MakeRow(std::initializer_list<QWidget*> controls) {
    auto* row = new QHBoxLayout;
    for (QWidget* control : controls)
        row->addWidget(control);
    row->addStretch();
    return row;
}

QHBoxLayout* WithUnit(QWidget* field, const QString& unit) {
    // The label's name derives from the field's, so the field must be named beforehand:
    // "startEdit" gives "startEditUnit".
    return MakeRow({field, MakeLabel(unit, field->objectName() + "Unit")});
}
