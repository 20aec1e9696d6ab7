/*
 * Measures, cuts and hashes a text in whichever of its two forms it holds, so that it can be
 * written in pieces.
 */
#include "results/xls/biff_text.h"

#include <QHashFunctions>

qsizetype BiffText::Length() const {
    return std::visit([](const auto& text) { return text.size(); }, Characters);
}

qsizetype BiffText::CutBefore(qsizetype position) const {
    if (position >= Length())
        return Length();
    const QString* wide = std::get_if<QString>(&Characters);
    // Cutting after a high surrogate would part it from its low half: with a pair at 4 and 5,
    // position 5 becomes 4.
    return wide && position > 0 && wide->at(position - 1).isHighSurrogate() ? position - 1 : position;
}

void BiffText::WriteCharacters(ByteWriter& out, qsizetype first, qsizetype end) const {
    if (IsWide())
        out.Put(QStringView(std::get<QString>(Characters)).sliced(first, end - first));
    else
        out.Put(QByteArrayView(std::get<QByteArray>(Characters)).sliced(first, end - first));
}

size_t qHash(const BiffText& text, size_t seed) {
    return std::visit([&](const auto& characters) { return qHash(characters, seed); }, text.Characters);
}
