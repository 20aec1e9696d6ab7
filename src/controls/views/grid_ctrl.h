#pragma once

#include <vector>

#include <QTableView>

class GridModel;

/// A grid of texts whose header rows are ordinary cells, coloured and merged by its owner. It starts empty and not
/// editable. Rows and columns count from 0; a cell outside the grid reads as empty and ignores what is set on it.
class CGridCtrl : public QTableView {
    Q_OBJECT

public:
    explicit CGridCtrl(QWidget* parent = nullptr);

    /// Drops all rows and columns with their texts, formats, sizes and merges.
    void Clear();

    int GetRowCount() const { return model()->rowCount(); }
    int GetColumnCount() const { return model()->columnCount(); }
    void SetRowCount(int count);
    void SetColumnCount(int count);

    /// How many rows count as data, headers included; the owner keeps it for the export.
    int GetUsedRowCount() const { return UsedRowCount; }
    void SetUsedRowCount(int count) { UsedRowCount = count; }

    /// The height of all rows that were not given their own by setRowHeight. Widths are set by setColumnWidth.
    void SetDefaultRowHeight(int pixels);
    /// The least column width at which the text is shown whole.
    int WidthForText(const QString& text) const;

    QString GetCellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);
    /// Replaces the texts of all rows from `firstRow` down at once. The grid grows to hold them; rows below them
    /// are emptied.
    void ReplaceRows(int firstRow, std::vector<QStringList> rows);

    void SetCellBackground(int row, int column, const QColor& color);
    /// Shows the rectangle, both corners included, as one cell with the text of its first.
    void MergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn);

    void SetEditable(bool editable);
    void SetCellReadOnly(int row, int column, bool readOnly = true);
    void SetCellDigitsOnly(int row, int column, bool digitsOnly = true);

signals:
    /// The operator changed a cell, which already shows the text. To refuse, set the old text again.
    void WM_CELL_EDITED(int column, int row, const QString& text);

private:
    GridModel* Cells;
    int UsedRowCount = 0;
};
