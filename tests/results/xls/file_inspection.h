/*
 * Reads written files back as named streams, raw bytes, integers or records. Tests take bytes from
 * ReadStreams or ReadBytes and pass them to SplitRecords or IntegersAt, whose offsets count from
 * the start of the bytes given. A file that does not open or a stream that ends inside a record is
 * reported as a failed expectation.
 */
#pragma once

#include <map>
#include <vector>

#include <QFile>
#include <QtEndian>

#include "support/xls_reader.h"

using Streams = std::map<QString, QByteArray>;

/// The streams of a compound file by their paths ("a/b"), as olefile finds them at its strictest.
inline Streams ReadStreams(const QString& path) {
    // Base64 carries arbitrary bytes through JSON, which holds only text.
    constexpr const char* kScript = R"(
import base64, json, sys, olefile
file = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_UNSURE)
print(json.dumps({"/".join(name): base64.b64encode(file.openstream(name).read()).decode() for name in file.listdir()}))
)";
    const QJsonObject found = InspectWithPython(kScript, path).object();
    Streams streams;
    for (const QString& name : found.keys())
        streams[name] = QByteArray::fromBase64(found[name].toString().toLatin1());
    return streams;
}

inline QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

/// `count` little-endian integers from `offset` on.
template <class Integer>
std::vector<Integer> IntegersAt(const QByteArray& bytes, qsizetype offset, qsizetype count) {
    // mid() stops at the end of the bytes, so a large count takes whatever is left: 99 quint32
    // from 24 bytes give 6. An incomplete last integer is dropped.
    const QByteArray part = bytes.mid(offset, count * sizeof(Integer));
    std::vector<Integer> integers(part.size() / sizeof(Integer));
    for (size_t i = 0; i < integers.size(); ++i)
        integers[i] = qFromLittleEndian<Integer>(part.data() + i * sizeof(Integer));
    return integers;
}

struct StreamRecord {
    quint16 Code;
    // Where the four header bytes start; Data begins after them.
    quint32 Position;
    QByteArray Data;
};

inline std::vector<StreamRecord> SplitRecords(const QByteArray& stream) {
    std::vector<StreamRecord> records;
    quint32 position = 0;
    while (position < stream.size()) {
        const std::vector<quint16> header = IntegersAt<quint16>(stream, position, 2);
        records.push_back({header.at(0), position, stream.mid(position + 4, header.at(1))});
        // Steps by the declared length, so a last record that claims too much overshoots the size
        // and fails the check below.
        position += 4 + header[1];
    }
    EXPECT_EQ(position, stream.size()) << "the last record is cut short";
    return records;
}
