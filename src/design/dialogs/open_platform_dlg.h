/*
 * Lets one of the given names be picked, never typed.
 */
#pragma once

#include <QComboBox>

#include "controls/dialogs/input_dialog.h"

/// Asks which stored platform to load.
class COpenPlatformDlg : public CInputDialog {
public:
    explicit COpenPlatformDlg(const QStringList& storedNames, QWidget* parent = nullptr);

    QString GetName() const { return NameCombo->currentText(); }

private:
    // The index is -1 when there are no stored platforms.
    bool CheckInput() override { return NameCombo->currentIndex() >= 0; }

    QComboBox* NameCombo;
};
