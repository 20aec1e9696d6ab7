/*
 * Turns clicks on the tool row into drawing, splitting and deleting zones, and keeps display,
 * editor and tree in step. The channel and zone worked on come from the tree's current item, and
 * UpdateButtons hides the tools when that item does not suit them, so the button handlers can rely
 * on a channel being there. Drawing takes two stages: BeginNewShape starts the display, and
 * OnShapeCreated files the finished shape in editor and tree when the display signals it. Deletion
 * and replacement both pass through RemoveZone.
 */
#include "design/platform/zone_tools.h"

#include <QColorDialog>

#include "base/notice.h"
#include "controls/look/page_parts.h"

namespace {

/// Stands out from light floors and dark animals alike.
constexpr QColor kProposedColor(255, 0, 0);

/// The most cells along a side into which the channel's outline can be split now.
int LargestSplit(const CPlatformChannel& channel) {
    const ZoneHandle& outline = channel.GetOutlineZone();
    // Zero lies below the smallest split button, whose side is 2, so a missing or polygonal
    // outline, or one with tracking zones already in the channel, turns them all off.
    if (!outline || outline->Kind == ZoneKind::Polygon || !channel.GetTrackingZones().empty())
        return 0;
    return outline->Kind == ZoneKind::Ellipse ? 2 : CZoneShape::kMaxGridSide;
}

bool ConfirmDeletion(const CZoneShape& zone) {
    if (!Ask(QString("是否删除区域:%1?").arg(zone.GetName()), "删除区域"))
        return false;
    // An outline, interest or hidden zone takes a second yes; for other kinds the first is enough.
    switch (zone.Attribute) {
    case ZoneAttribute::Outline:
        return Ask("该区域为平台轮廓图 删除它将会自动删除该通道下所有的图元", "确认删除");
    case ZoneAttribute::Interest:
        return Ask(QString("是否删除兴趣区域:%1?").arg(zone.GetName()), "删除兴趣区域");
    case ZoneAttribute::Hidden:
        return Ask(QString("是否隐藏兴趣区域:%1?").arg(zone.GetName()), "删除隐藏区域");
    default:
        return true;
    }
}

}  // namespace

template <class Dialog>
QAbstractButton* ZoneTools::MakeSplitButton(int side, Picture picture, const QString& toolTip, const QString& name) {
    QAbstractButton* button = SplitButtons[side] = MakePictureButton(picture, toolTip, name);
    // Each click builds a fresh dialog of the button's own type, which lives until the split is
    // done.
    connect(button, &QAbstractButton::clicked, this, [this] {
        Dialog dialog(this);
        OnSplitZones(dialog);
    });
    return button;
}

QAbstractButton* ZoneTools::MakeShapeButton(ZoneKind kind, Picture picture, const QString& toolTip,
                                            const QString& name) {
    QAbstractButton* button = MakePictureButton(picture, toolTip, name);
    connect(button, &QAbstractButton::clicked, this, [this, kind] { BeginNewShape(kind); });
    return button;
}

ZoneTools::ZoneTools(PlatformEditor& editor, DesignLocks& locks, const VideoPreview& preview, SettingsTree& tree,
                     CMyVideoDisplayWindow& display)
    : Editor(editor),
      Locks(locks),
      Preview(preview),
      Tree(tree),
      Display(display),
      DeleteButton(MakePictureButton(Picture::DeleteZone, "删除区域", "deleteZoneButton")) {
    setObjectName("zoneTools");
    QAbstractButton* select = MakePictureButton(Picture::SelectTool, "选择区域", "selectButton");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(MakeToolRow(
        {select, MakeShapeButton(ZoneKind::Rectangle, Picture::RectangleTool, "创建矩形区域", "rectangleButton"),
         MakeShapeButton(ZoneKind::Ellipse, Picture::EllipseTool, "创建圆/椭圆区域", "ellipseButton"),
         MakeShapeButton(ZoneKind::Polygon, Picture::PolygonTool, "创建多边形区域", "polygonButton"),
         MakeSplitButton<CCrossZoneInputDlg>(2, Picture::SplitFour, "田字格", "split2Button"),
         MakeSplitButton<CAddNineZoneDlg>(3, Picture::SplitNine, "九宫格", "split3Button"),
         MakeSplitButton<CSixteenZoneDlg>(4, Picture::SplitSixteen, "十六宫格", "split4Button"),
         MakeSplitButton<CTwentyFiveZoneDlg>(5, Picture::SplitTwentyFive, "二十五宫格", "split5Button"), DeleteButton},
        "zoneToolRow"));

    connect(select, &QAbstractButton::clicked, &Display, &CMyVideoDisplayWindow::ClearSelection);
    connect(DeleteButton, &QAbstractButton::clicked, this, &ZoneTools::OnDeleteZone);
    connect(&Tree, &SettingsTree::PageShown, this, &ZoneTools::FollowTree);
    connect(&Display, &CMyVideoDisplayWindow::WM_SHAPE_CREATED, this, &ZoneTools::OnShapeCreated);
    connect(&Display, &CMyVideoDisplayWindow::WM_ENABLE_SPLIT_BUTTONS, this, &ZoneTools::UpdateButtons);
    connect(&Display, &CMyVideoDisplayWindow::WM_SHAPES_CHANGED, this, &ZoneTools::OnShapesChanged);
    connect(&Display, &CMyVideoDisplayWindow::WM_RULER_CHANGED, this, &ZoneTools::OnRulerChanged);
    connect(&Display, &CMyVideoDisplayWindow::WM_QUERY_SHAPE_MOVE, this, [this] { Locks.OnQueryShapeMove(); });
    // Sets the first state of the buttons, which must already be children of this widget to be
    // found.
    UpdateButtons();
}

void ZoneTools::FollowTree() {
    const ChannelHandle channel = Tree.GetCurrentChannel();
    const Node node = SettingsTree::NodeOf(Tree.currentItem());
    if (channel && node == Node::Zone)
        Display.SelectZone(channel->ChannelName, Tree.currentItem()->text(0));
    else if (channel && node == Node::Ruler)
        Display.SelectRuler(channel->ChannelName);
    else
        Display.ClearSelection();
    UpdateButtons();
}

void ZoneTools::UpdateButtons() {
    const ChannelHandle channel = Tree.GetCurrentChannel();
    const Node node = SettingsTree::NodeOf(Tree.currentItem());
    const bool shown = channel && (node == Node::ZoneTools || node == Node::Zone);
    for (QAbstractButton* button : findChildren<QToolButton*>())
        button->setVisible(shown);
    DeleteButton->setEnabled(node == Node::Zone);
    // LargestSplit needs a channel, so shown must be tested first. For an elliptical outline it
    // returns at most 2, so the button of side 2 can be enabled while those of sides 3, 4 and 5
    // cannot.
    for (const auto& [side, button] : SplitButtons)
        button->setEnabled(shown && !Locks.IsExperimentStarted() && side <= LargestSplit(*channel));
}

void ZoneTools::BeginNewShape(ZoneKind kind) {
    if (!Preview.IsOpen())
        return Notify("请先打开视频", "创建新图元");
    if (!Locks.Allows(DesignCommand::DrawShape))
        return;
    // Closing the colour dialog without a choice gives an invalid colour, and then nothing is
    // drawn.
    if (const QColor color = QColorDialog::getColor(kProposedColor, this); color.isValid())
        Display.BeginDrawShape(Tree.GetCurrentChannel()->ChannelName, kind, color);
}

void ZoneTools::OnShapeCreated(ZoneAttribute attribute, const QString& name) {
    const ChannelHandle channel = Tree.GetCurrentChannel();
    // A channel has one start and one end zone.
    for (const ZoneHandle& replaced : {channel->GetStartZone(), channel->GetEndZone()})
        if (replaced && replaced->Attribute == attribute)
            RemoveZone(*channel, replaced);

    const ZoneHandle zone = Display.FindZone(channel->ChannelName, name);
    Editor.AddZone(*channel, zone);
    // A ruler comes with the outline, and its page goes into the tree before the outline's.
    if (attribute == ZoneAttribute::Outline) {
        Display.AddRuler(channel->GetRuler());
        Tree.AddRulerPage();
    }
    Tree.AddZonePage(*zone);
}

void ZoneTools::OnShapesChanged(ZoneAttribute attribute) {
    Editor.OnZoneEdited(*Tree.GetCurrentChannel(), attribute);
}

void ZoneTools::OnRulerChanged() {
    Editor.OnRulerMoved(*Tree.GetCurrentChannel());
}

void ZoneTools::OnSplitZones(CellNamesDlg& dialog) {
    const ChannelHandle channel = Tree.GetCurrentChannel();
    QStringList taken;
    for (const ZoneHandle& zone : channel->GetAllZones())
        taken << zone->GetName();
    dialog.SetTakenNames(taken);
    if (!Locks.Allows(DesignCommand::SplitOutline) || !dialog.DoModal())
        return;

    // The side serves as both rows and columns, so a side of 3 asks for 9 cells.
    Display.SetZoneGrid(channel->ChannelName, dialog.GetSide(), dialog.GetSide(), dialog.GetZoneNames());
    Editor.OnOutlineSplit(*channel);
    for (const ZoneHandle& cell : channel->GetNormalZones())
        Tree.AddZonePage(*cell);
}

void ZoneTools::OnDeleteZone() {
    const ChannelHandle channel = Tree.GetCurrentChannel();
    const ZoneHandle zone = channel->FindZone(Tree.currentItem()->text(0));
    if (!Locks.Allows(DesignCommand::DeleteZone) || !ConfirmDeletion(*zone))
        return;
    // A cell of a split cannot be deleted alone; deleting the outline clears the channel's shapes
    // from display and tree.
    if (zone->IsCell())
        Notify("该区域为分割子区域,不能删除", "删除");
    else
        RemoveZone(*channel, zone);
}

// Takes the handle by value because the zone is still read after the editor has removed it from
// the channel, when a reference into the channel might no longer hold it. An outline takes all the
// channel's shapes off the display and the shape pages off the tree; another zone goes alone, by
// its name.
void ZoneTools::RemoveZone(CPlatformChannel& channel, ZoneHandle zone) {
    Editor.RemoveZone(channel, zone);
    if (zone->Attribute == ZoneAttribute::Outline) {
        Display.RemoveChannel(channel.ChannelName);
        Tree.RemoveShapePages();
    } else {
        Display.RemoveZone(channel.ChannelName, zone->GetName());
        Tree.RemoveZonePage(zone->GetName());
    }
}
