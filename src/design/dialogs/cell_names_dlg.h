#pragma once

#include <vector>

#include "controls/dialogs/input_dialog.h"

class QLineEdit;

/// Asks for the names of the cells into which an outline is split.
class CellNamesDlg : public CInputDialog {
public:
    /// The names of the channel's zones, which no cell may take.
    void SetTakenNames(const QStringList& names) { TakenNames = names; }

    int GetSide() const { return Side; }
    /// Row by row.
    QStringList GetZoneNames() const;

protected:
    /// `names` are the side × side proposals, row by row.
    CellNamesDlg(int side, const QString& caption, Picture icon, const QStringList& names, QWidget* parent);

    bool CheckInput() override;

private:
    int Side;
    std::vector<QLineEdit*> Edits;
    QStringList TakenNames;
};

struct CCrossZoneInputDlg : CellNamesDlg {
    explicit CCrossZoneInputDlg(QWidget* parent = nullptr);
};

struct CAddNineZoneDlg : CellNamesDlg {
    explicit CAddNineZoneDlg(QWidget* parent = nullptr);
};

struct CSixteenZoneDlg : CellNamesDlg {
    explicit CSixteenZoneDlg(QWidget* parent = nullptr);
};

struct CTwentyFiveZoneDlg : CellNamesDlg {
    explicit CTwentyFiveZoneDlg(QWidget* parent = nullptr);
};
