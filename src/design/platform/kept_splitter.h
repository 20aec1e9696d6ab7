#pragma once

#include <string>

#include <QSplitter>
#include <QTimer>

/// A splitter of two panes that the operator may move, and that keeps the share of its first pane, across resizes
/// and for the user's next run, in an INI file of the user's folder.
class KeptSplitter : public QSplitter {
public:
    /// `key` names the share in the file; the first pane has `defaultShare` percent until the operator moves it.
    KeptSplitter(Qt::Orientation orientation, QString settingsPath, std::string key, int defaultShare);
    ~KeptSplitter() override;

    /// The first pane's share in thousandths.
    int GetShare() const { return Share; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnMoved();
    void Store();

    QString SettingsPath;
    std::string Key;
    int Share;
    /// Waits for the operator to let go, so that a drag writes the file once.
    QTimer StoreSoon;
};
