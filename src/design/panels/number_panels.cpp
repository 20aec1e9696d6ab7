/*
 * Builds the panels on which numbers are typed. Each constructor reads its starting values once,
 * puts them into SettingEdit fields and forwards their ValueChanged as a signal of the panel.
 * Nothing is written to the platform here, so the receiver of the signal has to store the number.
 */
#include "design/panels/number_panels.h"

#include "design/dialogs/form_parts.h"
#include "design/panels/setting_edit.h"

namespace {

constexpr NumberRange kSpeedRange{.Least = 0, .Most = 99999, .TruncatesFractions = true};
constexpr NumberRange kPercentRange{0, 100};
// The least length is 1, since distances are converted by the ruler and a length of 0 would give
// no scale.
constexpr NumberRange kRulerRange{1, 99999};

// Shared by the state thresholds and the ruler, both of which affect results already calculated.
constexpr char kRefreshHint[] = "修改后，已完成的测试要在“数据管理”页刷新，才会按新的数值计算。";

}  // namespace

CStatesThreshDlg::CStatesThreshDlg(const CPlatform& platform) : SettingPanel("stateThresholdsPanel") {
    auto* speed = new SettingEdit(static_cast<int>(platform.MobilityThreshold), kSpeedRange, "speedEdit");
    // The rate is a fraction and the field a percentage. Rounding matters, as 0.29 * 100 can fall
    // just below 29 and a plain cast would show 28. The signal carries the percentage, not the
    // fraction.
    auto* overlap = new SettingEdit(qRound(platform.OverlappingAreaRate * 100), kPercentRange, "overlapEdit");
    QFormLayout* form = AddGroup("状态阈值", "thresholdsGroup");
    form->addRow("静止时速度<=", WithUnit(speed, "mm/s"));
    form->addRow("面积阈值", WithUnit(overlap, "%"));
    AddExplanation("动物的速度不超过设定值时记为静止，画面中它的旁边会显示“静止”。");
    AddExplanation("动物的身体进入某个区域的比例达到面积阈值，才记为进入该区域。");
    AddExplanation(kRefreshHint);

    connect(speed, &SettingEdit::ValueChanged, this, &CStatesThreshDlg::WM_MOBILITY_THRESHOLD_CHANGED);
    connect(overlap, &SettingEdit::ValueChanged, this, &CStatesThreshDlg::WM_OVERLAP_RATE_CHANGED);
}

CTestParamDlg::CTestParamDlg(const CPlatform& platform) : SettingPanel("testParametersPanel") {
    QFormLayout* form = AddGroup("测试参数", "parametersGroup");
    // Capturing by reference is fine for this helper, which runs only inside the constructor. The
    // handler connected in it runs later, so it holds its own copy of the parameter, which tells
    // the receiver which of the two times changed.
    const auto add = [&](const QString& caption, TestParameter parameter, int value, const QString& name) {
        auto* edit = new SettingEdit(value, kSecondsRange, name);
        form->addRow(caption, WithUnit(edit, "秒"));
        connect(edit, &SettingEdit::ValueChanged, this,
                [this, parameter](int seconds) { emit WM_TEST_PARAMETER_CHANGED(parameter, seconds); });
    };
    add("延时开始", TestParameter::StartDelay, platform.StartDelay, "startDelayEdit");
    add("延时结束", TestParameter::EndDelay, platform.EndDelay, "endDelayEdit");
    AddExplanation("延时开始：发出开始命令后，等待这段时间再开始记录，以便放入动物并离开画面。");
    AddExplanation("延时结束：一次测试的时长。开始记录后经过这段时间，测试自动结束。");
}

CRulerSettingDlg::CRulerSettingDlg(int millimetres) : SettingPanel("rulerPanel") {
    auto* length = new SettingEdit(millimetres, kRulerRange, "lengthEdit");
    AddGroup("标尺设置", "rulerGroup")->addRow("标尺实际长度", WithUnit(length, "mm"));
    AddExplanation("在画面中拖动标尺及其两端，使它与一段已知长度（如实验箱的底边）对齐，再输入这段长度。");
    AddExplanation("本通道所有的路程和速度都按这把标尺换算。标尺越长，换算越准确。");
    AddExplanation(kRefreshHint);

    connect(length, &SettingEdit::ValueChanged, this, &CRulerSettingDlg::WM_RULER_CHANGED);
}

CEventOptionDiscriptionDlg::CEventOptionDiscriptionDlg(const CEventOption& trigger) : SettingPanel("triggerPanel") {
    auto* seconds = new SettingEdit(trigger.ContinuesTimeThresh, kSecondsRange, "secondsEdit");
    QFormLayout* form = AddGroup("事件属性", "eventGroup");
    AddValue(form, "事件名称:", trigger.EventName, "nameLabel");
    AddValue(form, "关联区域:", trigger.RelativeZone, "zoneLabel");
    form->addRow("首次进入关联区域并持续停留", WithUnit(seconds, "秒"));
    // The action is a fixed text, not a property read from the trigger.
    AddValue(AddGroup("触发动作", "actionGroup"), "动作:", "停止分析录像", "actionLabel");
    AddExplanation("在上方的树中右击该事件可将它删除。");

    connect(seconds, &SettingEdit::ValueChanged, this, &CEventOptionDiscriptionDlg::WM_TRIGGER_SECONDS_CHANGED);
}
