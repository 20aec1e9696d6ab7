/*
 * Builds read-only panels from the values handed to the constructors. The values are copied into
 * labels once, so a later change of the item does not show by itself; only the platform's name can
 * be replaced, through the label kept for it. Zone panels take their wording from a table indexed
 * by the zone's attribute.
 */
#include "design/panels/item_panels.h"

namespace {

/// By ZoneAttribute.
constexpr struct {
    // The order of the entries must match the values of ZoneAttribute. The text for interest zones
    // stands at index 5 and that for hidden zones at index 6; a new attribute needs its entry at
    // the same position, or the lookup shows the wrong text or reads past the end.
    const char* Title;
    const char* Explanation;
} kZoneRoles[] = {
    {"平台轮廓图",
     "平台轮廓图:系统将当前绘制的区域设置为实验器械的轮廓，在进行图像处理时，系统只对平台轮廓范围内的图像进行跟踪处理，因此平台轮廓图必须完全覆盖实验器械。平台轮廓图元只用于标画平台轮廓，不参与数据的统计分析"},
    {"一般跟踪记录区域",
     "一般跟踪记录区域:这种区域是最常用的区域类型，系统会对这些区域的动物轨迹进行跟踪，计算各项统计分析指标"},
    {"跟踪记录开始区域",
     "跟踪记录开始区域:在执行实验时，在〈自动开始/结束〉工作方式下，当动物进入这个区域时，系统自动开始跟踪记录动物轨迹，此区域只用来启动实验，不参与数据的统计分析"},
    {"跟踪记录结束区域",
     "跟踪记录结束区域:在执行实验时，在〈自动开始/结束〉工作方式下，当动物进入这个区域时，系统自动停止跟踪记录动物轨迹，此区域只用来停止实验，不参与数据的统计分析"},
    {"优先记录区域",
     "优先记录区域:系统只对封闭区域图元内动物的轨迹进行指标计算，一般情况下，图元与图元之间是互斥关系，也就是说图元与图元之间不能重叠。如果图元之间发生了重叠，则系统会随机抽取其中一个图元的轨迹进行指标计算，而忽略另一个图元在重叠部分的指标计算，否则就会出现重叠区域的轨迹在两个图元中重复计算,。但是在某些情况下，图元重叠是避免不了的,系统就会在遇到两区域重叠时只计算优先区域的指标数据"},
    {"兴趣区域",
     "兴趣区域:画在动物可能探索的物体上。系统分别统计动物的身体和头部接触该区域的次数、时间和潜伏期。要统计头部的接触，请在“识别算法”中选择三点跟踪"},
    {"隐藏区域",
     "隐藏区域:系统不在这个区域内寻找动物。可用它遮住容易被误认为动物的部分，如阴影、反光或食槽。此区域不参与数据的统计分析"},
};

}  // namespace

// The group is added in the initialiser list, after the base has made its layout and before the
// body adds the steps, so the name stands above them.
CNewPlatformDiscriptionDlg::CNewPlatformDiscriptionDlg(const QString& name)
    : SettingPanel("platformPanel"),
      NameLabel(AddValue(AddGroup("平台", "platformGroup"), "平台名称:", name, "nameLabel")) {
    AddExplanation("请按以下步骤设置平台：");
    AddExplanation("1. 在“视频源”中选择摄像机或视频文件。");
    AddExplanation("2. 右击“视频通道”，为每个实验箱添加一个通道。");
    AddExplanation("3. 在通道的“图元设置”中画出轮廓和各个区域。");
    AddExplanation("4. 在“标尺设置”中标定实际长度。");
    AddExplanation("5. 调整“识别算法”和“跟踪参数”，直到绿框套住动物。");
    AddExplanation("6. 设置“状态阈值”和“测试参数”，然后保存平台。");
}

CChannelDiscriptionDlg::CChannelDiscriptionDlg(const QString& name) : SettingPanel("channelPanel") {
    AddValue(AddGroup("视频通道", "channelGroup"), "通道名称:", name, "nameLabel");
    AddExplanation("请先在“图元设置”中画出这个通道的平台轮廓图，再设置标尺和跟踪参数。它们只对本通道有效。");
    AddExplanation("右击通道名称可删除该通道。");
}

CZoneDiscriptionDlg::CZoneDiscriptionDlg(ZoneAttribute attribute, const QString& name) : SettingPanel("zonePanel") {
    // The attribute is used as an index without a range check, so it must be one that the table
    // covers.
    const auto& role = kZoneRoles[static_cast<int>(attribute)];
    QFormLayout* form = AddGroup("区域", "zoneGroup");
    AddValue(form, "区域名称:", name, "nameLabel");
    AddValue(form, "区域属性:", role.Title, "attributeLabel");
    AddExplanation(role.Explanation);
}

CAnimalFieldDlg::CAnimalFieldDlg(const CAnimalField& field) : SettingPanel("animalFieldPanel") {
    QFormLayout* form = AddGroup("动物属性项", "fieldGroup");
    AddValue(form, "名称:", field.Name, "nameLabel");
    // Any type other than Numeric is shown as text.
    AddValue(form, "类型:", field.Type == FieldType::Numeric ? "数值型" : "文本型", "typeLabel");
    AddValue(form, "单位:", field.Unit, "unitLabel");
    AddValue(form, "备注:", field.Description, "descriptionLabel");
    AddExplanation("在上方的树中右击该属性项可将它删除。");
}

CTimeSegmentDlg::CTimeSegmentDlg(const TimeSegment& segment) : SettingPanel("timeSegmentPanel") {
    QFormLayout* form = AddGroup("时间分段", "segmentGroup");
    AddValue(form, "分段名称:", segment.Name, "nameLabel");
    // The number is shown in seconds as it stands, so a start of 90 reads "90 秒" and is not split
    // into minutes.
    AddValue(form, "开始时间:", QString("%1 秒").arg(segment.Start), "startLabel");
    AddValue(form, "结束时间:", QString("%1 秒").arg(segment.End), "endLabel");
    AddExplanation("时间从每次测试开始时算起。在上方的树中右击该分段可将它删除。");
}
