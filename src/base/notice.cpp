/*
 * Passes messages and questions to one sink shared by the whole process.
 */
#include "base/notice.h"

#include <cstdio>
#include <utility>

namespace {

NoticeSink* currentSink = nullptr;

}  // namespace

NoticeSink* SetNoticeSink(NoticeSink* sink) {
    // Handing back the previous sink lets a caller restore it later.
    return std::exchange(currentSink, sink);
}

void Notify(const QString& text, const QString& caption, NoticeIcon icon) {
    if (currentSink)
        currentSink->Show({text, caption, icon});
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

bool Ask(const QString& text, const QString& caption, NoticeIcon icon) {
    // The question may not be called off here, so Yes alone gives true.
    return currentSink && currentSink->Ask({text, caption, icon}, false) == Answer::Yes;
}

Answer AskOrCallOff(const QString& text, const QString& caption, NoticeIcon icon) {
    return currentSink ? currentSink->Ask({text, caption, icon}, true) : Answer::No;
}
