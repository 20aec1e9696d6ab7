/*
 * Takes what the operator types about the experiment, checks it and writes it to the shared
 * workspace, from which it is stored part by part. A handler that accepts a group edit passes the
 * id to StoreGroup, which reads the whole row back from the grid; one that refuses it puts the
 * stored value back into the cell. Changes of the name and the groups are also announced by
 * signal, those of the description are not. The handlers for the name and the description use the
 * current experiment without a check, so one must exist before they run.
 */
#include "design/experiment/new_expr_form.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "base/names.h"
#include "base/notice.h"
#include "base/text.h"
#include "controls/dialogs/input_dialog.h"
#include "controls/look/look.h"
#include "controls/look/page_parts.h"
#include "design/experiment/group_grid.h"
#include "workspace/workspace.h"

namespace {

constexpr int kSideStripWidth = 80;
constexpr QMargins kContentMargins(8, 20, 8, 4);
constexpr auto kWarning = "警告";

// Puts the title over the content, with the strip to the left of both across two rows. Without a
// strip, grid column 0 stays empty and takes no width.
QWidget* MakeColumn(QWidget* strip, QLabel* title, QLayout* content) {
    content->setContentsMargins(kContentMargins);
    auto* column = new QWidget;
    auto* layout = new QGridLayout(column);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    if (strip)
        layout->addWidget(strip, 0, 0, 2, 1);
    layout->addWidget(title, 0, 1);
    layout->addLayout(content, 1, 1);
    return column;
}

}  // namespace

CNewExprForm::CNewExprForm(Workspace& workspace, QWidget* parent)
    : QWidget(parent),
      Shared(workspace),
      NameEdit(new QLineEdit),
      DescriptionEdit(new QPlainTextEdit),
      Grid(new GroupGrid) {
    setObjectName("experimentPage");
    NameEdit->setObjectName("experimentNameEdit");
    DescriptionEdit->setObjectName("descriptionEdit");
    DescriptionEdit->setPlaceholderText("实验描述");
    // Tab moves on to the next control instead of putting a tab character into the description.
    DescriptionEdit->setTabChangesFocus(true);
    LayoutControls();

    // textEdited is sent for typing only, so the setText calls in OnNameChanged and LockName do
    // not come back here as edits. The textChanged below is also sent for setPlainText, which is
    // why its handler compares texts.
    connect(NameEdit, &QLineEdit::textEdited, this, &CNewExprForm::OnNameChanged);
    connect(DescriptionEdit, &QPlainTextEdit::textChanged, this, &CNewExprForm::OnDescriptionChanged);
    connect(Grid, &GroupGrid::NameEdited, this, &CNewExprForm::OnGroupNameEdited);
    connect(Grid, &GroupGrid::CountEdited, this, &CNewExprForm::OnGroupCountEdited);
    connect(Grid, &GroupGrid::ValueEdited, this, &CNewExprForm::OnGroupValueEdited);
}

void CNewExprForm::LayoutControls() {
    auto* information = new QGridLayout;
    information->setSpacing(kContentMargins.left());
    information->addWidget(MakeLabel("实验名称", "nameLabel"), 0, 0);
    information->addWidget(NameEdit, 0, 1);
    information->addWidget(DescriptionEdit, 1, 1);
    auto* groups = new QVBoxLayout;
    groups->addWidget(Grid);

    FillBackground(this, PageBrush());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    // Both columns have stretch 1, so they share the width that the separator leaves.
    layout->addWidget(MakeColumn(MakeSideStrip(kSideStripWidth, "sideStrip"),
                                 MakeTitleBar("实验信息", "informationTitle"), information),
                      1);
    layout->addWidget(MakeSeparator(Qt::Vertical, "separator"));
    layout->addWidget(MakeColumn(nullptr, MakeTitleBar("分组信息", "groupsTitle"), groups), 1);
}

void CNewExprForm::OnNameChanged(const QString& name) {
    CExperiment& experiment = *Shared.CurrentExperiment;
    // The flag is set at the first key and has to last: after "A" the stored name is no longer
    // empty, and without the flag the second key of "AB" would be refused as a change of a started
    // experiment's name.
    NamedLate = NamedLate || (Shared.ExperimentStarted && experiment.name.isEmpty());
    if (Shared.ExperimentStarted && !NamedLate)
        return Notify("实验已经开始,不能修改实验名称", "提示");
    // Typed a key at a time, it may end in a blank for a while; only what no key types is refused.
    if (HasInvisibleCharacter(name)) {
        // The more particular reasons are tried first; NameFormRefusal words the remaining ones.
        Notify(HasLineBreak(name)          ? QString("实验名称不能换行")
               : HasControlCharacter(name) ? QString("实验名称不能含有制表符等控制字符")
                                           : NameFormRefusal(name, "实验名称"),
               "提示");
        return NameEdit->setText(experiment.name);
    }

    Grid->SetEditable(true);
    // The normalised name is stored while the field keeps the text as typed, so that the cursor
    // and a blank between two words survive the typing.
    experiment.SetName(NormalName(name));
    Shared.StoreExperimentPart(ExperimentPart::Name);
    emit WM_EXPERIMENT_INFO_CHANGED(ExperimentInfo::Name);
}

void CNewExprForm::OnDescriptionChanged() {
    // Showing the stored text is no edit.
    if (const QString text = DescriptionEdit->toPlainText(); text != Shared.CurrentExperiment->description) {
        Shared.CurrentExperiment->SetDescription(text);
        Shared.StoreExperimentPart(ExperimentPart::Description);
    }
}

void CNewExprForm::OnGroupNameEdited(int id) {
    const QString name = Grid->ReadGroup(id).name;
    const GroupRecord* namesake = Shared.ExperimentGroups.FindGroupByName(name);
    QStringList others;
    // The row's own name is left out, or entering it again would clash with itself. Rows without a
    // name are no rivals either.
    for (const GroupRecord& group : Shared.ExperimentGroups.GetGroups())
        if (group.id != id && !group.name.isEmpty())
            others << group.name;
    // A namesake of the same id is this very group. With group 0 "A" and group 1 "B", typing "A"
    // in row 1 finds id 0 and is refused, while typing "B" there goes on to CheckName.
    if (namesake && namesake->id != id)
        Notify("不能创建两个同名的动物分组", kWarning);
    else if (CheckName(name, kNameBytes, kWarning, others))
        return StoreGroup(id);

    // Reached only after a refusal. A row that was never stored has no group, and its cell is
    // emptied.
    const GroupRecord* stored = Shared.ExperimentGroups.FindGroupById(id);
    Grid->ShowName(id, stored ? stored->name : QString());
}

void CNewExprForm::OnGroupCountEdited(int id) {
    const GroupRecord shown = Grid->ReadGroup(id);
    // Growing a group is limited by the maximum alone. Shrinking it is refused once tracks exist
    // for the group: with 5 animals stored and tracks present, 4 is turned down and 6 passes if
    // the maximum allows it.
    if (shown.animalCount > CExprGroupSet::kMaxAnimalsPerGroup)
        Notify(QString("每个分组最多%1只动物").arg(CExprGroupSet::kMaxAnimalsPerGroup), kWarning);
    else if (shown.animalCount < Shared.ExperimentGroups.GetGroupAnimalCount(shown.name) &&
             Shared.TrackStore.HasTracksOfGroup(shown.name))
        Notify("该动物分组下已经添加了轨迹事件,减少动物个数会影响实验数据", kWarning);
    else
        return StoreGroup(id);

    const GroupRecord* stored = Shared.ExperimentGroups.FindGroupById(id);
    Grid->ShowCount(id, stored ? std::optional(stored->animalCount) : std::nullopt);
}

void CNewExprForm::OnGroupValueEdited(int id, int field) {
    const CPlatform* platform = Shared.CurrentPlatform.get();
    // Without a platform, or with a column beyond its fields, there is no field to check the value
    // against, so the row is stored as it is. The test must come before GetFields()[field], which
    // needs a valid index.
    if (!platform || field >= platform->GetFieldCount())
        return StoreGroup(id);
    if (platform->GetFields()[field].CheckValue(Grid->ReadGroup(id).attributeValues.value(field), kWarning))
        return StoreGroup(id);

    const GroupRecord* stored = Shared.ExperimentGroups.FindGroupById(id);
    Grid->ShowValue(id, field, stored ? stored->attributeValues.value(field) : QString());
}

void CNewExprForm::StoreGroup(int id) {
    // The name, the count and all values are taken from the row together, so an edit of one cell
    // writes the whole group.
    const GroupRecord group = Grid->ReadGroup(id);
    Shared.ExperimentGroups.UpsertGroup(id, group.name, group.animalCount, group.attributeValues);
    Shared.StoreExperimentPart(ExperimentPart::Groups);
    emit WM_EXPERIMENT_INFO_CHANGED(ExperimentInfo::Groups);
}

void CNewExprForm::RebuildAttributeColumns() {
    // Without a platform the list is empty, which leaves the grid with its three fixed columns.
    Grid->SetFields(Shared.CurrentPlatform ? Shared.CurrentPlatform->GetFields() : std::vector<CAnimalField>());
}

void CNewExprForm::OnAttributeFieldsChanged() {
    RebuildAttributeColumns();
    CExprGroupSet& groups = Shared.ExperimentGroups;
    // The names must be set before the reset, which takes its length from them: three fields give
    // a list of three empty strings.
    groups.SetAttributeNames(Shared.CurrentPlatform ? Shared.CurrentPlatform->GetFieldNames() : QStringList());
    groups.ResetAttributeValues(QStringList(groups.GetAttributeNames().size()));
    Shared.StoreExperimentPart(ExperimentPart::Groups);
}

void CNewExprForm::OnExperimentLoaded() {
    LockName();
    DescriptionEdit->setPlainText(Shared.CurrentExperiment->description);
    // The columns must exist before ShowGroup below, because values without a column are not
    // shown.
    RebuildAttributeColumns();
    Grid->SetEditable(true);
    for (const GroupRecord& group : Shared.ExperimentGroups.GetGroups()) {
        Grid->ShowGroup(group);
        Grid->LockName(group.id);
    }
    // Sent by hand, since filling the name field in LockName sends no textEdited.
    emit WM_EXPERIMENT_INFO_CHANGED(ExperimentInfo::Name);
}

void CNewExprForm::OnTrackEventAdded() {
    LockName();
    for (const GroupRecord& group : Shared.ExperimentGroups.GetGroups())
        if (group.animalCount > 0 && Shared.TrackStore.HasTracksOfGroup(group.name))
            Grid->LockName(group.id);
}

void CNewExprForm::LockName() {
    const QString& name = Shared.CurrentExperiment->name;
    NameEdit->setText(name);
    // The field stays open only while the stored name is empty, so that an unnamed experiment can
    // still be named.
    NameEdit->setEnabled(name.isEmpty());
}
