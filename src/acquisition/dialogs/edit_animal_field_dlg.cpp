/*
 * Lists an animal's attribute values for editing and writes each accepted edit straight into the
 * animal's record. A value and its field belong together by index alone, so the rows must keep the
 * order of attributeValues.
 */
#include "acquisition/dialogs/edit_animal_field_dlg.h"

#include "controls/look/page_parts.h"

namespace {

// Counted from 0, after the number and the title.
constexpr int kValueColumn = 2;
constexpr int kListWidth = 340;

}  // namespace

CAnimalInfoList::CAnimalInfoList(const AnimalRecord& animal, std::span<const CAnimalField> fields)
    : CMyList({{"序号", 40}, {"属性项", 100}, {"属性值", 180}}) {
    setObjectName("attributeList");
    setMinimumWidth(kListWidth);
    UsePlainEditor();
    // The values decide the number of rows, so a field without a value gets none.
    for (int row = 0; row < animal.attributeValues.size(); ++row) {
        // An experiment that was opened without its platform has values but no fields.
        const CAnimalField field = row < std::ssize(fields) ? fields[row] : CAnimalField{.Type = FieldType::Text};
        AppendRow({QString::number(row + 1), field.GetTitle(), animal.attributeValues[row]});
    }
}

QStringList CAnimalInfoList::GetValues() const {
    QStringList values;
    for (int row = 0; row < rowCount(); ++row)
        values << GetItemText(row, kValueColumn);
    return values;
}

CEditAnimalFieldDlg::CEditAnimalFieldDlg(AnimalRecord& animal, std::span<const CAnimalField> fields, QWidget* parent)
    : CInputDialog("编辑动物属性", Picture::AnimalFields, parent) {
    setObjectName("animalFieldDialog");
    auto* list = new CAnimalInfoList(animal, fields);
    Content()->addWidget(MakeLabel(animal.name, "animalName"));
    Content()->addWidget(list);
    // The handler runs long after the constructor, so it keeps its own copy of the fields, whose
    // span may be gone by then. The animal is held by reference and must outlive the dialog.
    connect(list, &CMyList::WM_LIST_CELL_EDITED, this,
            [this, list, &animal, fields = std::vector(fields.begin(), fields.end())](int row) {
                const QString value = list->GetItemText(row, kValueColumn);
                const CAnimalField field =
                    row < std::ssize(fields) ? fields[row] : CAnimalField{.Name = "属性值", .Type = FieldType::Text};
                // A refused value is replaced by the one in the record, which stays unchanged, and
                // no signal is sent.
                if (!field.CheckValue(value, windowTitle()))
                    return list->SetItemText(row, kValueColumn, animal.attributeValues.value(row));
                // Writes back all rows, not just the edited one, before the signal, so that
                // receivers find the new values.
                animal.SetAttributeValues(list->GetValues());
                emit WM_ANIMAL_FIELD_EDITED();
            });
}
