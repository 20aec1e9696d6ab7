#pragma once

#include <variant>

#include <QByteArray>
#include <QString>

#include "results/xls/byte_writer.h"

/// A text as the stream holds it: 8-bit (Latin-1) or UTF-16. The same characters in the two forms are two texts.
class BiffText {
public:
    BiffText() = default;
    explicit BiffText(QByteArray text) : Characters(std::move(text)) {}
    explicit BiffText(QString text) : Characters(std::move(text)) {}

    bool IsWide() const { return std::holds_alternative<QString>(Characters); }

    /// In bytes for an 8-bit text, in UTF-16 units for a wide one.
    qsizetype Length() const;
    qsizetype UnitSize() const { return IsWide() ? 2 : 1; }

    /// The byte that tells a reader the form of the characters after it.
    quint8 Option() const { return IsWide() ? 1 : 0; }

    /// The last place at or before `position` where the text can be cut without parting a surrogate pair.
    qsizetype CutBefore(qsizetype position) const;

    void WriteCharacters(ByteWriter& out, qsizetype first, qsizetype end) const;

    bool operator==(const BiffText&) const = default;
    friend size_t qHash(const BiffText& text, size_t seed);

private:
    std::variant<QByteArray, QString> Characters;
};

/// A text that is written after its length, a `Count`, and its option byte.
template <class Count>
struct BiffString : BiffText {
    using BiffText::BiffText;

    void Write(ByteWriter& out) const {
        out.Put(Count(Length()), Option());
        WriteCharacters(out, 0, Length());
    }
};

using BiffShortString = BiffString<quint8>;
using BiffLongString = BiffString<quint16>;
