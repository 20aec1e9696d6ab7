#pragma once

#include <QDialog>

/// The white base of the setting panels and the tools. Without a parent it is a dialog window. With one, or once
/// it is put into a layout, it is a panel inside that parent, which neither Escape nor Return closes.
class CMyModelDialog : public QDialog {
    Q_OBJECT

public:
    explicit CMyModelDialog(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
