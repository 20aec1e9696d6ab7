/*
 * Saves workbooks and checks them by reading the cells back with ReadXls and by following the
 * records of the Workbook stream. Save writes to the fixture's path and returns that stream.
 * RecordsOf picks the records of one kind in file order, so where each sheet writes one, the n-th
 * belongs to the n-th sheet. Book keeps its cells from one save to the next until Reset. Failed
 * saves are provoked by limiting the size of files for the whole process.
 */
#include "results/xls/workbook.h"

#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "file_inspection.h"

namespace {

using testing::ElementsAre;

constexpr quint16 kBof = 0x0809;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kIndex = 0x020B;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kRow = 0x0208;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kDbCell = 0x00D7;
constexpr quint16 kWindow2 = 0x023E;

/// Texts that differ in every cell and vary in length.
XlsRows Grid(int rowCount, int columnCount, const QString& padding = {}) {
    XlsRows rows(rowCount);
    for (int row = 0; row < rowCount; ++row) {
        // Without padding the texts still differ; with it, up to six copies are added, depending
        // on (row + column) % 7.
        for (int column = 0; column < columnCount; ++column)
            rows[row] << QString("%1行%2列").arg(row).arg(column) + padding.repeated((row + column) % 7);
    }
    return rows;
}

// Overwrites only the cells that rows covers. CellAt gives null beyond 65536 rows or 256 columns,
// so rows must stay within them.
void Fill(XlsSheetTable& table, const XlsRows& rows) {
    for (size_t row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column)
            table.CellAt(row, column)->SetWideText(rows[row][column]);
    }
}

std::vector<StreamRecord> RecordsOf(const QByteArray& stream, quint16 code) {
    std::vector<StreamRecord> records = SplitRecords(stream);
    std::erase_if(records, [&](const StreamRecord& record) { return record.Code != code; });
    return records;
}

/// While it lives, writing beyond `bytes` of any file fails as on a full disk, for root too.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // code under test can report.
    explicit FileSizeLimit(rlim_t bytes) : Handler(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &Previous);
        // Lowers the soft limit only, since a process without privileges could not raise the hard
        // one again.
        const rlimit limit{bytes, Previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal gets its old handler back, so no write can meet
        // the limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &Previous);
        std::signal(SIGXFSZ, Handler);
    }

private:
    void (*Handler)(int);
    rlimit Previous{};
};

class Workbook : public testing::Test {
protected:
    Workbook() { Book.Reset(1); }

    // GetSheetTable gives null for a sheet that does not exist, so the index must be in range.
    XlsSheetTable& Sheet(int index = 0) { return *Book.GetSheetTable(index); }

    /// Saves, and returns the workbook stream.
    QByteArray Save() {
        EXPECT_TRUE(Book.SaveToFile(Path));
        return ReadStreams(Path)["Workbook"];
    }

    QTemporaryDir Folder;
    // The space and the Chinese characters put such a name through each save and read.
    QString Path = Folder.filePath("旷场实验 结果.xls");
    CXlsWorkbook Book;
};

TEST_F(Workbook, EveryCellReadsBack) {
    const struct {
        const char* Name;
        XlsRows Rows;
        // Makes sure that a case reaches the size it is meant for. From 4096 bytes on, the stream
        // uses normal sectors. The header's 109 FAT sectors cover 109 × 128 × 512 = 7,143,424
        // bytes, so 7,500,000 needs a DIFAT sector.
        qsizetype LeastStreamSize;
    } cases[] = {
        {"empty sheet", {}, 0},
        {"gaps and repeats", {{"", "", "12.50"}, {"", "", ""}, {"", "12.50", " 动物 1\n"}}, 0},
        {"several row blocks", Grid(97, 3), 4096},
        {"255 columns", Grid(33, 255), 4096},
        {"strings split over records", Grid(300, 9, "中央区域停留时间𠮷🐭🐭"), 30 * 8224},
        {"strings longer than a record", {{QString("鼠🐭").repeated(9000), "后"}}, 6 * 8224},
        {"over 7 MB", Grid(1500, 100, "总路程毫米"), 7'500'000},
    };
    for (const auto& [name, rows, leastStreamSize] : cases) {
        SCOPED_TRACE(name);
        Book.Reset(1);
        Fill(Sheet(), rows);
        EXPECT_GE(Save().size(), leastStreamSize);
        EXPECT_TRUE(ReadXls(Path) == rows);
    }
}

TEST_F(Workbook, ReadsBackOnBothSidesOfTheMiniStreamLimit) {
    Sheet().CellAt(0, 0)->SetText("x");
    // What the stream holds besides the one-byte text. A narrow text takes one byte for each
    // character, so size - overhead characters give a stream of exactly the wanted size.
    const qsizetype overhead = Save().size() - 1;
    for (const qsizetype size : {4095, 4096}) {
        const QByteArray text(size - overhead, '\xB5');
        Sheet().CellAt(0, 0)->SetText(text);
        EXPECT_EQ(Save().size(), size);
        EXPECT_EQ(ReadXls(Path), XlsRows{{QString::fromLatin1(text)}});
    }
}

TEST_F(Workbook, WritesItsRecordsByteForByte) {
    Sheet().CellAt(1, 2)->SetWideText("鼠");
    const auto hex = [](const char* text, int times = 1) { return QByteArray::fromHex(text).repeated(times); };
    // These records take 753 (0x2F1) bytes, which is the position of the sheet that the bound
    // sheet record, 8500, gives.
    const QByteArray globals = hex("0908 1000 0006 0500 a019 cd07 c9c00000 06030000") +
                               hex("3d00 1200 7800 7800 1f3b 5424 3800 0000 0000 0100 5802") +
                               hex("3100 1a00 c800 0000 ff7f 9001 0000 00000000 05 01 4100 7200 6900 6100 6c00", 4) +
                               hex("e000 1400 0000 0000 f5ff 20000000 00000000 00000000 c020", 21) +
                               hex("9302 0400 0080 00 ff", 6) + hex("8500 0e00 f1020000 00 00 06 00 536865657431") +
                               hex("fc00 0d00 01000000 01000000 0100 01 209f") + hex("0a00 0000");
    // The index points to 0x351 = 849, the DbCell record: 753 + 20 + 24 + 18 + 20 + 14. In that
    // record 0x22 = 34 leads back over the cell (14) and the row (20).
    const QByteArray sheet =
        hex("0908 1000 0006 1000 a019 cd07 c9c00000 06030000"
            "0b02 1400 00000000 01000000 02000000 00000000 51030000"
            "0002 0e00 01000000 02000000 0200 0300 0000"
            "0802 1000 0100 0000 0300 ff00 0000 0000 00000000"
            "fd00 0a00 0100 0200 0000 00000000"
            "d700 0600 22000000 0000"
            "3e02 1200 b606 0000 0000 4000 0000 0000 0000 00000000"
            "0a00 0000");
    EXPECT_EQ(Save().toHex(), (globals + sheet).toHex());
    // Saving must leave nothing in the book that would change the next file.
    EXPECT_EQ(Save().toHex(), (globals + sheet).toHex()) << "saved a second time";
}

// xlrd reads straight through, but spreadsheet programs jump along these positions.
TEST_F(Workbook, PositionsLeadToEverySheetBlockAndRow) {
    Book.Reset(3);
    Fill(Sheet(0), Grid(33, 40));
    // Blocks of 32 rows are counted from row 0, so these rows fall in the second block and the
    // first one is empty. With two blocks in sheet 0 and none in sheet 1 there are four DbCell
    // records.
    for (const auto& [row, column] : {std::pair(40, 5), {40, 9}, {43, 3}, {45, 4}, {45, 5}, {45, 6}, {46, 7}})
        Sheet(2).CellAt(row, column)->SetText("x");
    const QByteArray stream = Save();

    const auto boundSheets = RecordsOf(stream, kBoundSheet);
    const auto bofs = RecordsOf(stream, kBof);
    // One for the globals, then one for each sheet, hence i + 1 below.
    ASSERT_EQ(bofs.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_THAT(IntegersAt<quint32>(boundSheets.at(i).Data, 0, 1), ElementsAre(bofs[i + 1].Position));

    const auto indexes = RecordsOf(stream, kIndex);
    const auto dbCells = RecordsOf(stream, kDbCell);
    ASSERT_EQ(dbCells.size(), 4u);
    // 99 is more than a record holds here, so the whole record is returned and ElementsAre also
    // checks its length.
    const auto index = [&](int sheet) { return IntegersAt<quint32>(indexes.at(sheet).Data, 0, 99); };
    EXPECT_THAT(index(0), ElementsAre(0, 0, 33, 0, dbCells[0].Position, dbCells[1].Position));
    EXPECT_THAT(index(1), ElementsAre(0, 0, 0, 0, 0));
    EXPECT_THAT(index(2), ElementsAre(0, 40, 47, 0, dbCells[2].Position, dbCells[3].Position));
    // The ends are one past the last used row and column: rows 40 to 46 and columns 3 to 9 give 47
    // and 10.
    EXPECT_THAT(IntegersAt<quint16>(RecordsOf(stream, kDimensions).at(2).Data, 0, 6), ElementsAre(40, 0, 47, 0, 3, 10));

    EXPECT_EQ(dbCells[2].Data, QByteArray(4, '\0')) << "a block without rows";
    const quint32 firstRow = dbCells[3].Position - IntegersAt<quint32>(dbCells[3].Data, 0, 1).at(0);
    EXPECT_THAT(IntegersAt<quint16>(stream, firstRow, 3), ElementsAre(kRow, 16, 40));
    std::vector<std::vector<quint16>> firstCells;
    // The first offset counts from behind the first Row record, 4 + 16 bytes long, and each later
    // one from the first cell of the row before. With the Row records in front, the offsets are
    // 60, 28, 14 and 42, as the rows have 2, 1, 3 and 1 cells of 14 bytes.
    quint32 position = firstRow + 20;
    for (const quint16 offset : IntegersAt<quint16>(dbCells[3].Data, 4, 99))
        firstCells.push_back(IntegersAt<quint16>(stream, position += offset, 4));
    EXPECT_THAT(firstCells, ElementsAre(ElementsAre(kLabelSst, 10, 40, 5), ElementsAre(kLabelSst, 10, 43, 3),
                                        ElementsAre(kLabelSst, 10, 45, 4), ElementsAre(kLabelSst, 10, 46, 7)));
}

TEST_F(Workbook, NamesItsSheetsApartAndSelectsTheFirst) {
    // Taken while Sheet1 is at index 0. The reference must stay valid when the insertion below
    // moves that sheet to index 1.
    XlsSheetTable& original = Sheet();
    Fill(*Book.InsertSheet("Sheet3", 0), {{"甲", "乙"}});
    Fill(*Book.InsertDefaultSheet(CXlsWorkbook::kAtEnd), {{"乙"}});
    Fill(original, {{"丙"}});
    // A name in use, an empty name and one of 32 characters are refused, and the check after the
    // loop shows that no sheet was added for them.
    for (const QByteArray& name : {QByteArray("Sheet1"), QByteArray(), QByteArray(32, 'n')})
        EXPECT_EQ(Book.InsertSheet(name, 0), nullptr);
    EXPECT_EQ(Book.GetSheetTable(3), nullptr);

    QByteArray options;
    for (const StreamRecord& window : RecordsOf(Save(), kWindow2))
        options += window.Data.first(2);
    // Read lowest byte first these are 0x06B6 and twice 0x04B6; the bit 0x0200 marks the selected
    // sheet.
    EXPECT_EQ(options.toHex(), "b606b604b604");
    using testing::FieldsAre;
    EXPECT_THAT(ReadXlsSheets(Path),
                ElementsAre(FieldsAre("Sheet3", XlsRows{{"甲", "乙"}}), FieldsAre("Sheet1", XlsRows{{"丙"}}),
                            FieldsAre("Sheet4", XlsRows{{"乙"}})));
}

TEST_F(Workbook, KeepsToTheLimitsOfASheet) {
    for (const auto& [row, column] : {std::pair(65536, 0), {0, 256}, {-1, 0}, {0, -1}})
        EXPECT_EQ(Sheet().CellAt(row, column), nullptr);
    // 80,000 UTF-16 units are cut to the limit of 32,767. That would split a pair, so 16,383 whole
    // characters remain.
    Book.InsertDefaultSheet(CXlsWorkbook::kAtEnd)->CellAt(0, 255)->SetWideText(QString("🐭").repeated(40000));
    Sheet().CellAt(65535, 0)->SetWideText("末行");
    Save();

    const std::vector<XlsSheetContent> sheets = ReadXlsSheets(Path);
    EXPECT_EQ(sheets.at(0).Rows.at(65535), QStringList{"末行"});
    EXPECT_TRUE(sheets.at(1).Rows.at(0).value(255) == QString("🐭").repeated(32767 / 2));
}

TEST_F(Workbook, AFailedSaveIsReportedAndKeepsTheEarlierFile) {
    Fill(Sheet(), {{"上次的结果"}});
    Save();
    const QByteArray earlier = ReadBytes(Path);

    // A small file fits into a write buffer, where its failure is the easiest to miss.
    for (const int rowCount : {1, 2000}) {
        Fill(Sheet(), Grid(rowCount, 3));
        // Ends with each round of the loop, so the failures after it have causes of their own: no
        // sheet, a missing folder, and a folder in place of a file.
        const FileSizeLimit fullDisk(1024);
        EXPECT_FALSE(Book.SaveToFile(Path)) << rowCount;
    }
    EXPECT_FALSE(CXlsWorkbook().SaveToFile(Path)) << "no sheet";
    EXPECT_FALSE(Book.SaveToFile(Folder.filePath("missing/结果.xls")));
    EXPECT_FALSE(Book.SaveToFile(Folder.path()));

    EXPECT_EQ(ReadBytes(Path), earlier);
    // Hidden files are listed too, so a temporary file left by a failed save would be found.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"旷场实验 结果.xls"});
}

}  // namespace
