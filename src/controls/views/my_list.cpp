/*
 * Builds a table whose cells all go through one shared delegate, which colours the editor and
 * reports edits. The constructor fixes columns, selection and edit triggers; InsertRow then fills
 * every cell, because the text and check box accessors use a cell's item without testing it for
 * null.
 */
#include "controls/views/my_list.h"

#include <QHeaderView>

#include "controls/views/cell_delegate.h"

namespace {

constexpr int kFirstEditableColumn = 2;
constexpr int kRowHeight = 22;

}  // namespace

CMyList::CMyList(const std::vector<Column>& columns, QWidget* parent)
    : QTableWidget(0, static_cast<int>(columns.size()), parent), Delegate(new CellDelegate(this)) {
    for (int index = 0; const Column& column : columns) {
        setHorizontalHeaderItem(index, new QTableWidgetItem(column.Title));
        setColumnWidth(index++, column.Width);
    }
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(DoubleClicked | EditKeyPressed);
    setTabKeyNavigation(false);
    setWordWrap(false);

    QPalette editorColors;
    editorColors.setColor(QPalette::Text, QColor(255, 0, 251));
    editorColors.setColor(QPalette::Base, Qt::black);
    Delegate->SetEditorPalette(editorColors);
    setItemDelegate(Delegate);
    // Passes the delegate's report on as the list's own signal, so listeners need not know the
    // delegate.
    connect(Delegate, &CellDelegate::Edited, this, &CMyList::WM_LIST_CELL_EDITED);
}

int CMyList::InsertRow(int row, const QStringList& texts) {
    insertRow(row);
    for (int column = 0; column < columnCount(); ++column) {
        // value() gives an empty text past the end of the list, so a row may be given fewer texts
        // than columns.
        auto* cell = new QTableWidgetItem(texts.value(column));
        cell->setTextAlignment(Qt::AlignCenter);
        cell->setFlags(cell->flags().setFlag(Qt::ItemIsEditable, column >= kFirstEditableColumn));
        setItem(row, column, cell);
    }
    return row;
}

void CMyList::UsePlainEditor() {
    Delegate->SetEditorPalette({});
}
