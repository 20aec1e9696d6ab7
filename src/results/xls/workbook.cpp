/*
 * Holds the sheets in order and saves them as a single stream inside a compound file. The records
 * of all worksheets are built first, because each adds its texts to the shared strings and so
 * enlarges the globals that precede it. Only then can positions be set, and writing follows in the
 * order in which the parts were measured.
 */
#include "results/xls/workbook.h"

#include <algorithm>

#include "results/xls/storage_file.h"
#include "results/xls/substreams.h"

namespace {

constexpr qsizetype kLongestSheetName = 31;

// Spreadsheet programs expect this many at the start of each list. No cell is formatted, so all are alike.
constexpr int kFontCount = 4;
constexpr int kFormatCount = 21;
constexpr int kStyleCount = 6;

/// Tells the globals and the worksheets where each worksheet begins. Returns the size of the whole stream.
qsizetype SetSheetPositions(CBiffWorkbookGlobals& globals, std::vector<CBiffWorksheet>& worksheets) {
    // Globals of 2000 bytes and sheets of 500 and 300 put the sheets at 2000 and 2500 and return
    // 2800. Bound sheets and worksheets must match by index.
    qsizetype position = globals.RecordSize();
    for (size_t i = 0; i < worksheets.size(); ++i) {
        globals.BoundSheets[i].StreamPosition = position;
        worksheets[i].SetCellIndexPositions(position);
        position += worksheets[i].RecordSize();
    }
    return position;
}

}  // namespace

void CXlsWorkbook::Reset(int sheetCount) {
    Sheets.clear();
    for (int i = 0; i < sheetCount; ++i)
        InsertDefaultSheet(kAtEnd);
}

XlsSheetTable* CXlsWorkbook::InsertSheet(const QByteArray& name, int index) {
    if (name.isEmpty() || name.size() > kLongestSheetName || std::ranges::count(Sheets, name, &Sheet::Name) > 0)
        return nullptr;
    const auto position = GetSheetTable(index) ? Sheets.begin() + index : Sheets.end();
    // The table has its own allocation, so pointers handed out earlier survive when the vector
    // moves its sheets.
    return Sheets.insert(position, {name, std::make_unique<XlsSheetTable>()})->Table.get();
}

XlsSheetTable* CXlsWorkbook::InsertDefaultSheet(int index) {
    // The number after the sheet count may be taken: with two sheets, one of them named "Sheet3",
    // the next becomes "Sheet4".
    for (size_t number = Sheets.size() + 1;; ++number) {
        if (XlsSheetTable* table = InsertSheet("Sheet" + QByteArray::number(number), index))
            return table;
    }
}

XlsSheetTable* CXlsWorkbook::GetSheetTable(int index) {
    return index >= 0 && index < std::ssize(Sheets) ? Sheets[index].Table.get() : nullptr;
}

bool CXlsWorkbook::SaveToFile(const QString& path) const {
    const QString name = "Workbook";
    const ByteWriter stream = WriteWorkbookStream();
    // This array only refers to the stream's memory, so `stream` must outlive `file`, which keeps
    // the array until Close.
    const QByteArray bytes = QByteArray::fromRawData(stream.Bytes().data(), stream.Size());
    CStorageFile file;
    // The check for sheets comes first, so an empty workbook never opens the file.
    return !Sheets.empty() && file.Create(path) && file.MakeFile(name) == StorageResult::Success &&
           file.WriteFile(name, bytes) == StorageResult::Success && file.Close();
}

ByteWriter CXlsWorkbook::WriteWorkbookStream() const {
    CBiffWorkbookGlobals globals;
    globals.Fonts.resize(kFontCount);
    globals.Formats.resize(kFormatCount);
    globals.Styles.resize(kStyleCount);

    std::vector<CBiffWorksheet> worksheets;
    for (const Sheet& sheet : Sheets) {
        const bool selected = worksheets.empty();
        globals.BoundSheets.emplace_back().Name = BiffShortString(sheet.Name);
        worksheets.emplace_back(*sheet.Table, selected, globals.SharedStrings);
    }

    ByteWriter out;
    out.Reserve(SetSheetPositions(globals, worksheets));
    globals.Write(out);
    for (const CBiffWorksheet& worksheet : worksheets)
        worksheet.Write(out);
    return out;
}
