/*
 * Builds the tree of settings pages from the editor's platform and keeps tree and panel area in
 * step. AddPage puts each panel into the area, ties it to its item and stores the kind of node, by
 * which ChildOf and CurrentChannelItem later find their way. Selecting an item runs
 * currentChanged, which shows the panel. Most panels report straight to the editor, while source
 * choices and background captures leave as signals of the tree. Zone and ruler pages go to the
 * channel of the selected item, so the selection is state that these methods share.
 */
#include "design/platform/settings_tree.h"

#include "design/panels/event_setting_dlg.h"
#include "design/panels/explanation_panels.h"
#include "design/panels/item_panels.h"
#include "design/panels/number_panels.h"
#include "design/panels/track_param_dlg.h"
#include "design/panels/track_thresh_dlg.h"
#include "design/panels/video_source_dlg.h"

namespace {

// AddPage writes the Node under this role in column 0, and NodeOf reads it back from there.
constexpr int kNodeRole = Qt::UserRole;

/// Null when there is none.
QTreeWidgetItem* ChildOf(const QTreeWidgetItem* parent, Node node) {
    for (int index = 0; index < parent->childCount(); ++index)
        if (SettingsTree::NodeOf(parent->child(index)) == node)
            return parent->child(index);
    return nullptr;
}

// The panel is new and has no parent yet, so the caller has to pass it on to AddPage.
std::pair<Picture, CMyModelDialog*> PictureAndPanelOf(const CZoneShape& zone) {
    if (zone.Attribute == ZoneAttribute::Interest)
        return {Picture::InterestZone, new CInterestPointDlg(zone.GetName())};
    if (zone.Attribute == ZoneAttribute::Hidden)
        return {Picture::HiddenZone, new CHiddenAreaInfDlg(zone.GetName())};
    return {zone.Attribute == ZoneAttribute::Outline ? Picture::Outline : Picture::TrackingZone,
            new CZoneDiscriptionDlg(zone.Attribute, zone.GetName())};
}

}  // namespace

SettingsTree::SettingsTree(PlatformEditor& editor, PanelArea& panels) : Editor(editor), Panels(panels) {
    setObjectName("settingsTree");
    setAccessibleName("实验平台");
    // A click on another item raises PageShown twice, once from currentChanged and once from here,
    // so receivers must bear the repeat.
    connect(this, &QTreeWidget::itemClicked, this, &SettingsTree::PageShown);
}

// The order matters. The root comes first because Root() is the first top-level item, and each
// group page must exist before its children look it up.
void SettingsTree::BuildSettingsTree(const QStringList& cameraNames, const SourceChoice& source) {
    const CPlatform& platform = Editor.GetPlatform();
    AddPage(nullptr, Node::Root, platform.GetName(), Picture::Platform,
            new CNewPlatformDiscriptionDlg(platform.GetName()));

    auto* sources = new CVideoSourceDlg(cameraNames, source);
    connect(sources, &CVideoSourceDlg::WM_VIDEO_SOURCE_CHOSEN, this, &SettingsTree::WM_VIDEO_SOURCE_CHOSEN);
    AddPage(Root(), Node::Other, "视频源", Picture::VideoSource, sources);
    // Must come before the channels, since MakeThresholdsPanel searches the area for this panel.
    AddPage(Root(), Node::Other, "识别算法", Picture::Detection, MakeDetectionPanel());

    AddPage(Root(), Node::Channels, "视频通道", Picture::Channel, new CChannelUsageDlg);
    for (const ChannelHandle& channel : platform.GetChannels())
        AddChannelPages(channel);

    auto* states = new CStatesThreshDlg(platform);
    connect(states, &CStatesThreshDlg::WM_MOBILITY_THRESHOLD_CHANGED, &Editor, &PlatformEditor::SetMobilityThreshold);
    connect(states, &CStatesThreshDlg::WM_OVERLAP_RATE_CHANGED, &Editor, &PlatformEditor::SetOverlapRate);
    AddPage(Root(), Node::Other, "状态阈值", Picture::StateThresholds, states);

    auto* test = new CTestParamDlg(platform);
    connect(test, &CTestParamDlg::WM_TEST_PARAMETER_CHANGED, &Editor, &PlatformEditor::SetTestParameter);
    AddPage(Root(), Node::Other, "测试参数", Picture::TestParameters, test);

    AddPage(Root(), Node::Fields, "动物属性", Picture::AnimalFields, new CAnimalFieldDiscriptionDlg);
    for (const CAnimalField& field : platform.GetFields())
        AddFieldPage(field, Picture::Thresholds);

    AddPage(Root(), Node::Triggers, "触发选项", Picture::Trigger, new CEventAndOptionDlg);
    if (platform.Trigger)
        AddTriggerPage(*platform.Trigger);

    AddPage(Root(), Node::TimeSegments, "数据分析", Picture::DataAnalysis, new CTimeSegmentDiscriptionDlg);
    // Adding pages has moved the selection along, so it is set back to the root.
    ShowPage(Root());
}

void SettingsTree::Clear() {
    // Deselected first, so that a field that is being edited hands in its text while its panel is whole.
    ShowPage(nullptr);
    DeleteAll();
}

void SettingsTree::SetPlatformName(const QString& name) {
    Root()->setText(0, name);
    // The cast relies on BuildSettingsTree giving the root this type of panel. Change both
    // together.
    static_cast<CNewPlatformDiscriptionDlg*>(GetItemPanel(Root()))->SetName(name);
    ShowPage(Root());
}

void SettingsTree::ShowSource(const SourceChoice& source) {
    // Finds the panel by its type, so the tree must have been built.
    Panels.findChild<CVideoSourceDlg*>()->ShowSource(source);
}

CMyModelDialog* SettingsTree::MakeDetectionPanel() {
    auto* panel = new CTrackParamDlg(Editor.GetPlatform());
    connect(panel, &CTrackParamDlg::WM_TARGET_COLOR_CHANGED, &Editor, &PlatformEditor::SetBackgroundMode);
    connect(panel, &CTrackParamDlg::WM_DETECT_POSITION_CHANGED, &Editor, &PlatformEditor::SetTrackPosition);
    connect(panel, &CTrackParamDlg::WM_MOUSE_SIZE_CHANGED, &Editor, &PlatformEditor::SetMouseSize);
    return panel;
}

// The lambdas copy the channel handle, because the parameter is a reference that need not outlive
// this call.
CMyModelDialog* SettingsTree::MakeThresholdsPanel(const ChannelHandle& channel) {
    auto* panel = new CTrackThreshDlg(Editor.GetPlatform(), *channel);
    connect(panel, &CTrackThreshDlg::WM_BINARY_THRESHOLD_CHANGED, &Editor,
            [this, channel](Threshold which, int grey) { Editor.SetThreshold(*channel, which, grey); });
    connect(panel, &CTrackThreshDlg::WM_SWAP_HEAD_TAIL, &Editor, [this, channel] { Editor.SwapHeadTail(*channel); });
    // Taking a background needs a video frame, which the tree does not have, so the request goes
    // out as a signal with the channel.
    connect(panel, &CTrackThreshDlg::WM_CAPTURE_BACKGROUND, this,
            [this, channel] { emit WM_CAPTURE_BACKGROUND(channel); });

    // Mode and position are set for the whole platform in the detection panel, and each channel's
    // panel follows them. Qt drops these connections when either panel is deleted.
    const auto* detection = Panels.findChild<CTrackParamDlg*>();
    connect(detection, &CTrackParamDlg::WM_TARGET_COLOR_CHANGED, panel, &CTrackThreshDlg::SetBackgroundMode);
    connect(detection, &CTrackParamDlg::WM_DETECT_POSITION_CHANGED, panel, &CTrackThreshDlg::SetTrackPosition);
    return panel;
}

void SettingsTree::AddChannelPages(const ChannelHandle& channel) {
    // The other channels fold first, so that the tree does not outgrow its place: choosing the new channel below their
    // open pages would scroll the list of channels away.
    QTreeWidgetItem* channels = ChildOf(Root(), Node::Channels);
    for (int index = 0; index < channels->childCount(); ++index)
        channels->child(index)->setExpanded(false);
    QTreeWidgetItem* item = AddPage(channels, Node::Channel, channel->ChannelName, Picture::Channel,
                                    new CChannelDiscriptionDlg(channel->ChannelName));
    // Selected before the zones and the ruler are added, because AddZonePage and AddRulerPage find
    // their channel through the selection. AddRulerPage also looks it up in the platform by name,
    // so the channel must have been added there first.
    ShowPage(item);
    AddPage(item, Node::ZoneTools, "图元设置", Picture::Zones, new CZoneInfoDlg);
    for (const ZoneHandle& zone : channel->GetAllZones())
        AddZonePage(*zone);
    if (channel->GetRuler())
        AddRulerPage();
    AddPage(item, Node::Other, "跟踪参数", Picture::Thresholds, MakeThresholdsPanel(channel));

    // Reads the platform anew at each call, so it reflects channels and key names as they are
    // then. The channel's own names are left out.
    const auto otherNames = [this, channel] {
        QStringList names;
        for (const ChannelHandle& other : Editor.GetPlatform().GetChannels())
            if (other != channel)
                for (char key = 'A'; key < 'A' + CEventKeySet::kKeyCount; ++key)
                    names << other->EventKeys.Get(key).Name;
        return names;
    };
    auto* keys = new CEventSettingDlg(channel->EventKeys, otherNames);
    connect(keys, &CEventSettingDlg::WM_EVENT_KEYS_CHANGED, &Editor,
            [this, channel] { Editor.OnEventKeysChanged(*channel); });
    // The last page is scrolled to first, to bring the channel's pages into view before the
    // channel itself is selected.
    scrollToItem(AddPage(item, Node::Other, "行为记录", Picture::ManualEvents, keys));
    ShowPage(item);
}

void SettingsTree::AddFieldPage(const CAnimalField& field) {
    AddFieldPage(field, Picture::AnimalFields);
}

void SettingsTree::AddFieldPage(const CAnimalField& field, Picture picture) {
    ShowPage(AddPage(ChildOf(Root(), Node::Fields), Node::Field, field.Name, picture, new CAnimalFieldDlg(field)));
}

// The panel's seconds go to SetTriggerSeconds, which needs the platform to hold a trigger by then.
void SettingsTree::AddTriggerPage(const CEventOption& trigger) {
    auto* panel = new CEventOptionDiscriptionDlg(trigger);
    connect(panel, &CEventOptionDiscriptionDlg::WM_TRIGGER_SECONDS_CHANGED, &Editor,
            &PlatformEditor::SetTriggerSeconds);
    ShowPage(AddPage(ChildOf(Root(), Node::Triggers), Node::Trigger, trigger.EventName, Picture::Trigger, panel));
}

void SettingsTree::AddTimeSegmentPage(const TimeSegment& segment) {
    ShowPage(AddPage(ChildOf(Root(), Node::TimeSegments), Node::TimeSegment, segment.Name, Picture::TimeSegment,
                     new CTimeSegmentDlg(segment)));
}

// The selection moves to the parent while the item and its panel are still whole. Otherwise Qt
// would choose the next current item itself during the deletion.
void SettingsTree::RemovePage(QTreeWidgetItem* item) {
    ShowPage(item->parent());
    DeleteItemTree(item);
}

// Needs a channel, or an item below one, to be selected. The new zone page becomes the selected
// item, which leaves the current channel the same.
void SettingsTree::AddZonePage(const CZoneShape& zone) {
    const auto [picture, panel] = PictureAndPanelOf(zone);
    ShowPage(AddPage(ChildOf(CurrentChannelItem(), Node::ZoneTools), Node::Zone, zone.GetName(), picture, panel));
}

// Finds the page by its text, so the name must be the one the page was added with.
void SettingsTree::RemoveZonePage(const QString& name) {
    RemovePage(FindChildByText(ChildOf(CurrentChannelItem(), Node::ZoneTools), name));
}

// Unlike a zone page, the ruler page is not selected when it is added.
void SettingsTree::AddRulerPage() {
    const ChannelHandle channel = GetCurrentChannel();
    auto* panel = new CRulerSettingDlg(channel->CalibrationValue);
    connect(panel, &CRulerSettingDlg::WM_RULER_CHANGED, &Editor,
            [this, channel](int millimetres) { Editor.SetRulerLength(*channel, millimetres); });
    AddPage(CurrentChannelItem(), Node::Ruler, "标尺设置", Picture::Ruler, panel);
}

void SettingsTree::RemoveShapePages() {
    QTreeWidgetItem* zones = ChildOf(CurrentChannelItem(), Node::ZoneTools);
    // Each removal shifts the rest up, so the first child is taken until none is left. RemovePage
    // selects the zone tools each time, so the current channel can still be found for the ruler.
    while (zones->childCount() > 0)
        RemovePage(zones->child(0));
    if (QTreeWidgetItem* ruler = ChildOf(CurrentChannelItem(), Node::Ruler))
        DeleteItemTree(ruler);
}

// Null counts as Other. So does an item without a stored kind, as its missing value reads as 0,
// which is why Other has to stay the first enumerator.
Node SettingsTree::NodeOf(const QTreeWidgetItem* item) {
    return item ? static_cast<Node>(item->data(0, kNodeRole).toInt()) : Node::Other;
}

// Climbs from the selected item: a zone reaches its channel in two steps, by way of the zone
// tools. Null when nothing is selected or the item lies outside the channels, such as the root.
QTreeWidgetItem* SettingsTree::CurrentChannelItem() const {
    QTreeWidgetItem* item = currentItem();
    while (item && NodeOf(item) != Node::Channel)
        item = item->parent();
    return item;
}

ChannelHandle SettingsTree::GetCurrentChannel() const {
    const QTreeWidgetItem* item = CurrentChannelItem();
    // Looks the channel up by the item's text, which therefore has to equal the channel's name.
    return item ? Editor.GetPlatform().FindChannel(item->text(0)) : nullptr;
}

QTreeWidgetItem* SettingsTree::AddPage(QTreeWidgetItem* parent, Node node, const QString& text, Picture picture,
                                       CMyModelDialog* panel) {
    Panels.AddPanel(panel);
    QTreeWidgetItem* item = InsertItemWithPanel(text, picture, panel, parent);
    // Stored before the callers select the item, so that currentChanged can already tell what kind
    // it is.
    item->setData(0, kNodeRole, static_cast<int>(node));
    if (parent)
        parent->setExpanded(true);
    return item;
}

void SettingsTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The item can be null below, as after Clear has deselected everything. NodeOf then gives
    // Other, and nothing is expanded.
    CMyTreeCtrl::currentChanged(current, previous);
    // A folded channel opens when it is chosen. Its pages unfold below it, so the rows above stay where they are.
    if (NodeOf(currentItem()) == Node::Channel)
        currentItem()->setExpanded(true);
    // The panel changes before the signal, so receivers of PageShown find the new one in place.
    Panels.ShowPanel(GetItemPanel(currentItem()));
    emit PageShown();
}
