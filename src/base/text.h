#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// Text is QString in memory and code page 936 in stored INI texts. The limits of text fields count
// code page bytes: one for an ASCII character, two for a Chinese one.

/// The limit of group, zone, time-segment and event names, in code page bytes, which their records keep; platform and
/// channel names, which stand beside them on the pages, have it too.
constexpr int kNameBytes = 51;

/// Encodes as code page 936. Characters that it lacks take GB18030's four-byte form, so none is lost.
QByteArray ToCodePage(QStringView text);
QString FromCodePage(QByteArrayView bytes);
/// FromCodePage of bytes that ToCodePage can have made: nothing when they hold a byte sequence that is no character
/// or a character cut off at the end, as a text in another encoding does.
std::optional<QString> FromCodePageStrictly(QByteArrayView bytes);
/// What bytes that FromCodePageStrictly refused hold: UTF-8, which other programs write, when they are that, so
/// that a text that was converted keeps its characters; otherwise what FromCodePage makes of them.
QString FromForeignText(QByteArrayView bytes);

bool FitsBytes(QStringView text, int maxBytes);

/// Whether the text holds a line end, which an INI text cannot keep inside a value.
bool HasLineBreak(QStringView text);
/// Whether the text holds a control character: a line end, a tab or a NUL, which shows as a blank or as nothing, so
/// that a name holding one looks like another name.
bool HasControlCharacter(QStringView text);

/// The longest beginning of the text that fits, cut between characters.
QString CutToBytes(const QString& text, int maxBytes);

/// "%.<decimals>f" with a decimal point in every locale.
QString FormatFixed(double value, int decimals);

/// The decimal integer at the start of the text, after blanks; 0 without one. Saturates at the limits of int.
int LeadingInt(QStringView text);
