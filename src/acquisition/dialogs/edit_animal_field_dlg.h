#pragma once

#include <span>

#include "controls/dialogs/input_dialog.h"
#include "controls/views/my_list.h"
#include "model/groups.h"
#include "model/platform/platform.h"

/// An animal's attribute values, one a row.
class CAnimalInfoList : public CMyList {
public:
    CAnimalInfoList(const AnimalRecord& animal, std::span<const CAnimalField> fields);

    QStringList GetValues() const;
};

/// Edits the attribute values of one animal. Each edit takes effect at once, and Cancel undoes none.
class CEditAnimalFieldDlg : public CInputDialog {
    Q_OBJECT

public:
    CEditAnimalFieldDlg(AnimalRecord& animal, std::span<const CAnimalField> fields, QWidget* parent);

signals:
    /// The animal has its new values, which are the receiver's to store.
    void WM_ANIMAL_FIELD_EDITED();
};
