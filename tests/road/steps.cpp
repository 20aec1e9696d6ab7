/*
 * Puts the user's tasks into words for the test, each as a sequence of Operator calls. Nothing is
 * stored here: a step relies on the program being on the page where the steps before it left it,
 * so their order matters. Most steps wait for their controls through the Operator, but bare keys
 * do not wait, which is why some steps first await a window or a list. Results are read from the
 * grid on the screen.
 */
#include "road/steps.h"

#include <algorithm>

namespace {

constexpr auto kMainTitle = "Ravenfold+";
// Counted in the Cells as well, so two trials make four rows.
constexpr int kHeaderRows = 2;

void SelectSetting(Operator& user, const QString& channel, const QString& page) {
    // Only the channel added last is open; choosing one opens it.
    user.Click(channel);
    // The channel is part of the name because other channels may have a page of the same name, and
    // Find() takes the first match.
    user.Click(channel + '/' + page);
}

Cells ResultCells(const Sight& sight) {
    Cells cells;
    qsizetype columns = 0;
    for (const Thing& thing : sight.Things) {
        // Empty cells are left out, so empty rows at the end of the grid do not count as results.
        if (!thing.Name.startsWith("resultsGrid/") || thing.Text.isEmpty())
            continue;
        const QString place = thing.Name.section('/', 1);
        const int row = place.section(',', 0, 0).toInt(), column = place.section(',', 1).toInt();
        columns = std::max<qsizetype>(columns, column + 1);
        // "resultsGrid/2,5" is row 2, column 5, so there must be at least three rows, and six
        // columns in this one.
        cells.resize(std::max<std::size_t>(cells.size(), row + 1));
        cells[row].resize(columns);
        cells[row][column] = thing.Text;
    }
    // Rows read before the widest one are still shorter. Filling them up with empty texts makes
    // grids comparable cell by cell.
    for (QStringList& row : cells)
        row.resize(columns);
    return cells;
}

}  // namespace

void Register(Operator& user, const QString& name, const QString& password) {
    user.Click("registerButton");
    user.Fill("userNameEdit", name);
    user.Fill("newPasswordEdit", password);
    user.Fill("confirmEdit", password);
    user.Close();
}

void LogIn(Operator& user, const QString& password) {
    user.Fill("passwordEdit", password);
    user.Key("Return");
}

void NewExperiment(Operator& user, const QString& name) {
    user.Click("newExperimentButton");
    user.Fill("experimentNameEdit", name);
}

void AddGroup(Operator& user, int row, const QString& name, int animals) {
    user.EditCell(QString("groupGrid/%1,1").arg(row), name);
    user.EditCell(QString("groupGrid/%1,2").arg(row), QString::number(animals));
}

void OpenExperiment(Operator& user, const QString& path) {
    // Key() does not wait, so before the main window is in front the shortcut would go to another
    // window.
    user.AwaitWindow(kMainTitle);
    user.Key("ctrl+o");
    user.ChooseFile(path);
    user.Await("groupGrid");
}

void Quit(Operator& user) {
    user.Click("menu/文件");
    user.Click("menu/退出");
    user.Answer("是否退出", "yesButton");
}

void NewPlatformOverFile(Operator& user, const QString& name, const QString& clip) {
    user.Click("tab/实验设置");
    user.Click("newPlatformButton");
    user.Fill("nameEdit", name);
    user.Close();
    // Either the new platform or a message box can come next, and DismissNotices() closes only the
    // latter.
    user.Await("the new platform",
               [&](const Sight& sight) { return sight.Find(name + "/视频源") || sight.Find("okButton"); });
    user.DismissNotices();

    user.Click(name + "/视频源");
    user.Click("sourceCombo");
    // The open list is a front window of its own, in which the combo box is not found. Only then
    // do the keys reach the list, where End goes to the last entry.
    user.Await("the list of sources", [](const Sight& sight) { return !sight.Find("sourceCombo"); });
    user.Key("End");
    user.Key("Return");
    user.ChooseFile(clip);
    user.AwaitText("pathEdit", clip);
}

void AddChannel(Operator& user, const QString& channel) {
    user.RightClick("视频通道");
    user.Click("menu/添加通道");
    user.Fill("nameEdit", channel);
    user.Close();
}

void DrawZone(Operator& user, const QString& channel, const QString& tool, const QRect& box, const QString& role,
              const QString& name) {
    SelectSetting(user, channel, "图元设置");
    user.Click(tool);
    // Things is also empty while no window is in front, so a missing tool button alone would not
    // prove that the dialog is up.
    user.Await("the colour dialog", [&](const Sight& sight) { return !sight.Things.empty() && !sight.Find(tool); });
    user.Key("Return");
    user.DragInVideo(box.topLeft(), box.bottomRight());
    user.Fill("nameEdit", name);
    user.Click(role);
    user.Close();
    user.Await(channel + "/图元设置/" + name);
}

void Calibrate(Operator& user, const QString& channel, const QRect& outline, int pixels, int millimetres) {
    constexpr int kFirstLength = 50, kRise = 20;
    // Keeps the ruler off the top edge of the outline: 20 pixels above it where there is room,
    // otherwise below. For an outline at (20, 100) start is (20, 80), and with 200 pixels the drag
    // goes from (70, 80) to (220, 80). The release point lies that many pixels from start, not
    // from where the drag begins.
    const QPoint start = outline.topLeft() + QPoint(0, outline.top() > kRise ? -kRise : kRise);
    SelectSetting(user, channel, "标尺设置");
    user.Fill("lengthEdit", QString::number(millimetres));
    user.DragInVideo(start + QPoint(kFirstLength, 0), start + QPoint(pixels, 0));
}

void EnableKey(Operator& user, const QString& channel, char letter, const QString& behaviour) {
    // Takes a capital letter: 'A' is row 0 and 'C' is row 2.
    const int row = letter - 'A';
    SelectSetting(user, channel, "行为记录");
    user.EditCell(QString("keyList/%1,2").arg(row), behaviour);
    // Moves from the edited name to column 0, since the space goes to the cell that has the
    // keyboard.
    user.Click(QString("keyList/%1,0").arg(row));
    user.Key("space");
}

void AddTrial(Operator& user, const QString& animal) {
    user.RightClick(animal);
    user.Click("menu/添加新轨迹");
    user.Close();
}

void StartTest(Operator& user, const QString& trial, const QString& channel) {
    user.Click(trial);
    user.Click("startTestButton");
    // Each Click() waits until its entry is shown and enabled, so the menus have time to open one
    // after the other.
    user.Click("menu/" + channel);
    user.Click("menu/手动开始测试");
}

void AwaitTestTime(Operator& user, double seconds) {
    user.Await("the test to run", [&](const Sight& sight) {
        const Thing* duration = sight.Find("durationValue");
        // A text that is not a number reads as 0, so the wait goes on until a real duration
        // appears.
        return duration && duration->Text.toDouble() >= seconds;
    });
}

Cells AwaitResults(Operator& user, int trials) {
    user.Click("tab/数据管理");
    return ResultCells(user.Await(QString("%1 rows of results").arg(trials), [&](const Sight& sight) {
        // The count must match exactly: with more rows than expected the wait runs out and throws.
        // Afterwards the program is left on the data tab.
        return std::ssize(ResultCells(sight)) == kHeaderRows + trials;
    }));
}
