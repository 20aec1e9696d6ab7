#include <malloc.h>

#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "results/xls/workbook.h"

namespace {

constexpr int kColumns = 100;
constexpr int kGroups = 4;

/// A results grid, row after row: a group name that repeats, then numbers that all differ.
QStringList GridTexts(int rowCount) {
    QStringList texts;
    for (int row = 0; row < rowCount; ++row) {
        texts << QString("实验组 %1").arg(row % kGroups);
        for (int column = 1; column < kColumns; ++column)
            texts << QString::number((row * kColumns + column) * 0.37, 'f', 2);
    }
    return texts;
}

/// A whole export, from filling the cells to the file on disk. The argument is the number of rows.
void Xls(benchmark::State& state) {
    const QStringList texts = GridTexts(state.range(0));
    const QTemporaryDir folder;
    const QString path = folder.filePath("results.xls");
    for (auto _ : state) {
        // A real export runs once, on fresh pages. Without this a small one would reuse those of the run before,
        // or not, depending on which benchmarks came earlier.
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();

        CXlsWorkbook workbook;
        workbook.Reset(1);
        XlsSheetTable* table = workbook.GetSheetTable(0);
        for (int i = 0; i < texts.size(); ++i)
            table->CellAt(i / kColumns, i % kColumns)->SetWideText(texts[i]);
        if (!workbook.SaveToFile(path)) {
            state.SkipWithError("the workbook was not saved");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

BENCHMARK(Xls)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
