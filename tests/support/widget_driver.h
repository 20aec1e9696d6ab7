#pragma once

#include <stdexcept>
#include <vector>

#include <QTableView>
#include <QTreeWidget>

#include "support/printers.h"

// Works real widgets as the operator does, with mouse and key events. Link ravenfold_widget_driver, which also
// gives the test program the application's look. What cannot be found or reached throws, and so fails the test.

/// Shows the window and waits until it has the focus.
void ShowWindow(QWidget& window);

/// Runs the event loop until the named timer under the root, if it is running, has gone off.
void LetTimerRun(const QObject& root, const QString& name);

/// The control with that objectName; of several, the one that can be seen.
template <class Control = QWidget>
Control& Find(const QWidget& root, const QString& name) {
    const QList<Control*> controls = root.findChildren<Control*>(name);
    if (controls.isEmpty())
        throw std::runtime_error("No such control: " + name.toStdString());
    for (Control* control : controls)
        if (control->isVisible())
            return *control;
    return *controls.front();
}

/// The control must be visible. A disabled one ignores the click.
void Click(QWidget& control);
void Click(const QWidget& root, const QString& name);

/// Presses the left button at the first point, moves through the others and releases it at the last.
void Drag(QWidget& control, const std::vector<QPoint>& path);

/// Types any text, Chinese too, key by key at the caret.
void Type(QWidget& field, const QString& text);
/// Selects all that the field holds and types over it.
void TypeOver(QWidget& field, const QString& text);
void TypeOver(const QWidget& root, const QString& name, const QString& text);
/// Puts the text on the clipboard and pastes it over all that the field holds, line breaks and all.
void PasteOver(QWidget& field, const QString& text);

/// Opens the drop-down list with that objectName and picks the entry.
void ChooseEntry(const QWidget& root, const QString& name, const QString& entry);

/// The first item, in the order shown, whose own text and nearest ancestors' texts are the path:
/// {"通道2", "跟踪参数"}. Null when there is none.
QTreeWidgetItem* FindTreeItem(const QTreeWidget& tree, const QStringList& path);
void ClickTreeItem(QTreeWidget& tree, const QStringList& path);
void RightClickTreeItem(QTreeWidget& tree, const QStringList& path);
void ClickTreeCheckBox(QTreeWidget& tree, const QStringList& path);

/// Double-clicks a cell of a grid or list, types over it and presses Return. False when no editor opened.
bool EditCell(QTableView& table, int row, int column, const QString& text);
/// The same, pasting the text.
bool PasteIntoCell(QTableView& table, int row, int column, const QString& text);
/// Clicks the check box of a cell that shows nothing else, in the cell's middle.
void ClickCellCheckBox(QTableView& table, int row, int column);
