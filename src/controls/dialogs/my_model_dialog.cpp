#include "controls/dialogs/my_model_dialog.h"

#include "controls/look/look.h"
#include "controls/look/page_parts.h"

CMyModelDialog::CMyModelDialog(QWidget* parent) {
    if (parent)
        setParent(parent, Qt::Widget);
    FillBackground(this, PageBrush());
}

// A panel passes by what QDialog adds for windows: taking the focus, closing on keys, centring itself.

void CMyModelDialog::setVisible(bool visible) {
    if (isWindow())
        QDialog::setVisible(visible);
    else
        QWidget::setVisible(visible);
}

void CMyModelDialog::keyPressEvent(QKeyEvent* event) {
    if (isWindow())
        QDialog::keyPressEvent(event);
    else
        QWidget::keyPressEvent(event);
}

void CMyModelDialog::showEvent(QShowEvent* event) {
    if (isWindow())
        QDialog::showEvent(event);
}
