#pragma once

#include <QPointer>
#include <QScrollArea>

/// The settings area: it shows one panel at a time, and scrolls when that is too tall.
class PanelArea : public QScrollArea {
public:
    PanelArea();

    /// The panel stays hidden until it is shown here. It may be deleted at any time.
    void AddPanel(QWidget* panel);
    /// Null shows the explanation for a page without a platform.
    void ShowPanel(QWidget* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Explanation;
    QPointer<QWidget> Shown;
};
