#pragma once

#include <QDialog>
#include <QVBoxLayout>

#include "controls/look/shared_bitmaps.h"

/// Whether a name that the operator entered fits its field: on one line, without a tab, a NUL or another control
/// character, and within its code page bytes. If not, the operator is told.
bool CheckNameLength(const QString& name, int maxBytes, const QString& caption);
/// CheckNameLength, then whether the name can stand among the others of its list (NameRefusal): without invisible
/// characters, blanks at either end or a leading combining mark, and reading like none of them. If not, the operator
/// is told.
bool CheckName(const QString& name, int maxBytes, const QString& caption, const QStringList& others = {});

/// The base of the modal input dialogs: a content area above the buttons "okButton" and "cancelButton".
/// It opens with the focus in the first field of the content.
class CInputDialog : public QDialog {
    Q_OBJECT

public:
    /// Shows the dialog and waits. True when it was closed with OK.
    bool DoModal() { return exec() == Accepted; }

    void accept() override;
    void setVisible(bool visible) override;

protected:
    CInputDialog(const QString& caption, Picture icon, QWidget* parent);

    QVBoxLayout* Content() const { return ContentLayout; }

    /// For a dialog that only tells something.
    void HideCancelButton();

    /// Runs on OK. To keep the dialog open, tell the operator why and return false.
    virtual bool CheckInput() { return true; }

private:
    QVBoxLayout* ContentLayout;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};
