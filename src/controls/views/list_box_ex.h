#pragma once

#include <QListWidget>

#include "controls/look/shared_bitmaps.h"

/// The list of users: a picture before each text, and the selected entry indented on blue.
class CListBoxEx : public QListWidget {
    Q_OBJECT

public:
    explicit CListBoxEx(QWidget* parent = nullptr);

    void AddItem(const QString& text, Picture picture);
    QString GetItemText(int index) const { return item(index)->text(); }

    void SetCurSel(int index) { setCurrentRow(index, QItemSelectionModel::ClearAndSelect); }
    /// The entry that is shown as selected, or -1.
    int GetCurSel() const;
};
