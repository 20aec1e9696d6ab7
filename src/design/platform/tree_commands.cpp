/*
 * Builds the popup menu for a right-clicked tree item and carries out the chosen command. Adding
 * uses a dialog, refuses what the platform already holds, and changes the platform through the
 * editor before giving the tree a page. Deleting works on the clicked item, whose text names the
 * entry. Some commands first ask the locks, and a refusal leaves platform and tree as they were.
 */
#include "design/platform/tree_commands.h"

#include <QMenu>

#include "base/names.h"
#include "base/notice.h"
#include "design/dialogs/add_platform_channel_dlg.h"
#include "design/dialogs/animal_field_input_dlg.h"
#include "design/dialogs/event_and_option_input_dlg.h"
#include "design/dialogs/time_segment_input_dlg.h"

TreeCommands::TreeCommands(PlatformEditor& editor, const DesignLocks& locks, SettingsTree& tree,
                           CMyVideoDisplayWindow& display)
    : Editor(editor), Locks(locks), Tree(tree), Display(display) {
    connect(&Tree, &SettingsTree::ItemRightClicked, this, &TreeCommands::OnTreeRightClick);
}

void TreeCommands::OnTreeRightClick(QTreeWidgetItem* item, const QPoint& position) {
    // A list and its members share a menu, in which each has one entry enabled.
    static constexpr struct {
        Node List;
        const char* AddText;
        void (TreeCommands::*Add)();
        Node Member;
        const char* DeleteText;
        void (TreeCommands::*Delete)(QTreeWidgetItem*);
    } kMenus[] = {
        {Node::Channels, "添加通道", &TreeCommands::OnAddChannel,  //
         Node::Channel, "删除通道", &TreeCommands::OnDeleteChannel},
        {Node::Fields, "添加动物属性项", &TreeCommands::OnAddAnimalField,  //
         Node::Field, "删除动物属性项", &TreeCommands::OnDeleteAnimalField},
        {Node::Triggers, "添加事件与动作", &TreeCommands::OnAddTrigger,  //
         Node::Trigger, "删除事件与动作", &TreeCommands::OnDeleteTrigger},
        {Node::TimeSegments, "添加时间分段", &TreeCommands::OnAddTimeSegment,  //
         Node::TimeSegment, "删除时间分段", &TreeCommands::OnDeleteTimeSegment},
    };

    const Node node = SettingsTree::NodeOf(item);
    QMenu menu(&Tree);
    menu.setObjectName("treeMenu");
    if (node == Node::Root)
        menu.addAction("平台另存为", this, &TreeCommands::SaveAsChosen);
    for (const auto& entries : kMenus) {
        if (node != entries.List && node != entries.Member)
            continue;
        // The lambdas hold references to a static table row and to this method's own argument, so
        // they must run before it returns; the blocking exec below sees to that.
        menu.addAction(entries.AddText, this, [&] { (this->*entries.Add)(); })->setEnabled(node == entries.List);
        menu.addAction(entries.DeleteText, this, [&] { (this->*entries.Delete)(item); })
            ->setEnabled(node == entries.Member);
    }
    // A node outside the table, such as a zone, adds no entry, and an empty menu is not shown.
    if (!menu.isEmpty())
        menu.exec(position);
}

void TreeCommands::OnAddChannel() {
    CAddPlatformChannelDlg dialog("通道", &Tree);
    // The lock is asked first, so a refusal keeps the dialog from opening, although it is already
    // built.
    if (!Locks.Allows(DesignCommand::AddChannel) || !dialog.DoModal())
        return;
    QStringList channels;
    for (const ChannelHandle& channel : Editor.GetPlatform().GetChannels())
        channels << channel->ChannelName;
    // An equal name and a merely similar one get different messages, so the exact match is tested
    // before the lookalike.
    if (Editor.GetPlatform().HasChannel(dialog.GetName()))
        Notify("通道名不能重复!", "添加通道");
    else if (const std::optional<QString> other = FindLookalike(dialog.GetName(), channels))
        Notify(LookalikeRefusal(dialog.GetName(), *other), "添加通道");
    else
        Tree.AddChannelPages(Editor.AddChannel(dialog.GetName()));
}

// Takes the name out of the item before anything is removed, since the display and the message
// need it after the page has gone. If the editor does not delete the channel, tree and display
// stay as they are.
void TreeCommands::OnDeleteChannel(QTreeWidgetItem* item) {
    const QString name = item->text(0);
    if (!Locks.Allows(DesignCommand::DeleteChannel) || !Editor.DeleteChannel(name))
        return;
    Tree.RemovePage(item);
    Display.RemoveChannel(name);
    Notify(QString("通道:%1删除成功!").arg(name), "删除通道", NoticeIcon::Information);
}

void TreeCommands::OnAddAnimalField() {
    CAnimalFieldInputDlg dialog(&Tree);
    if (!dialog.DoModal())
        return;
    const CAnimalField field = dialog.GetField();
    if (Editor.GetPlatform().HasField(field.Name))
        return Notify("不能为两个动物属性项取相同的名字", "添加动物属性");
    QStringList fields;
    for (const CAnimalField& other : Editor.GetPlatform().GetFields())
        fields << other.Name;
    if (const std::optional<QString> other = FindLookalike(field.Name, fields))
        return Notify(LookalikeRefusal(field.Name, *other), "添加动物属性");
    Editor.AddField(field);
    Tree.AddFieldPage(field);
}

void TreeCommands::OnDeleteAnimalField(QTreeWidgetItem* item) {
    Editor.RemoveField(item->text(0));
    Tree.RemovePage(item);
}

void TreeCommands::OnAddTrigger() {
    // A platform holds at most one trigger, so a second is refused before a dialog is built.
    if (Editor.GetPlatform().Trigger)
        return Notify("该平台下已存在一个触发器,不能重复添加", "触发器");
    CEventAndOptionInputDlg dialog(Editor.GetPlatform(), &Tree);
    if (!Locks.Allows(DesignCommand::ChangeTrigger) || !dialog.DoModal())
        return;
    Editor.SetTrigger(dialog.GetTrigger());
    Tree.AddTriggerPage(dialog.GetTrigger());
    Locks.OnTriggerAdded();
}

void TreeCommands::OnDeleteTrigger(QTreeWidgetItem* item) {
    // The question comes up only when the lock allows the change, and a no leaves both page and
    // trigger in place.
    if (!Locks.Allows(DesignCommand::ChangeTrigger) ||
        !Ask(QString("是否删除触发器:%1 ?").arg(item->text(0)), "触发器"))
        return;
    Tree.RemovePage(item);
    // An empty optional takes the trigger away, after which OnAddTrigger accepts a new one.
    Editor.SetTrigger(std::nullopt);
}

void TreeCommands::OnAddTimeSegment() {
    CTimeSegmentInputDlg dialog({"segment", 0, 0}, &Tree);
    if (!Locks.Allows(DesignCommand::AddTimeSegment) || !dialog.DoModal())
        return;
    const TimeSegment segment = dialog.GetSegment();
    if (Editor.GetPlatform().FindTimeSegment(segment.Name))
        return Notify("不能为两个时间分段项取相同的名字", "添加时间分段");
    QStringList segments;
    for (const TimeSegment& other : Editor.GetPlatform().GetTimeSegments())
        segments << other.Name;
    if (const std::optional<QString> other = FindLookalike(segment.Name, segments))
        return Notify(LookalikeRefusal(segment.Name, *other), "添加时间分段");
    Editor.AddTimeSegment(segment);
    Tree.AddTimeSegmentPage(segment);
}

void TreeCommands::OnDeleteTimeSegment(QTreeWidgetItem* item) {
    if (!Locks.Allows(DesignCommand::DeleteTimeSegment))
        return;
    // The item's text must be read before its page is removed, so the editor goes first.
    Editor.RemoveTimeSegment(item->text(0));
    Tree.RemovePage(item);
}
