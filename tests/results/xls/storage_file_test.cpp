/*
 * Writes compound files and checks them through olefile and by their raw bytes. RoundTrip runs the
 * whole cycle of create, fill, close and read, while the tests of paths and refusals drive File
 * themselves. The offsets rely on a 512-byte header followed by sectors, with the first FAT sector
 * as sector 0 and the directory from sector 1. Streams below 4096 bytes share a mini stream of
 * 64-byte units; larger ones get sectors of their own. A file must be closed before it is read
 * back.
 */
#include "results/xls/storage_file.h"

#include <random>

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "file_inspection.h"

namespace {

using testing::ElementsAre;
using enum StorageResult;

// Table entries and links, read as signed numbers.
constexpr qint32 kFree = -1;
// Equal to kFree, but in a directory entry it means that there is no sibling or child.
constexpr qint32 kNone = -1;
constexpr qint32 kEnd = -2;
constexpr qint32 kFat = -3;
constexpr qint32 kDifat = -4;

QByteArray Noise(qsizetype size) {
    // The size is the seed, so the same size gives the same bytes again and expected content need
    // not be kept.
    std::minstd_rand random(size);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(random());
    return bytes;
}

constexpr qsizetype Sector(qsizetype number) {
    return 512 * (number + 1);
}

/// For the first four entries, which lie in sector 1.
constexpr qsizetype Entry(int index) {
    return Sector(1) + 128 * index;
}

class StorageFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(File.Create(Path)); }

    /// Writes a file of these streams, has them read back, and returns the file's bytes.
    QByteArray RoundTrip(const Streams& streams) {
        // Starts the file anew, so one test can call this repeatedly.
        EXPECT_TRUE(File.Create(Path));
        for (const auto& [name, data] : streams) {
            EXPECT_EQ(File.MakeFile(name), Success);
            EXPECT_EQ(File.WriteFile(name, data), Success);
        }
        EXPECT_TRUE(File.Close());
        EXPECT_TRUE(ReadStreams(Path) == streams);
        return ReadBytes(Path);
    }

    QTemporaryDir Folder;
    // Folder has to be declared first: Path is built from it, and File is destroyed before the
    // folder is deleted.
    QString Path = Folder.filePath("storage.bin");
    CStorageFile File;
};

TEST_F(StorageFile, LaysOutASmallStreamByteForByte) {
    const QByteArray data = Noise(600);
    const auto padded = [](const char* hex, int size, char fill) {
        return QByteArray::fromHex(hex).leftJustified(size, fill);
    };
    // 600 bytes take 10 mini sectors, 640 (0x280) bytes, and so two normal sectors. These are
    // sectors 2 and 4, with the mini FAT in 3 between them, which is why FAT entry 2 links to 4
    // and the data is cut at 512.
    const QByteArray expected =
        padded("d0cf11e0a1b11ae1", 24, 0) +
        padded(
            "3b00 0300 feff 0900 0600 000000000000 00000000 01000000 01000000 00000000 00100000"
            "03000000 01000000 feffffff 00000000 00000000",
            488, '\xff') +
        padded("fdffffff feffffff 04000000 feffffff feffffff", 512, '\xff') +
        padded("5200 6f00 6f00 7400 2000 4500 6e00 7400 7200 7900", 64, 0) +
        padded("1600 05 01 ffffffff ffffffff 01000000", 52, 0) + padded("02000000 80020000", 12, 0) +
        padded("5700 6f00 7200 6b00 6200 6f00 6f00 6b00", 64, 0) +
        padded("1200 02 01 ffffffff ffffffff ffffffff", 52, 0) + padded("00000000 58020000", 12 + 256, 0) +
        data.first(512) +
        padded("01000000 02000000 03000000 04000000 05000000 06000000 07000000 08000000 09000000 feffffff", 512,
               '\xff') +
        data.sliced(512).leftJustified(512, 0);

    EXPECT_EQ(RoundTrip({{"Workbook", data}}).toHex(), expected.toHex());
}

TEST_F(StorageFile, ChoosesMiniOrNormalSectorsBySize) {
    const struct {
        // Sectors leaves out the header. For 4095 bytes, 64 mini sectors fill 8 sectors, and the
        // mini FAT, directory and FAT make 11; 4096 bytes need no mini FAT, which makes 10. With
        // 126 data sectors the 128 entries of one FAT sector are used up, so one more byte adds
        // both a data sector and a FAT sector.
        qint32 Size, Start, RootStart, RootSize, Sectors;
    } cases[] = {
        {0, kEnd, kEnd, 0, 2},        {1, 0, 2, 64, 4},
        {4095, 0, 2, 4096, 11},       {4096, 2, kEnd, 0, 10},
        {126 * 512, 2, kEnd, 0, 128}, {126 * 512 + 1, 2, kEnd, 0, 130},
    };
    for (const auto& [size, start, rootStart, rootSize, sectors] : cases) {
        SCOPED_TRACE(size);
        const QByteArray bytes = RoundTrip({{"Workbook", Noise(size)}});
        EXPECT_EQ(bytes.size(), Sector(sectors));
        EXPECT_THAT(IntegersAt<qint32>(bytes, Entry(0) + 116, 2), ElementsAre(rootStart, rootSize));
        EXPECT_THAT(IntegersAt<qint32>(bytes, Entry(1) + 116, 2), ElementsAre(start, size));
    }
}

TEST_F(StorageFile, ListsFatSectorsBeyondTheHeaderInDifatSectors) {
    // A FAT sector describes itself and 127 others, and one sector is the directory's.
    const struct {
        // The header has room for 109 FAT sectors, and a DIFAT sector lists 127 more. So FAT
        // sector 110 needs the first DIFAT sector, and FAT sector 237 needs the second, as 109 +
        // 127 = 236.
        qint32 DataSectors, FatSectors, FirstDifat, DifatSectors;
    } cases[] = {
        {109 * 127 - 1, 109, kEnd, 0},
        {109 * 127, 110, 109 * 128 + 2, 1},
        // The first DIFAT sector needs a new FAT sector, which in turn needs a second DIFAT sector.
        {236 * 127 - 1, 237, 236 * 128 + 1, 2},
    };
    for (const auto& [dataSectors, fatSectors, firstDifat, difatSectors] : cases) {
        SCOPED_TRACE(dataSectors);
        const QByteArray bytes = RoundTrip({{"Workbook", Noise(dataSectors * 512)}});
        EXPECT_THAT(IntegersAt<qint32>(bytes, 44, 1), ElementsAre(fatSectors));
        EXPECT_THAT(IntegersAt<qint32>(bytes, 68, 5), ElementsAre(firstDifat, difatSectors, 0, 128, 256));
        // The second FAT sector is sector 128: it marks itself and then links sector 129 to 130.
        EXPECT_THAT(IntegersAt<qint32>(bytes, Sector(128), 2), ElementsAre(kFat, 130));
        if (difatSectors > 0) {
            const qsizetype lastFat = Sector(128 * (fatSectors - 1));
            EXPECT_THAT(IntegersAt<qint32>(bytes, lastFat, 4), ElementsAre(kFat, testing::_, kDifat, kFree));
            // The last entry of a DIFAT sector is the link to the next one, and here it ends the
            // chain.
            EXPECT_THAT(IntegersAt<qint32>(bytes, bytes.size() - 8, 2), ElementsAre(kFree, kEnd));
        }
    }
}

TEST_F(StorageFile, LinksSiblingsByNameLengthAroundTheMiddleOne) {
    const QByteArray bytes = RoundTrip({{"aaa", "3"}, {"bb", "2"}, {"c", "1"}});
    EXPECT_EQ(bytes.mid(Entry(1), 1) + bytes.mid(Entry(2), 1) + bytes.mid(Entry(3), 1), "cba");
    // Left sibling, right sibling and child of each entry. Shorter names sort first whatever their
    // letters, so the order is c, bb, aaa. The root points to entry 2, which has 1 and 3 at its
    // sides.
    const std::vector<qint32> links[] = {
        {kNone, kNone, 2}, {kNone, kNone, kNone}, {1, 3, kNone}, {kNone, kNone, kNone}};
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(IntegersAt<qint32>(bytes, Entry(index) + 68, 3), links[index]) << index;
}

TEST_F(StorageFile, KeepsManyStreamsApartOverSeveralDirectoryAndMiniFatSectors) {
    Streams streams;
    for (int i = 0; i < 12; ++i)
        streams[QString("流%1").arg(i)] = Noise(3500 + 70 * i);
    // The first nine streams are below 4096 bytes and take 536 mini sectors together, which at 128
    // entries a sector need 5 mini FAT sectors. The last three are larger and use normal sectors.
    EXPECT_THAT(IntegersAt<qint32>(RoundTrip(streams), 64, 1), ElementsAre(5));
}

TEST_F(StorageFile, FollowsPathsAndKeepsTheLastContent) {
    // Creates the storages outer and inner on the way.
    EXPECT_EQ(File.MakeFile(R"(outer\inner\data)"), Success);
    EXPECT_EQ(File.MakeDirectory("other"), Success);
    EXPECT_EQ(File.ChangeDirectory(R"(outer\inner)"), Success);
    EXPECT_EQ(File.MakeFile(R"(..\..\other\data)"), Success);
    EXPECT_EQ(File.WriteFile("data", Noise(5000)), Success);
    EXPECT_EQ(File.WriteFile(R"(\other\data)", "small at first"), Success);
    // Shrinks from 5000 bytes to 6, and the next write grows to 6000, so the two streams cross the
    // 4096-byte limit in opposite directions.
    EXPECT_EQ(File.WriteFile(R"(.\data)", "shrunk"), Success);
    EXPECT_EQ(File.WriteFile(R"(\other\data)", Noise(6000)), Success);
    ASSERT_TRUE(File.Close());
    EXPECT_EQ(ReadStreams(Path), (Streams{{"outer/inner/data", "shrunk"}, {"other/data", Noise(6000)}}));
}

TEST_F(StorageFile, RefusesBadNamesAndPathsWithoutATrace) {
    const QString longest(31, u'名');
    // A storage "new" left behind by a refused path would make the file differ from these bytes.
    const QByteArray expected = RoundTrip({{longest, ""}});

    ASSERT_TRUE(File.Create(Path));
    EXPECT_EQ(File.MakeFile(longest), Success);
    // A stream cannot serve as a storage, so a path through it is refused as taken. "new\.." leads
    // back to the root, where the longest name already exists.
    const std::pair<QString, StorageResult> cases[] = {
        {"", NoName},
        {"new\\", NoName},
        {"..", NoName},
        {"new\\" + longest + "x", NameTooLong},
        {longest, NameTaken},
        {longest + "\\below", NameTaken},
        {"new\\..\\" + longest, NameTaken},
    };
    for (const auto& [path, result] : cases)
        EXPECT_EQ(File.MakeFile(path), result) << path;
    EXPECT_EQ(File.ChangeDirectory("new"), MissingStorage);
    EXPECT_EQ(File.ChangeDirectory(longest), MissingStorage);
    EXPECT_EQ(File.WriteFile("new\\data", "x"), MissingStream);
    EXPECT_EQ(File.WriteFile("\\", "x"), MissingStream);
    ASSERT_TRUE(File.Close());
    EXPECT_EQ(ReadBytes(Path), expected);
}

}  // namespace
