#pragma once

#include <span>

#include <QStringList>

/// Writes rows of equal length as the one sheet of a workbook, every cell as the text that it is, and tells the
/// operator how that went.
void ExportGridToXls(std::span<const QStringList> rows, const QString& path);
