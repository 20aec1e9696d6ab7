#include "results/xls/sector_layout.h"

#include <algorithm>

namespace {

constexpr quint64 kSignature = 0xE11AB1A1E011CFD0;
constexpr quint16 kMinorVersion = 0x003B;
constexpr quint16 kMajorVersion = 3;
constexpr quint16 kLittleEndianMark = 0xFFFE;

constexpr quint16 kSectorShift = 9;
constexpr quint16 kMiniSectorShift = 6;
constexpr qsizetype kSectorSize = 1 << kSectorShift;
constexpr qsizetype kMiniSectorSize = 1 << kMiniSectorShift;
/// Streams of fewer bytes live in the mini stream.
constexpr qsizetype kMiniStreamCutoff = 4096;

constexpr qsizetype kTableEntrySize = sizeof(quint32);
constexpr qsizetype kEntriesPerSector = kSectorSize / kTableEntrySize;
/// How many FAT sectors the header lists, and how many a DIFAT sector does: its last entry links to the next one.
constexpr qsizetype kHeaderDifatSlots = 109;
constexpr qsizetype kSectorDifatSlots = kEntriesPerSector - 1;

constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;

qsizetype UnitsFor(qsizetype size, qsizetype unit) {
    return (size + unit - 1) / unit;
}

/// Writes `count` of the entries from the `first` on; the slots beyond the last entry are free.
void PutSlots(ByteWriter& out, const std::vector<quint32>& entries, qsizetype first, qsizetype count) {
    for (qsizetype i = first; i < first + count; ++i)
        out.Put(i < std::ssize(entries) ? entries[i] : kFreeSector);
}

}  // namespace

SectorLayout::SectorLayout(qsizetype directorySize, const std::vector<qsizetype>& streamSizes)
    : File(kSectorSize, '\0') {
    for (const qsizetype size : streamSizes) {
        if (size < kMiniStreamCutoff)
            MiniFatSize += UnitsFor(size, kMiniSectorSize) * kTableEntrySize;
    }
    Extend(DirectoryChain, directorySize);
}

quint32 SectorLayout::AddStream(QByteArrayView data) {
    if (data.isEmpty())
        return kEndOfChain;
    if (data.size() < kMiniStreamCutoff)
        return AddSmallStream(data);
    SectorChain chain;
    Extend(chain, data.size());
    Fill(chain, data);
    return chain.Start();
}

QByteArray SectorLayout::Finish(QByteArrayView directory) && {
    Fill(DirectoryChain, directory);
    Fill(MiniStreamChain, MiniStream.Bytes());
    WriteAllocationTable(MiniFatChain, MiniFat);
    WriteDifat();
    WriteAllocationTable(FatChain, Fat);
    WriteHeader();
    return std::move(File);
}

quint32 SectorLayout::AddSmallStream(QByteArrayView data) {
    // The mini FAT stands between the mini stream's first sector and its others.
    Extend(MiniStreamChain, kSectorSize);
    Extend(MiniFatChain, MiniFatSize);

    const quint32 start = MiniFat.size();
    const quint32 end = start + UnitsFor(data.size(), kMiniSectorSize);
    for (quint32 next = start + 1; next < end; ++next)
        MiniFat.push_back(next);
    MiniFat.push_back(kEndOfChain);

    MiniStream.Put(data);
    MiniStream.PadTo(kMiniSectorSize);
    Extend(MiniStreamChain, MiniStream.Size());
    return start;
}

quint32 SectorLayout::AllocateSector(quint32 fatEntry) {
    // A FAT sector is the first of the sectors that it describes.
    if (Fat.size() % kEntriesPerSector == 0) {
        FatChain.Sectors.push_back(Fat.size());
        Fat.push_back(kFatSector);
    }
    Fat.push_back(fatEntry);
    return Fat.size() - 1;
}

/// Lengthens the chain until it has room for `size` bytes.
void SectorLayout::Extend(SectorChain& chain, qsizetype size) {
    while (std::ssize(chain.Sectors) * kSectorSize < size) {
        const quint32 sector = AllocateSector(kEndOfChain);
        if (!chain.Sectors.empty())
            Fat[chain.Sectors.back()] = sector;
        chain.Sectors.push_back(sector);
    }
}

void SectorLayout::Fill(const SectorChain& chain, QByteArrayView data) {
    // The header takes the room of one sector before sector 0.
    File.resize((std::ssize(Fat) + 1) * kSectorSize, '\0');
    for (const quint32 sector : chain.Sectors) {
        const qsizetype size = std::min(data.size(), kSectorSize);
        std::copy_n(data.data(), size, File.data() + (sector + 1) * kSectorSize);
        data = data.sliced(size);
    }
}

/// Lists the FAT sectors for which the header has no slot, which happens from about 7 MB on.
void SectorLayout::WriteDifat() {
    std::vector<quint32>& sectors = DifatChain.Sectors;
    // Allocating a DIFAT sector can itself add a FAT sector.
    while (kHeaderDifatSlots + std::ssize(sectors) * kSectorDifatSlots < std::ssize(FatChain.Sectors))
        sectors.push_back(AllocateSector(kDifatSector));

    ByteWriter out;
    for (qsizetype i = 0; i < std::ssize(sectors); ++i) {
        PutSlots(out, FatChain.Sectors, kHeaderDifatSlots + i * kSectorDifatSlots, kSectorDifatSlots);
        out.Put(i + 1 < std::ssize(sectors) ? sectors[i + 1] : kEndOfChain);
    }
    Fill(DifatChain, out.Bytes());
}

void SectorLayout::WriteAllocationTable(const SectorChain& chain, const std::vector<quint32>& table) {
    ByteWriter out;
    PutSlots(out, table, 0, std::ssize(chain.Sectors) * kEntriesPerSector);
    Fill(chain, out.Bytes());
}

void SectorLayout::WriteHeader() {
    constexpr qsizetype kClassIdSize = 16;
    constexpr qsizetype kReservedSize = 6;
    constexpr quint32 kUncountedDirectorySectors = 0;
    constexpr quint32 kNoTransaction = 0;

    ByteWriter out;
    out.Put(kSignature);
    out.PutZeros(kClassIdSize);
    out.Put(kMinorVersion, kMajorVersion, kLittleEndianMark, kSectorShift, kMiniSectorShift);
    out.PutZeros(kReservedSize);
    out.Put(kUncountedDirectorySectors, quint32(FatChain.Sectors.size()), DirectoryChain.Start());
    out.Put(kNoTransaction, quint32(kMiniStreamCutoff));
    out.Put(MiniFatChain.Start(), quint32(MiniFatChain.Sectors.size()));
    out.Put(DifatChain.Start(), quint32(DifatChain.Sectors.size()));
    PutSlots(out, FatChain.Sectors, 0, kHeaderDifatSlots);
    std::ranges::copy(out.Bytes(), File.data());
}
