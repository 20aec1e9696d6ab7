/*
 * Lays out one name field per cell of a square grid and accepts the names only if they are filled
 * in, differ from each other and are not taken. Edits holds the fields row by row, and
 * GetZoneNames returns the names in that order. The four dialogs at the end only choose side,
 * caption, picture and proposed names.
 */
#include "design/dialogs/cell_names_dlg.h"

#include <algorithm>

#include <QGridLayout>

#include "base/names.h"
#include "base/notice.h"
#include "base/text.h"
#include "controls/color_group_box.h"
#include "controls/look/page_parts.h"
#include "design/dialogs/form_parts.h"

namespace {

constexpr int kEditWidth = 100;
constexpr const char* kCorners[] = {"左上角:", "右上角:", "左下角:", "右下角:"};
// One caption per row, so a side of more than 5 would read past the end.
constexpr const char* kRows[] = {"第一行", "第二行", "第三行", "第四行", "第五行"};

// Counts from 1: "Zone" and 9 give Zone1 to Zone9.
QStringList Numbered(const QString& prefix, int count) {
    QStringList names;
    for (int number = 1; number <= count; ++number)
        names << prefix + QString::number(number);
    return names;
}

}  // namespace

CellNamesDlg::CellNamesDlg(int side, const QString& caption, Picture icon, const QStringList& names, QWidget* parent)
    : CInputDialog(caption, icon, parent), Side(side) {
    // Only the 2 × 2 split labels every cell by its corner; larger ones label each row once,
    // before its first cell.
    const bool byCorner = side == 2;
    Content()->addWidget(MakeLabel(byCorner ? "田字格分割后,平台轮廓图将均分为四个子区域,请分别命名:"
                                            : QString("请依次为分割后得到的%1个子区域命名:").arg(names.size()),
                                   "promptLabel"));
    auto* box = new CColorGroupBox("区域命名", "namesGroup");
    Content()->addWidget(box);
    auto* grid = new QGridLayout(box);
    for (int cell = 0; cell < names.size(); ++cell) {
        // With side 3, cell 5 falls in row 1, column 2, counted from 0.
        const int row = cell / side;
        const int column = cell % side;
        const QString name = QString("cell%1").arg(cell + 1);
        if (byCorner || column == 0)
            grid->addWidget(MakeLabel(byCorner ? kCorners[cell] : kRows[row], name + "Label"), row, 2 * column);
        Edits.push_back(MakeTextEdit(names[cell], name + "Edit"));
        Edits.back()->setMinimumWidth(kEditWidth);
        // By corner, label and field alternate, so column 1 has its label in grid column 2 and its
        // field in 3. Otherwise grid column 0 holds the row label and the fields move one to the
        // right.
        grid->addWidget(Edits.back(), row, byCorner ? 2 * column + 1 : column + 1);
    }
}

QStringList CellNamesDlg::GetZoneNames() const {
    QStringList names;
    for (const QLineEdit* edit : Edits)
        names << NormalName(edit->text());
    return names;
}

bool CellNamesDlg::CheckInput() {
    QStringList names = GetZoneNames();
    // The cells are found by their names, as every zone is.
    if (names.contains(QString())) {
        Notify("请为每个子区域命名", windowTitle());
        return false;
    }
    // removeDuplicates changes its list and returns how many it dropped, so it works on a copy and
    // the names stay complete for the checks below.
    if (QStringList(names).removeDuplicates() > 0) {
        Notify("各区域命名不能重复", windowTitle());
        return false;
    }
    if (std::ranges::any_of(names, [&](const QString& name) { return TakenNames.contains(name); })) {
        Notify("不能为两个图元取同样的名字!", "图元命名");
        return false;
    }
    // Each cell beside the channel's other zones and the cells before it.
    QStringList others = TakenNames;
    // The list grows along the way, because a name compared with all cells at once would meet
    // itself. The third cell is checked against the taken names and the first two cells.
    for (const QString& name : names) {
        if (!CheckName(name, kNameBytes, windowTitle(), others))
            return false;
        others << name;
    }
    return true;
}

CCrossZoneInputDlg::CCrossZoneInputDlg(QWidget* parent)
    : CellNamesDlg(2, "田字格", Picture::SplitFour, {"LeftTop", "RightTop", "LeftBottom", "RightBottom"}, parent) {}

CAddNineZoneDlg::CAddNineZoneDlg(QWidget* parent)
    : CellNamesDlg(3, "九宫格", Picture::SplitNine, Numbered("Zone", 9), parent) {}

CSixteenZoneDlg::CSixteenZoneDlg(QWidget* parent)
    : CellNamesDlg(4, "十六宫格", Picture::SplitSixteen, Numbered({}, 16), parent) {}

CTwentyFiveZoneDlg::CTwentyFiveZoneDlg(QWidget* parent)
    : CellNamesDlg(5, "二十五宫格", Picture::SplitTwentyFive, Numbered({}, 25), parent) {}
