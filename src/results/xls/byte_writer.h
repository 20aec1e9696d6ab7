#pragma once

#include <concepts>
#include <string>
#include <vector>

#include <QByteArrayView>
#include <QStringView>
#include <QtEndian>

/// Collects binary data. Everything is little-endian, and an integer takes as many bytes as its type has.
class ByteWriter {
public:
    template <class... Fields>
    void Put(const Fields&... fields) {
        (PutField(fields), ...);
    }

    void PutZeros(qsizetype count) { Buffer.append(count, '\0'); }

    /// Adds zero bytes until the size is a multiple of `unit`.
    void PadTo(qsizetype unit) { PutZeros((unit - Size() % unit) % unit); }

    void Truncate(qsizetype size) { Buffer.resize(size); }
    void Reserve(qsizetype size) { Buffer.reserve(size); }
    qsizetype Size() const { return std::ssize(Buffer); }

    /// Valid until the next change.
    QByteArrayView Bytes() const { return {Buffer.data(), Size()}; }

private:
    template <std::unsigned_integral Integer>
    void PutField(Integer value) {
        for (size_t byte = 0; byte < sizeof value; ++byte)
            Buffer.push_back(char(value >> (8 * byte)));
    }

    template <class Element>
    void PutField(const std::vector<Element>& elements) {
        for (const Element& element : elements)
            PutField(element);
    }

    void PutField(QByteArrayView bytes) { Buffer.append(bytes.data(), bytes.size()); }

    void PutField(QStringView text) {
        const qsizetype start = Size();
        PutZeros(2 * text.size());
        qToLittleEndian<quint16>(text.utf16(), text.size(), Buffer.data() + start);
    }

    /// A string, because it holds the few bytes of a cell record without allocating.
    std::string Buffer;
};
