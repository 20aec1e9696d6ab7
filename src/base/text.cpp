#include "base/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char* kCodePage = "GB18030";
constexpr int kLongestCharacterBytes = 4;

}  // namespace

QByteArray ToCodePage(QStringView text) {
    thread_local QStringEncoder encoder(kCodePage);
    // The encoder's own estimate of the room is too tight for the four-byte forms.
    QByteArray bytes(std::max(text.size() * kLongestCharacterBytes, encoder.requiredSpace(text.size())), '\0');
    encoder.resetState();
    bytes.truncate(encoder.appendToBuffer(bytes.data(), text) - bytes.data());
    return bytes;
}

QString FromCodePage(QByteArrayView bytes) {
    thread_local QStringDecoder decoder(kCodePage);
    decoder.resetState();
    return decoder(bytes);
}

std::optional<QString> FromCodePageStrictly(QByteArrayView bytes) {
    if (std::ranges::all_of(bytes, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return QString::fromLatin1(bytes);
    // Stateless, so that a character cut off at the end is an error and not left for the next call. A decoder keeps
    // an error once it has one, whatever resets it, so one that has met one is made anew.
    thread_local std::optional<QStringDecoder> decoder;
    if (!decoder || decoder->hasError())
        decoder.emplace(kCodePage, QStringDecoder::Flag::Stateless);
    QString text = (*decoder)(bytes);
    return decoder->hasError() ? std::nullopt : std::optional(std::move(text));
}

QString FromForeignText(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? FromCodePage(bytes) : text;
}

bool HasLineBreak(QStringView text) {
    return text.contains(u'\n') || text.contains(u'\r');
}

bool HasControlCharacter(QStringView text) {
    return std::ranges::any_of(text, [](QChar character) { return character.category() == QChar::Other_Control; });
}

bool FitsBytes(QStringView text, int maxBytes) {
    return text.size() * kLongestCharacterBytes <= maxBytes || ToCodePage(text).size() <= maxBytes;
}

QString CutToBytes(const QString& text, int maxBytes) {
    if (FitsBytes(text, maxBytes))
        return text;
    qsizetype kept = 0;
    for (qsizetype bytes = 0; kept < text.size();) {
        const QStringView character = QStringView(text).mid(kept, text[kept].isHighSurrogate() ? 2 : 1);
        bytes += ToCodePage(character).size();
        if (bytes > maxBytes)
            break;
        kept += character.size();
    }
    return text.left(kept);
}

QString FormatFixed(double value, int decimals) {
    // Not QString::number: it rounds exact ties such as 0.125 up, where "%.2f" rounds to even.
    std::array<char, std::numeric_limits<double>::max_exponent10 + 64> buffer;
    const auto end = std::to_chars(buffer.begin(), buffer.end(), value, std::chars_format::fixed, decimals).ptr;
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

int LeadingInt(QStringView text) {
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1);

    constexpr qint64 kBeyondInt = qint64{1} << 32;
    qint64 magnitude = 0;
    for (const QChar digit : text) {
        if (digit < u'0' || digit > u'9')
            break;
        magnitude = std::min(magnitude * 10 + digit.digitValue(), kBeyondInt);
    }
    return static_cast<int>(std::clamp<qint64>(negative ? -magnitude : magnitude, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()));
}
