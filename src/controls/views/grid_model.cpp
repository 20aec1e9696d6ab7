#include "controls/views/grid_model.h"

#include <algorithm>

#include <QMimeData>

#include "controls/views/cell_delegate.h"

void GridModel::SetRowCount(int count) {
    if (count > rowCount()) {
        beginInsertRows({}, rowCount(), count - 1);
        Rows.resize(count);
        endInsertRows();
    } else if (count < rowCount()) {
        beginRemoveRows({}, count, rowCount() - 1);
        Rows.resize(count);
        Formats.erase(Formats.lower_bound({count, 0}), Formats.end());
        endRemoveRows();
    }
}

void GridModel::SetColumnCount(int count) {
    if (count > Columns) {
        beginInsertColumns({}, Columns, count - 1);
        Columns = count;
        endInsertColumns();
    } else if (count < Columns) {
        beginRemoveColumns({}, count, Columns - 1);
        Columns = count;
        for (QStringList& row : Rows)
            if (row.size() > count)
                row.resize(count);
        std::erase_if(Formats, [count](const auto& entry) { return entry.first.second >= count; });
        endRemoveColumns();
    }
}

void GridModel::Clear() {
    beginResetModel();
    Rows.clear();
    Columns = 0;
    Formats.clear();
    endResetModel();
}

QString GridModel::Text(int row, int column) const {
    return hasIndex(row, column) ? Rows[row].value(column) : QString();
}

void GridModel::ReplaceRows(int firstRow, std::vector<QStringList> rows) {
    SetRowCount(std::max(rowCount(), firstRow + static_cast<int>(rows.size())));
    rows.resize(rowCount() - firstRow);
    std::ranges::move(rows, Rows.begin() + firstRow);
    if (hasIndex(firstRow, 0))
        emit dataChanged(index(firstRow, 0), index(rowCount() - 1, Columns - 1));
}

GridModel::CellFormat GridModel::Format(int row, int column) const {
    const auto found = Formats.find({row, column});
    return found == Formats.end() ? CellFormat() : found->second;
}

void GridModel::SetFormat(int row, int column, const CellFormat& format) {
    if (!hasIndex(row, column))
        return;
    Formats[{row, column}] = format;
    emit dataChanged(index(row, column), index(row, column));
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int{Qt::AlignCenter};
    case Qt::BackgroundRole: {
        const QColor color = Format(index.row(), index.column()).Background;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case kDigitsOnlyRole:
        return Format(index.row(), index.column()).DigitsOnly;
    default:
        return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    QStringList& row = Rows[index.row()];
    if (row.size() <= index.column())
        row.resize(index.column() + 1);
    row[index.column()] = value.toString();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags cellFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    return cellFlags.setFlag(Qt::ItemIsEditable, Editable && !Format(index.row(), index.column()).ReadOnly);
}

QMimeData* GridModel::mimeData(const QModelIndexList& indexes) const {
    QModelIndexList cells = indexes;
    std::sort(cells.begin(), cells.end());
    QString text;
    for (qsizetype at = 0; at < cells.size(); ++at) {
        if (at > 0)
            text += cells[at].row() == cells[at - 1].row() ? '\t' : '\n';
        text += Text(cells[at].row(), cells[at].column());
    }
    auto* dragged = new QMimeData;
    dragged->setText(text);
    return dragged;
}
