#pragma once

#include <map>
#include <utility>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>

/// The cells behind a CGridCtrl. Texts are held row by row, so that whole rows are taken over without copying;
/// only the few cells that have a format hold one.
class GridModel : public QAbstractTableModel {
public:
    struct CellFormat {
        QColor Background;  ///< Invalid for the usual one.
        bool ReadOnly = false;
        bool DigitsOnly = false;
    };

    using QAbstractTableModel::QAbstractTableModel;

    /// Cells that fall outside lose their text and format.
    void SetRowCount(int count);
    void SetColumnCount(int count);
    void Clear();

    QString Text(int row, int column) const;
    void ReplaceRows(int firstRow, std::vector<QStringList> rows);
    CellFormat Format(int row, int column) const;
    void SetFormat(int row, int column, const CellFormat& format);
    void SetEditable(bool editable) { Editable = editable; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    /// Dragged cells are text, with tabs between the columns.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    /// A row may be shorter than the grid is wide.
    std::vector<QStringList> Rows;
    int Columns = 0;
    /// By row and column.
    std::map<std::pair<int, int>, CellFormat> Formats;
    bool Editable = false;
};
