/*
 * Turns a grid of texts into a one-sheet workbook file and reports the outcome in a single notice.
 * The column limit, the row limit and the path are checked in turn, and the first that fails ends
 * the export before a workbook is built. Otherwise the non-empty texts are cut to the cell limit,
 * placed and saved.
 */
#include "results/table/xls_export.h"

#include "base/notice.h"
#include "base/own_files.h"
#include "results/xls/workbook.h"

namespace {

constexpr int kMaxExportColumns = 255;
/// In UTF-16 units.
constexpr qsizetype kMaxCellLength = 255;

QString CutToCell(const QString& text) {
    if (text.size() <= kMaxCellLength)
        return text;
    // The first dropped unit decides: if units 254 and 255 form a surrogate pair, 254 units stay,
    // so the cell does not end in half a character.
    return text.left(text[kMaxCellLength].isLowSurrogate() ? kMaxCellLength - 1 : kMaxCellLength);
}

bool WriteWorkbook(std::span<const QStringList> rows, const QString& path) {
    CXlsWorkbook workbook;
    workbook.Reset(1);
    XlsSheetTable& sheet = *workbook.GetSheetTable(0);
    for (int row = 0; row < std::ssize(rows); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            if (const QString& text = rows[row][column]; !text.isEmpty())
                sheet.CellAt(row, column)->SetWideText(CutToCell(text));
    return workbook.SaveToFile(path);
}

}  // namespace

void ExportGridToXls(std::span<const QStringList> rows, const QString& path) {
    // Measuring the first row is enough because rows have equal length; a grid without rows counts
    // as 0 columns and passes.
    if (const qsizetype columns = rows.empty() ? 0 : rows.front().size(); columns > kMaxExportColumns)
        Notify(QString("当前表格有%1列,而EXCEL最多只支持255列,请适当筛选备选指标项!").arg(columns), "导出EXCEL表");
    else if (std::ssize(rows) > XlsSheetTable::kMaxRows)
        Notify(QString("当前表格有%1行,而EXCEL最多只支持65536行,请适当减少时间分段!").arg(rows.size()), "导出EXCEL表");
    // A write through a link would replace the file that it points to; a FIFO or a folder cannot take a workbook.
    else if (const QString refusal = OwnFileRefusal(path); !refusal.isEmpty())
        Notify("表格导出失败:" + refusal, "导出指标");
    else if (WriteWorkbook(rows, path))
        Notify("表格导出成功", "导出指标", NoticeIcon::Information);
    else
        Notify("表格导出失败,无法写入文件:" + path, "导出指标");
}
