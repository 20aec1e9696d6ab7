/*
 * Turns each helper call into the mouse, key and context-menu events that a person at the screen
 * would cause. Targets are checked for visibility, and tree items and table cells are first
 * scrolled into view by Reveal, whose rectangle is in viewport coordinates; their clicks therefore
 * go to the viewport and not to the view itself. Text entry ends in Type or in a paste from the
 * clipboard. A target that is missing or hidden throws, while a cell that opens no line editor is
 * reported as false.
 */
#include "support/widget_driver.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "controls/look/look.h"

namespace {

/// From the left edge of a check box, radio button or checkable item to a point inside its mark.
constexpr int kMarkOffset = 8;

// Googletest calls SetUp when RUN_ALL_TESTS starts, not during static initialisation, so main can
// create the QApplication first.
class LookEnvironment : public testing::Environment {
    void SetUp() override { ApplyApplicationLook(); }
};

// The initialiser registers the environment before main runs. Googletest owns the object and
// deletes it, so nothing here may.
[[maybe_unused]] const auto* const kLook = testing::AddGlobalTestEnvironment(new LookEnvironment);

// QTest delivers events straight to the widget it is given, so without this check a test could
// work a control that the operator cannot see. A hidden parent makes the control count as hidden
// too.
void RequireVisible(const QWidget& control) {
    if (!control.isVisible())
        throw std::runtime_error("The control is hidden: " + control.objectName().toStdString());
}

// An area at (0, 0) of 100 by 20 pixels gives (8, 9): its centre is at y = (0 + 19) / 2, rounded
// down.
QPoint MarkOf(const QRect& area) {
    return {area.left() + kMarkOffset, area.center().y()};
}

// Reads the path backwards while climbing from the item to its parents. Ancestors above the first
// path entry are not compared, so a path may start at any depth; one longer than the item's
// ancestry fails on the null parent.
bool EndsPath(const QTreeWidgetItem* item, const QStringList& path) {
    for (auto text = path.rbegin(); text != path.rend(); ++text, item = item->parent())
        if (!item || item->text(0) != *text)
            return false;
    return true;
}

/// Scrolls the item into view and returns the part of it that can be seen.
QRect Reveal(QTreeWidget& tree, const QStringList& path) {
    RequireVisible(tree);
    QTreeWidgetItem* item = FindTreeItem(tree, path);
    if (!item)
        throw std::runtime_error("No such tree item: " + path.join(" / ").toStdString());
    // Also expands collapsed ancestors, without which the item would have no rectangle.
    tree.scrollToItem(item);
    // Cut to the viewport because callers click the centre: an item 400 pixels wide in a viewport
    // of 200 would otherwise be clicked outside the visible area.
    return tree.visualItemRect(item) & tree.viewport()->rect();
}

QRect Reveal(QTableView& table, int row, int column) {
    RequireVisible(table);
    const QModelIndex index = table.model()->index(row, column);
    if (!index.isValid())
        throw std::runtime_error(QString("No such cell: row %1, column %2").arg(row).arg(column).toStdString());
    table.scrollTo(index);
    return table.visualRect(index) & table.viewport()->rect();
}

}  // namespace

void ShowWindow(QWidget& window) {
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        throw std::runtime_error("The window did not get the focus");
}

void LetTimerRun(const QObject& root, const QString& name) {
    const auto* timer = root.findChild<QTimer*>(name);
    if (!timer)
        throw std::runtime_error("No such timer: " + name.toStdString());
    // A single-shot timer turns inactive when it fires. A repeating one must be stopped by its
    // handler, or the wait reaches QTest's time limit and throws.
    if (timer->isActive() && !QTest::qWaitFor([timer] { return !timer->isActive(); }))
        throw std::runtime_error("The timer did not go off: " + name.toStdString());
}

void Click(QWidget& control) {
    RequireVisible(control);
    // A check box or radio button stretched by its layout ignores clicks beyond its mark and
    // label, so its centre may do nothing.
    const bool hasMark = qobject_cast<QCheckBox*>(&control) || qobject_cast<QRadioButton*>(&control);
    QTest::mouseClick(&control, Qt::LeftButton, {}, hasMark ? MarkOf(control.rect()) : control.rect().center());
}

void Click(const QWidget& root, const QString& name) {
    Click(Find(root, name));
}

// The path needs at least one point. With a single one, the press, one move and the release all
// happen there.
void Drag(QWidget& control, const std::vector<QPoint>& path) {
    RequireVisible(control);
    QTest::mousePress(&control, Qt::LeftButton, {}, path.front());
    for (const QPoint point : path) {
        // A move names no button as its cause but reports the left one as held, which is what drag
        // handlers look for in buttons().
        QMouseEvent move(QEvent::MouseMove, point, control.mapToGlobal(point), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&control, &move);
    }
    QTest::mouseRelease(&control, Qt::LeftButton, {}, path.back());
}

void Type(QWidget& field, const QString& text) {
    RequireVisible(field);
    // Split by code point, not by UTF-16 unit, so that a character made of a surrogate pair
    // arrives whole in one key event.
    for (const char32_t character : text.toUcs4()) {
        const Qt::Key key = character == '\n' ? Qt::Key_Return : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &field, key, QString::fromUcs4(&character, 1), Qt::NoModifier);
    }
}

void TypeOver(QWidget& field, const QString& text) {
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    // Typing replaces the selection with its first character; with nothing to type, the selection
    // has to be deleted explicitly.
    if (text.isEmpty())
        QTest::keyClick(&field, Qt::Key_Delete);
    Type(field, text);
}

void TypeOver(const QWidget& root, const QString& name, const QString& text) {
    TypeOver(Find(root, name), text);
}

void ChooseEntry(const QWidget& root, const QString& name, const QString& entry) {
    auto& box = Find<QComboBox>(root, name);
    RequireVisible(box);
    const int row = box.findText(entry);
    if (row < 0 || !box.isEnabled())
        throw std::runtime_error("The entry cannot be chosen: " + entry.toStdString());
    box.showPopup();
    // Return in the list picks the current row as a user's choice, so the box emits its activated
    // signal, which setting the box's index from code would not.
    box.view()->setCurrentIndex(box.model()->index(row, 0));
    QTest::keyClick(box.view(), Qt::Key_Return);
}

QTreeWidgetItem* FindTreeItem(const QTreeWidget& tree, const QStringList& path) {
    for (QTreeWidgetItem* item : tree.findItems(path.back(), Qt::MatchExactly | Qt::MatchRecursive))
        if (EndsPath(item, path))
            return item;
    return nullptr;
}

void ClickTreeItem(QTreeWidget& tree, const QStringList& path) {
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, Reveal(tree, path).center());
}

void RightClickTreeItem(QTreeWidget& tree, const QStringList& path) {
    const QPoint point = Reveal(tree, path).center();
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, point);
    // QTest's right click sends just the press and release, so the request for the menu is sent
    // separately. If a handler runs the menu with exec, this call returns after the menu has
    // closed.
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, tree.viewport()->mapToGlobal(point));
    QApplication::sendEvent(tree.viewport(), &event);
}

void ClickTreeCheckBox(QTreeWidget& tree, const QStringList& path) {
    // The item's rectangle starts after the indentation, with the mark at its left; the centre
    // would hit the text.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, MarkOf(Reveal(tree, path)));
}

// The text arrives as one insertion, unlike with Type, and stays on the clipboard afterwards.
void PasteOver(QWidget& field, const QString& text) {
    RequireVisible(field);
    QGuiApplication::clipboard()->setText(text);
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
}

namespace {

/// Double-clicks the cell, enters the text as `enter` does and presses Return. False when no editor opened.
bool EnterInCell(QTableView& table, int row, int column, const std::function<void(QLineEdit&)>& enter) {
    const QPoint point = Reveal(table, row, column).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, point);
    // For a cell being edited, indexWidget returns the open editor. The cast gives null when there
    // is none or it is no line edit.
    auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(table.model()->index(row, column)));
    if (!editor)
        return false;
    enter(*editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegate queues the commit that Return asks for, so the model has the new value
    // only once these events have run.
    QApplication::processEvents();
    return true;
}

}  // namespace

bool EditCell(QTableView& table, int row, int column, const QString& text) {
    return EnterInCell(table, row, column, [&](QLineEdit& editor) {
        // Emptied first, so that the old text does not stay when every typed character is refused.
        TypeOver(editor, {});
        Type(editor, text);
    });
}

bool PasteIntoCell(QTableView& table, int row, int column, const QString& text) {
    return EnterInCell(table, row, column, [&](QLineEdit& editor) { PasteOver(editor, text); });
}

void ClickCellCheckBox(QTableView& table, int row, int column) {
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, Reveal(table, row, column).center());
}
