#pragma once

#include <QString>

// How code speaks to the operator. The application shows message boxes; a test records the texts.

enum class NoticeIcon { Warning, Information, Question };

/// CalledOff: the operator gave no answer and wants the step that asked not to go on.
enum class Answer { Yes, No, CalledOff };

struct Notice {
    QString Text;
    QString Caption;  ///< Empty for the program's own title.
    NoticeIcon Icon = NoticeIcon::Warning;
};

class NoticeSink {
public:
    virtual ~NoticeSink() = default;

    /// Must return at once and run no event loop: the caller may be in the middle of a video frame or of a
    /// database transaction.
    virtual void Show(const Notice& notice) = 0;

    /// Waits for the operator's answer. Timers keep running meanwhile. Escape and the window's close give CalledOff
    /// when `mayCallOff`; otherwise Escape does nothing and the window's close answers No.
    virtual Answer Ask(const Notice& question, bool mayCallOff) = 0;
};

/// Installs the sink (not owned) and returns the one before it. Without a sink, notices go to standard
/// error and questions are answered with No.
NoticeSink* SetNoticeSink(NoticeSink* sink);

/// Tells the operator something, without waiting for it to be read.
void Notify(const QString& text, const QString& caption = {}, NoticeIcon icon = NoticeIcon::Warning);

/// Asks a Yes/No question and waits for one of the two buttons, or the window's close, which says No. Only command
/// handlers ask.
bool Ask(const QString& text, const QString& caption, NoticeIcon icon = NoticeIcon::Question);

/// Asks a Yes/No question that belongs to a step the operator may call off instead of answering (quitting, a new
/// or another platform), with Escape or the window's close.
Answer AskOrCallOff(const QString& text, const QString& caption, NoticeIcon icon = NoticeIcon::Question);
