/*
 * Puts the overloads in the global namespace, where argument-dependent lookup finds them for Qt's
 * types.
 */
#pragma once

#include <ostream>

#include <QString>
#include <QStringList>

#include "base/notice.h"

// Make failed expectations on Qt's texts readable.

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Keeps unprintable bytes visible: a newline shows as %0A, while blanks, brackets and equals signs
// stay as they are.
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << bytes.toPercentEncoding(" []=").toStdString();
}

inline std::ostream& operator<<(std::ostream& out, const QString& text) {
    return out << text.toStdString();
}

inline void PrintTo(Answer answer, std::ostream* out) {
    *out << (answer == Answer::Yes ? "Yes" : answer == Answer::No ? "No" : "CalledOff");
}
