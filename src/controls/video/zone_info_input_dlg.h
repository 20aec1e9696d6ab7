#pragma once

#include "controls/dialogs/input_dialog.h"
#include "model/zones/zone_shape.h"

class QButtonGroup;
class QLineEdit;

/// Asks for the name and the role of a shape that was just drawn.
class CZoneInfoInputDlg : public CInputDialog {
    Q_OBJECT

public:
    explicit CZoneInfoInputDlg(QWidget* parent);

    QString GetName() const;
    ZoneAttribute GetAttribute() const;

protected:
    bool CheckInput() override;

private:
    QLineEdit* NameEdit;
    QButtonGroup* Attributes;
};
