#pragma once

#include <QWidget>

#include "acquisition/engine/channel_tests.h"

/// Gives the letter keys to the running tests while the page is shown, wherever the focus is: an open menu or message
/// must not cost an observation. Only text that is typed into a field is left alone.
class ManualKeyFilter : public QObject {
public:
    /// It belongs to the tests, and goes with them.
    ManualKeyFilter(ChannelTests& tests, const QWidget& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ChannelTests& Tests;
    const QWidget& Page;
};
