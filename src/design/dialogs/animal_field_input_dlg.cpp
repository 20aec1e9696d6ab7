/*
 * Builds the form for an attribute's name, type, unit and remark, and turns it into a
 * CAnimalField. The type choice drives the unit field, so a text attribute comes out without a
 * unit.
 */
#include "design/dialogs/animal_field_input_dlg.h"

#include <QFormLayout>
#include <QPlainTextEdit>

#include "base/names.h"
#include "base/notice.h"
#include "design/dialogs/form_parts.h"
#include "persistence/formats/ini_file.h"

namespace {

constexpr int kDescriptionHeight = 90;

}  // namespace

CAnimalFieldInputDlg::CAnimalFieldInputDlg(QWidget* parent)
    : CInputDialog("添加动物属性项", Picture::AnimalFields, parent),
      NameEdit(MakeTextEdit({}, "nameEdit")),
      NumericRadio(MakeRadioButton("数值", true, "numericRadio")),
      UnitEdit(MakeTextEdit({}, "unitEdit")),
      DescriptionEdit(new QPlainTextEdit) {
    DescriptionEdit->setObjectName("descriptionEdit");
    // Tab goes on to the next control instead of being typed into the remark.
    DescriptionEdit->setTabChangesFocus(true);
    DescriptionEdit->setFixedHeight(kDescriptionHeight);

    auto* form = new QFormLayout;
    Content()->addLayout(form);
    form->addRow("名称", NameEdit);
    form->addRow("类型", MakeRow({NumericRadio, MakeRadioButton("文本", false, "textRadio")}));
    form->addRow("单位", UnitEdit);
    form->addRow("备注", DescriptionEdit);

    // The two radio buttons exclude each other, so watching this one covers both directions. The
    // unit is emptied on each switch, and one typed before does not come back with the numeric
    // type.
    connect(NumericRadio, &QRadioButton::toggled, this, [this](bool numeric) {
        UnitEdit->clear();
        UnitEdit->setEnabled(numeric);
    });
}

CAnimalField CAnimalFieldInputDlg::GetField() const {
    return {NormalName(NameEdit->text()), NumericRadio->isChecked() ? FieldType::Numeric : FieldType::Text,
            UnitEdit->text(), DescriptionEdit->toPlainText()};
}

bool CAnimalFieldInputDlg::CheckInput() {
    // The length limit is that of names in an ini file, not the one the zone and channel dialogs
    // use.
    if (!NameEdit->text().isEmpty())
        return CheckName(GetField().Name, CIniFile::kMaxNameBytes, "动物属性");
    Notify("请输入属性名", "动物属性");
    return false;
}
