#pragma once

#include "controls/dialogs/input_dialog.h"

/// Says what the program is.
class CAboutDlg : public CInputDialog {
public:
    explicit CAboutDlg(QWidget* parent);
};

/// Says where questions and suggestions go.
class CAddQQDlg : public CInputDialog {
public:
    explicit CAddQQDlg(QWidget* parent);
};
