#pragma once

#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/printers.h"

// Reads exported workbooks back with a reader that shares no code with the writer.

/// Runs a Python script on a file, its `sys.argv[1]`, and returns the JSON that it prints. The test fails when the
/// script does, or writes to its standard error.
inline QJsonDocument InspectWithPython(const char* script, const QString& path) {
    QProcess python;
    // Debian's Python modules are seen by this interpreter only.
    python.start("/usr/bin/python3", {"-I", "-X", "utf8", "-c", script, path});
    const bool finished = python.waitForFinished(-1);
    const QByteArray complaints = python.readAllStandardError();
    if (!finished || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0 || !complaints.isEmpty())
        ADD_FAILURE() << "Reading " << path << ": " << (finished ? QString(complaints) : python.errorString());
    return QJsonDocument::fromJson(python.readAllStandardOutput());
}

/// Cell texts by row and column, up to the last row and column that hold one. An empty cell is an empty text.
using XlsRows = std::vector<QStringList>;

struct XlsSheetContent {
    QString Name;
    XlsRows Rows;
};

/// Every sheet as xlrd sees it. The test fails when xlrd refuses the file, warns, or finds a cell that is no text.
inline std::vector<XlsSheetContent> ReadXlsSheets(const QString& path) {
    constexpr const char* kScript = R"(
import json, sys, xlrd
sheets = []
for sheet in xlrd.open_workbook(sys.argv[1], logfile=sys.stderr).sheets():
    rows = [sheet.row_values(row) for row in range(sheet.nrows)]
    assert all(isinstance(cell, str) for row in rows for cell in row), "a cell is not a text"
    sheets.append({"name": sheet.name, "rows": rows})
print(json.dumps(sheets))
)";
    std::vector<XlsSheetContent> sheets;
    for (const QJsonValue sheet : InspectWithPython(kScript, path).array()) {
        XlsRows rows;
        for (const QJsonValue row : sheet["rows"].toArray())
            rows.push_back(row.toVariant().toStringList());
        sheets.push_back({sheet["name"].toString(), std::move(rows)});
    }
    return sheets;
}

/// The cells of a workbook that must have exactly one sheet, as an export of the results has.
inline XlsRows ReadXls(const QString& path) {
    std::vector<XlsSheetContent> sheets = ReadXlsSheets(path);
    EXPECT_EQ(sheets.size(), 1u) << path;
    return sheets.empty() ? XlsRows() : std::move(sheets.front().Rows);
}
