/*
 * Checks the exact bytes that spreadsheet records write and how long data goes on in CONTINUE
 * records. Pieces writes a record, compares its announced size with the bytes produced and splits
 * them, so that tests can compare piece by piece. The limit behind the splitting cases is 8224
 * data bytes in one record. A style's name is cut at exactly that byte, while shared strings have
 * rules of their own for where a cut may fall.
 */
#include <gmock/gmock.h>

#include "file_inspection.h"
#include "results/xls/cell_records.h"
#include "results/xls/global_records.h"
#include "results/xls/shared_strings.h"

namespace {

constexpr quint16 kContinue = 0x003C;

/// The data of the record and of each of its CONTINUE records.
std::vector<QByteArray> Pieces(const CBiffRecord& record) {
    ByteWriter out;
    record.Write(out);
    // The announced size must include the four header bytes of each piece.
    EXPECT_EQ(record.RecordSize(), out.Size());
    std::vector<QByteArray> pieces;
    for (const StreamRecord& piece : SplitRecords(out.Bytes().toByteArray())) {
        EXPECT_EQ(piece.Code == kContinue, !pieces.empty());
        pieces.push_back(piece.Data);
    }
    return pieces;
}

TEST(BiffRecord, ContinuesDataThatOneRecordCannotHold) {
    // Exact multiples must not leave an empty record behind: 16448 is 2 × 8224 and gives two
    // pieces, and one byte more gives a third.
    const std::pair<int, std::vector<qsizetype>> cases[] = {
        {8224, {8224}}, {8225, {8224, 1}}, {16448, {8224, 8224}}, {16449, {8224, 8224, 1}}};
    for (const auto& [size, expected] : cases) {
        // Five bytes of a style's data come before the name.
        const QByteArray name(size - 5, 'n');
        CBiffStyle style;
        style.Name = BiffLongString(name);
        std::vector<qsizetype> sizes;
        QByteArray data;
        for (const QByteArray& piece : Pieces(style)) {
            sizes.push_back(piece.size());
            data += piece;
        }
        EXPECT_EQ(sizes, expected);
        EXPECT_EQ(data.mid(5), name);
    }
}

TEST(BiffRecord, LaysOutTheValuesOfCells) {
    CBiffBoolErr error;
    error.Value = 7;
    error.IsError = true;
    CBiffNumber number;
    // As a double this is 0xBFF8000000000000, written lowest byte first, so f8bf comes last.
    number.Value = -1.5;
    CBiffRk packed;
    packed.RkValue = 0x0102;
    CBiffMulBlank blanks;
    blanks.FirstColumn = 3;
    // The last column is derived from the number of cells: 3 + 2 - 1 = 4, the closing 0400 here
    // and in the record of numbers.
    blanks.XfIndexes = {15, 16};
    CBiffMulRk numbers;
    numbers.FirstColumn = 3;
    numbers.Cells = {{15, 6}, {16, 10}};

    ByteWriter out;
    for (const CBiffRecord* record : std::vector<const CBiffRecord*>{&error, &number, &packed, &blanks, &numbers})
        record->Write(out);
    CBiffBlank().Write(out);
    const QByteArray expected = QByteArray::fromHex(
        "0502 0800 000000000000 07 01"
        "0302 0e00 000000000000 000000000000f8bf"
        "7e02 0a00 000000000000 02010000"
        "be00 0a00 0000 0300 0f00 1000 0400"
        "bd00 1200 0000 0300 0f00 06000000 1000 0a000000 0400"
        "0102 0600 000000000000");
    EXPECT_EQ(out.Bytes().toByteArray().toHex(), expected.toHex());
}

TEST(SharedStrings, StoresATextOnceForEachForm) {
    CBiffSharedStrings strings;
    const BiffLongString narrow(QByteArray("ab"));
    const BiffLongString wide(QString("ab"));
    const std::vector indexes{strings.Add(narrow), strings.Add(wide), strings.Add(narrow), strings.Add(wide)};
    EXPECT_THAT(indexes, testing::ElementsAre(0, 1, 0, 1));
    // The first count is of the Add calls, 4, and the second of the texts stored, 2.
    EXPECT_EQ(Pieces(strings), std::vector{QByteArray::fromHex("04000000 02000000 0200 00 6162 0200 01 6100 6200")});
}

TEST(SharedStrings, FindsEveryTextAgainAmongMany) {
    // So many that some of them have the same 32-bit hash.
    constexpr quint32 kCount = 400'000;
    CBiffSharedStrings strings;
    // The second round must return the indexes of the first, so i = 400,000 gives 0 again.
    for (quint32 i = 0; i < 2 * kCount; ++i)
        ASSERT_EQ(strings.Add(BiffLongString(QString::number(i % kCount))), i % kCount);
}

TEST(SharedStrings, SplitsAStringOnlyBetweenCharactersAndWithRoomToSpare) {
    const BiffLongString narrow(QByteArray("0123456789"));
    const BiffLongString wide(QString("012345"));
    const struct {
        // Bytes left in the first record after the filler. A string that fits is written there
        // even into 4 bytes. One that must be cut starts there with 12 bytes left, but with 11 it
        // moves to the next record whole. The rest of a cut string begins with the flag byte
        // again. Surrogate pairs stay together: with room 13, "0123🐭" stops after four characters
        // and leaves two bytes unused.
        int Room;
        BiffLongString Text;
        const char* EndOfRecord;
        const char* Continuation;
    } cases[] = {
        {13, narrow, "0a00 00 30313233343536373839", nullptr},
        {4, BiffLongString(QByteArray("0")), "0100 00 30", nullptr},
        {12, narrow, "0a00 00 303132333435363738", "00 39"},
        {11, narrow, "", "0a00 00 30313233343536373839"},
        {0, wide, "", "0600 01 3000 3100 3200 3300 3400 3500"},
        {12, wide, "0600 01 3000 3100 3200 3300", "01 3400 3500"},
        {13, wide, "0600 01 3000 3100 3200 3300 3400", "01 3500"},
        {13, BiffLongString(QString("0123🐭")), "0600 01 3000 3100 3200 3300", "01 3dd8 2ddc"},
        {13, BiffLongString(QString("012🐭5")), "0600 01 3000 3100 3200 3dd8 2ddc", "01 3500"},
    };
    for (const auto& [room, text, endOfRecord, continuation] : cases) {
        constexpr int kCountsAndStringHeader = 8 + 3;
        CBiffSharedStrings strings;
        // For room 13 the filler has 8224 - 13 - 11 = 8200 characters.
        strings.Add(BiffLongString(QByteArray(8224 - room - kCountsAndStringHeader, 'x')));
        strings.Add(text);

        std::vector<QByteArray> pieces = Pieces(strings);
        // Drops the counts and the filler. An empty EndOfRecord then means that the first record
        // ended with the filler.
        pieces.front().remove(0, 8224 - room);
        std::vector expected{QByteArray::fromHex(endOfRecord)};
        if (continuation)
            expected.push_back(QByteArray::fromHex(continuation));
        EXPECT_EQ(pieces, expected) << "room " << room;
    }
}

}  // namespace
