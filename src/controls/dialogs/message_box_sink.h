#pragma once

#include <deque>

#include <QObject>
#include <QPointer>

#include "base/notice.h"

class QMessageBox;

/// Shows notices and questions as message boxes, one at a time. It is the program's sink for as long as it lives.
class MessageBoxSink : public QObject, public NoticeSink {
    Q_OBJECT

public:
    MessageBoxSink();
    ~MessageBoxSink() override;

    /// Queues the notice, unless the same one is still unread. Its box appears from the event loop.
    void Show(const Notice& notice) override;

    /// Lets the waiting notices be read, then asks.
    Answer Ask(const Notice& question, bool mayCallOff) override;

    /// Runs an event loop until every notice has been read; for start-up and exit, when no other loop runs.
    void WaitUntilRead();

signals:
    void AllRead();

private:
    void ShowNextSoon();
    void ShowNext();

    /// The first one stays here while its box is open.
    std::deque<Notice> Unread;
    QPointer<QMessageBox> OpenBox;
    NoticeSink* Previous;
};
