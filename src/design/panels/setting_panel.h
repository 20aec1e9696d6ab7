#pragma once

#include <QFormLayout>
#include <QLabel>

#include "controls/dialogs/my_model_dialog.h"

/// The base of the platform page's panels: group boxes and paragraphs, from the top down.
/// `name` is always the objectName.
class SettingPanel : public CMyModelDialog {
    Q_OBJECT

protected:
    explicit SettingPanel(const QString& name);

    /// Adds a group box, and returns the form inside it.
    QFormLayout* AddGroup(const QString& caption, const QString& name);
    /// Adds a row that shows a value of any length to the form.
    static QLabel* AddValue(QFormLayout* form, const QString& caption, const QString& value, const QString& name);
    void AddExplanation(const QString& text);
    /// A control with a positive `stretch` takes the height that is left.
    void AddControl(QWidget* control, int stretch = 0);

private:
    QVBoxLayout* Column;
};
