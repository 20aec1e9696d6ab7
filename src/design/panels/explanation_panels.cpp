/*
 * Fills panels with fixed help texts and nothing else: no input, no signals, no state. Each
 * constructor hands its object name to SettingPanel and adds paragraphs, which appear in the order
 * of the calls.
 */
#include "design/panels/explanation_panels.h"

CPlatformDiscriptionDlg::CPlatformDiscriptionDlg() : SettingPanel("noPlatformPanel") {
    AddExplanation("实验平台是一套实验装置的全部设置：视频源、识别方法、各通道的区域和标尺，以及测试参数。");
    AddExplanation("请点击左上方的“新建平台”按钮开始设计，或点击“加载平台”按钮使用已保存的平台。");
    AddExplanation("平台保存后可供以后的实验重复使用。");
}

CChannelUsageDlg::CChannelUsageDlg() : SettingPanel("channelUsagePanel") {
    AddExplanation("一个通道对应画面中的一个实验箱，跟踪其中的一只动物。画面中有几个实验箱，就添加几个通道。");
    AddExplanation("右击“视频通道”可添加通道，右击某个通道可将它删除。");
    AddExplanation("每个通道都要有平台轮廓图，且各通道中区域的名称和类型必须一致，结果才能列在同一张表中。");
}

CZoneInfoDlg::CZoneInfoDlg() : SettingPanel("shapeToolsPanel") {
    // The steps follow the order of work: the outline is drawn before other zones.
    AddExplanation("请用视频上方的工具在画面中绘制区域。第一个区域必须是平台轮廓图。");
    AddExplanation("矩形、圆/椭圆：选好颜色后，按住左键拖动。");
    AddExplanation("多边形：用左键依次单击各顶点，在最后一个顶点处单击右键。");
    AddExplanation("修改：在上方的树中选中区域，即可在画面中拖动它，或拖动控制点改变大小。");
    // The text names the grids and the conditions for splitting, so it has to change along with
    // them.
    AddExplanation("分割：还没有一般区域和优先区域时，矩形轮廓可均分为4、9、16或25格，圆形轮廓可均分为4个象限。");
}

CAnimalFieldDiscriptionDlg::CAnimalFieldDiscriptionDlg() : SettingPanel("animalFieldsPanel") {
    AddExplanation("动物属性是为每只动物记录的信息，如体重、性别、给药剂量，它们会与各项指标一同列在结果中。");
    AddExplanation("右击“动物属性”可添加属性项。各组的取值在“实验设计”页填写，单只动物的取值在“采集分析”页修改。");
}

// The texts speak of one trigger for all channels, tied to a zone that must be drawn first.
CEventAndOptionDlg::CEventAndOptionDlg() : SettingPanel("triggerUsagePanel") {
    AddExplanation("触发器可以提前结束测试：动物进入关联区域并停留够设定的时间后，该通道的测试自动停止。");
    AddExplanation("例如在水迷宫实验中，动物在站台上停留3秒即结束测试。");
    AddExplanation("请先画好区域，再右击“触发选项”添加。每个平台只有一个触发器，对所有通道有效。");
}

CTimeSegmentDiscriptionDlg::CTimeSegmentDiscriptionDlg() : SettingPanel("timeSegmentsPanel") {
    AddExplanation("时间分段把一次测试分成几段，分别计算各项指标，用来观察行为随时间的变化。");
    AddExplanation("右击“数据分析”可添加分段，“数据管理”页会为每个分段各列一行。测试完成后也可以添加。");
    AddExplanation("时间分段不随平台保存，再次打开实验时需要重新添加。");
}
