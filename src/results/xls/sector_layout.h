#pragma once

#include <vector>

#include <QByteArray>

#include "results/xls/byte_writer.h"

/// Ends a chain of sectors, and stands for the start of an empty one.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;

/// The sectors that hold one run of bytes, in order.
struct SectorChain {
    quint32 Start() const { return Sectors.empty() ? kEndOfChain : Sectors.front(); }

    std::vector<quint32> Sectors;
};

/// Arranges a directory and streams in the sectors of a compound file (version 3), and adds the header and the
/// allocation tables that describe them. Sectors are given out in rising order: the first FAT sector, the
/// directory, the streams as they are added, and last the DIFAT. Every 128th sector is a further FAT sector.
class SectorLayout {
public:
    /// `streamSizes` are those of all the streams to come: the mini FAT lies in one piece, so it is sized in advance.
    SectorLayout(qsizetype directorySize, const std::vector<qsizetype>& streamSizes);

    /// Returns the stream's first sector, or its first mini sector when it is small enough for the mini stream.
    quint32 AddStream(QByteArrayView data);

    /// Where the small streams are kept; the root entry of the directory records it.
    quint32 MiniStreamStart() const { return MiniStreamChain.Start(); }
    qsizetype MiniStreamSize() const { return MiniStream.Size(); }

    /// Returns the whole file.
    QByteArray Finish(QByteArrayView directory) &&;

private:
    quint32 AddSmallStream(QByteArrayView data);
    quint32 AllocateSector(quint32 fatEntry);
    void Extend(SectorChain& chain, qsizetype size);
    void Fill(const SectorChain& chain, QByteArrayView data);
    void WriteDifat();
    void WriteAllocationTable(const SectorChain& chain, const std::vector<quint32>& table);
    void WriteHeader();

    QByteArray File;
    /// The entries of the sectors in use; the free ones that fill a table's last sector are added on writing.
    std::vector<quint32> Fat;
    std::vector<quint32> MiniFat;
    qsizetype MiniFatSize = 0;
    ByteWriter MiniStream;
    SectorChain FatChain;
    SectorChain DifatChain;
    SectorChain DirectoryChain;
    SectorChain MiniFatChain;
    SectorChain MiniStreamChain;
};
