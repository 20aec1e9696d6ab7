/*
 * Lays out a table whose row 0 is the header and whose row id + 1 belongs to the group of that id.
 * An edited cell arrives from the base grid as column and row and leaves as a signal with a group
 * id and, for values, a field index. Reading and showing values go by the present column count, so
 * SetFields has to run before the values of new fields are shown.
 */
#include "design/experiment/group_grid.h"

#include <algorithm>

#include <QHeaderView>

#include "base/names.h"
#include "base/text.h"
#include "controls/look/look.h"

namespace {

// The fixed columns come first, so the field at index 0 stands in column 3 and the column count is
// 3 plus the number of fields.
enum Column { kSerialColumn, kNameColumn, kCountColumn, kFirstFieldColumn };

constexpr int kHeaderRow = 0;
constexpr int kHeaderHeight = 30;
constexpr int kRowHeight = 28;
constexpr int kSerialWidth = 40;

int RowOf(int id) {
    return id + 1;
}

}  // namespace

GroupGrid::GroupGrid() {
    setObjectName("groupGrid");
    SetRowCount(RowOf(CExprGroupSet::kMaxGroups));
    SetColumnCount(kFirstFieldColumn);
    SetDefaultRowHeight(kRowHeight);
    setRowHeight(kHeaderRow, kHeaderHeight);
    setColumnWidth(kSerialColumn, kSerialWidth);
    horizontalHeader()->setStretchLastSection(true);

    SetHeader(kSerialColumn, "序号");
    SetHeader(kNameColumn, "实验分组");
    SetHeader(kCountColumn, "动物数量");
    for (int id = 0; id < CExprGroupSet::kMaxGroups; ++id) {
        SetCellText(RowOf(id), kSerialColumn, QString("%1 :").arg(RowOf(id)));
        SetCellReadOnly(RowOf(id), kSerialColumn);
        SetCellDigitsOnly(RowOf(id), kCountColumn);
    }

    connect(this, &CGridCtrl::WM_CELL_EDITED, this, [this](int column, int row) {
        // RowOf(0) is 1, so an edit in row 3 is reported for id 2.
        const int id = row - RowOf(0);
        if (column == kNameColumn)
            emit NameEdited(id);
        else if (column == kCountColumn)
            emit CountEdited(id);
        else
            emit ValueEdited(id, column - kFirstFieldColumn);
    });
}

void GroupGrid::SetFields(const std::vector<CAnimalField>& fields) {
    std::vector<QStringList> kept(CExprGroupSet::kMaxGroups);
    for (int id = 0; id < CExprGroupSet::kMaxGroups; ++id) {
        const QStringList values = ReadGroup(id).attributeValues;
        // Looks up the position the field had before. A field that is new gives the old size as
        // its index, which is past the last value, and value() then yields an empty string. With
        // old fields A, B and new fields B, C, a row "1", "2" becomes "2", "".
        for (const CAnimalField& field : fields)
            kept[id] << values.value(std::ranges::find(Fields, field.Name, &CAnimalField::Name) - Fields.begin());
    }

    // Only now may the old fields go: the loop above needs them, and the old columns, to find each
    // value.
    Fields = fields;
    SetColumnCount(kFirstFieldColumn + static_cast<int>(Fields.size()));
    // A numeric value's cell takes any text, which the page checks: one that took digits only would drop the point
    // of 25.5 without a word.
    for (int column = kFirstFieldColumn; const CAnimalField& field : Fields)
        SetHeader(column++, field.GetTitle());
    for (int id = 0; id < CExprGroupSet::kMaxGroups; ++id)
        ShowValues(id, kept[id]);
    FitColumns();
}

GroupRecord GroupGrid::ReadGroup(int id) const {
    GroupRecord group{id, NormalName(GetCellText(RowOf(id), kNameColumn)),
                      LeadingInt(GetCellText(RowOf(id), kCountColumn))};
    // Blank cells are added too, so that an index in the list is the index of the field.
    for (int column = kFirstFieldColumn; column < GetColumnCount(); ++column)
        group.attributeValues << GetCellText(RowOf(id), column);
    return group;
}

void GroupGrid::ShowGroup(const GroupRecord& group) {
    ShowName(group.id, group.name);
    ShowCount(group.id, group.animalCount);
    ShowValues(group.id, group.attributeValues);
}

void GroupGrid::ShowName(int id, const QString& name) {
    SetCellText(RowOf(id), kNameColumn, name);
}

void GroupGrid::ShowCount(int id, std::optional<int> count) {
    SetCellText(RowOf(id), kCountColumn, count ? QString::number(*count) : QString());
}

void GroupGrid::ShowValues(int id, const QStringList& values) {
    for (int column = kFirstFieldColumn; column < GetColumnCount(); ++column)
        SetCellText(RowOf(id), column, values.value(column - kFirstFieldColumn));
}

void GroupGrid::ShowValue(int id, int field, const QString& value) {
    SetCellText(RowOf(id), kFirstFieldColumn + field, value);
}

void GroupGrid::LockName(int id) {
    SetCellReadOnly(RowOf(id), kNameColumn);
}

void GroupGrid::SetHeader(int column, const QString& title) {
    SetCellText(kHeaderRow, column, title);
    SetCellBackground(kHeaderRow, column, kGridHeaderColor);
    SetCellReadOnly(kHeaderRow, column);
}

void GroupGrid::resizeEvent(QResizeEvent* event) {
    CGridCtrl::resizeEvent(event);
    FitColumns();
}

void GroupGrid::FitColumns() {
    // The width left beside the serial column is split evenly, but no column gets narrower than
    // its title. With a viewport of 640 and two fields there are 5 columns, so each of the 4 gets
    // (640 - 40) / 4 = 150. The three fixed columns keep the divisor at 2 or more.
    const int share = (viewport()->width() - kSerialWidth) / (GetColumnCount() - kNameColumn);
    for (int column = kNameColumn; column < GetColumnCount(); ++column)
        setColumnWidth(column, std::max(share, WidthForText(GetCellText(kHeaderRow, column))));
}
