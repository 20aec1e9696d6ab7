/*
 * Writes small grids to a file and checks both the notices raised and what is read back. One test
 * feeds texts around the limit of 255 UTF-16 units and expects shortened cells; the other feeds
 * grids one past each size limit and an unreachable path, and expects a notice for each.
 */
#include "results/table/xls_export.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "support/notice_recorder.h"
#include "support/xls_reader.h"

using testing::ElementsAre;

namespace {

class Export : public testing::Test {
protected:
    NoticeRecorder Notices;
    QTemporaryDir Folder;
    QString Path = Folder.filePath("结果.xls");
};

TEST_F(Export, Takes255ColumnsAnd255UnitsOfEachText) {
    // 253 units and a surrogate pair of two make exactly 255, so this text must come back whole.
    const QString whole = QString(253, u'甲') + "🐭";
    const QString beforePair(254, u'乙');
    XlsRows rows = {QStringList(255, "1.00")};
    XlsRows expected = rows;
    rows[0][0] = expected[0][0] = whole;
    // 254 + 2 = 256 units. A cut at 255 would split the pair, so both halves must go and 254 units
    // stay.
    rows[0][1] = beforePair + "🐭";
    expected[0][1] = beforePair;
    rows[0][2] = QString(300, 'x');
    expected[0][2] = QString(255, 'x');

    ExportGridToXls(rows, Path);
    EXPECT_THAT(Notices.Take(), ElementsAre("表格导出成功"));
    EXPECT_EQ(ReadXls(Path), expected);
}

TEST_F(Export, SaysWhyNoFileWasWritten) {
    ExportGridToXls(XlsRows{QStringList(256, "1")}, Path);
    ExportGridToXls(XlsRows(65537, {"1"}), Path);
    EXPECT_FALSE(QFile::exists(Path));
    const QString unreachable = Folder.filePath("missing/结果.xls");
    ExportGridToXls(XlsRows{{"1"}}, unreachable);
    EXPECT_THAT(Notices.Take(), ElementsAre("当前表格有256列,而EXCEL最多只支持255列,请适当筛选备选指标项!",
                                            "当前表格有65537行,而EXCEL最多只支持65536行,请适当减少时间分段!",
                                            "表格导出失败,无法写入文件:" + unreachable));
}

}  // namespace
