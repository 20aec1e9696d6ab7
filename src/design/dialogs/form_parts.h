#pragma once

#include <initializer_list>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

// What the forms of the design dialogs and panels repeat. `name` is the objectName.

QLineEdit* MakeTextEdit(const QString& text, const QString& name);
QRadioButton* MakeRadioButton(const QString& caption, bool checked, const QString& name);

/// The controls side by side, held to the left.
QHBoxLayout* MakeRow(std::initializer_list<QWidget*> controls);

/// A number field followed by its unit.
QHBoxLayout* WithUnit(QWidget* field, const QString& unit);
