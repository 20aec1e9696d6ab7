#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "results/xls/sheet_table.h"

/// An .xls workbook (BIFF8) of text cells:
///
///     CXlsWorkbook workbook;
///     workbook.Reset(1);
///     workbook.GetSheetTable(0)->CellAt(row, column)->SetWideText(text);
///     const bool saved = workbook.SaveToFile(path);
///
/// The tables that it hands out live until the next Reset.
class CXlsWorkbook {
public:
    static constexpr int kAtEnd = -1;

    /// Starts afresh with empty sheets named "Sheet1", "Sheet2" and so on.
    void Reset(int sheetCount);

    /// Adds an empty sheet before the one at `index`, or at the end when there is none. The name is Latin-1.
    /// Null when it is taken, empty, or longer than the 31 characters that a sheet's name may have.
    XlsSheetTable* InsertSheet(const QByteArray& name, int index);

    /// The same with a free name of the form "Sheet4".
    XlsSheetTable* InsertDefaultSheet(int index);

    /// Null when there is no such sheet.
    XlsSheetTable* GetSheetTable(int index);

    /// False when there is no sheet or the file could not be written whole; a file at the path is then left as it was.
    [[nodiscard]] bool SaveToFile(const QString& path) const;

private:
    struct Sheet {
        QByteArray Name;
        std::unique_ptr<XlsSheetTable> Table;
    };

    ByteWriter WriteWorkbookStream() const;

    std::vector<Sheet> Sheets;
};
