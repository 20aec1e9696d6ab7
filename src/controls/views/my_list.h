#pragma once

#include <vector>

#include <QTableWidget>

class CellDelegate;

/// A list with titled, centred columns. The first two identify a row and the first may hold a check box;
/// the others are edited in place by a double click.
class CMyList : public QTableWidget {
    Q_OBJECT

public:
    struct Column {
        QString Title;
        int Width;  ///< In pixels; the last column also takes what is left.
    };

    explicit CMyList(const std::vector<Column>& columns, QWidget* parent = nullptr);

    /// Both return the new row.
    int InsertRow(int row, const QStringList& texts);
    int AppendRow(const QStringList& texts) { return InsertRow(rowCount(), texts); }
    QString GetItemText(int row, int column) const { return item(row, column)->text(); }
    void SetItemText(int row, int column, const QString& text) { item(row, column)->setText(text); }

    /// The row has a check box from the first call on.
    void SetCheck(int row, bool checked) { item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked); }
    bool GetCheck(int row) const { return item(row, 0)->checkState() == Qt::Checked; }

    /// Edits in the usual colours instead of magenta on black.
    void UsePlainEditor();

signals:
    /// The operator changed a text or a check box (column 0).
    void WM_LIST_CELL_EDITED(int row, int column);

private:
    CellDelegate* Delegate;
};
