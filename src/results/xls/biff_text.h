#pragma once

#include <variant>

#include <QByteArray>
#include <QString>

#include "results/xls/byte_writer.h"

/// The values of the option byte, which tells a reader the form of the characters after it.
constexpr quint8 kNarrowText = 0;
constexpr quint8 kWideText = 1;

/// A text in 8-bit (Latin-1) or UTF-16 form, written after its length, a `Count`, and its option byte.
/// The same characters in the two forms are two texts.
template <class Count>
class BiffString {
public:
    BiffString() = default;
    explicit BiffString(QByteArray text) : Characters(std::move(text)) {}
    explicit BiffString(QString text) : Characters(std::move(text)) {}

    bool IsEmpty() const {
        return std::visit([](const auto& text) { return text.isEmpty(); }, Characters);
    }

    void Write(ByteWriter& out) const {
        const quint8 option = std::holds_alternative<QString>(Characters) ? kWideText : kNarrowText;
        std::visit([&](const auto& text) { out.Put(Count(text.size()), option, text); }, Characters);
    }

private:
    std::variant<QByteArray, QString> Characters;
};

using BiffShortString = BiffString<quint8>;
using BiffLongString = BiffString<quint16>;
