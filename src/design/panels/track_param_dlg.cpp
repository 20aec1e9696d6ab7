/*
 * Builds the panel from the platform's stored values and turns the operator's input into signals,
 * without writing to the platform itself. The two radio pairs report a switch at once, while the
 * four size fields wait for the button, which runs SendSize and through it Limits::Check on both
 * ranges.
 */
#include "design/panels/track_param_dlg.h"

#include "base/notice.h"
#include "controls/buttons/shade_button.h"
#include "controls/look/page_parts.h"
#include "design/dialogs/form_parts.h"

namespace {

constexpr NumberRange kPixelRange{0, 9999};

}  // namespace

CTrackParamDlg::CTrackParamDlg(const CPlatform& platform)
    : SettingPanel("detectionPanel"),
      Width{new NumberEdit(platform.MouseWidthMin, kPixelRange, "minWidthEdit"),
            new NumberEdit(platform.MouseWidthMax, kPixelRange, "maxWidthEdit")},
      Height{new NumberEdit(platform.MouseHeightMin, kPixelRange, "minHeightEdit"),
             new NumberEdit(platform.MouseHeightMax, kPixelRange, "maxHeightEdit")} {
    // Any value other than NonUniform checks the uniform button, so one of the pair starts
    // checked.
    const bool isUneven = platform.Arithmetic == BQ_TARGET_COLOR::NonUniform;
    QRadioButton* uneven = MakeRadioButton("背景亮度不均匀", isUneven, "nonUniformRadio");
    AddGroup("识别方法", "methodGroup")
        ->addRow(MakeRow({MakeRadioButton("背景亮度均匀", !isUneven, "uniformRadio"), uneven}));

    const bool isThreePoint = platform.TrackPosition == BQ_DETECT_POSITION::ThreePoint;
    QRadioButton* threePoint = MakeRadioButton("三点跟踪", isThreePoint, "threePointRadio");
    AddGroup("跟踪位置", "positionGroup")
        ->addRow(MakeRow({MakeRadioButton("重心", !isThreePoint, "centreRadio"), threePoint}));

    auto* apply = new CShadeButton("设置", "applySizeButton");
    QFormLayout* size = AddGroup("动物大小", "sizeGroup");
    size->addRow("宽度范围", MakeRow({Width.Least, MakeLabel("至", "widthToLabel"), Width.Most}));
    size->addRow("宽度范围", MakeRow({Height.Least, MakeLabel("至", "heightToLabel"), Height.Most, apply}));

    AddExplanation("第一行是动物外框的宽度，第二行是它的高度，单位为像素，点击“设置”后生效。");
    AddExplanation(
        "背景亮度不均匀时，须在各通道的“跟踪参数”中采集背景。三点跟踪还会识别头部和尾根。测试进行时不能修改。");

    // A radio button toggles both when it is checked and when it is cleared, so listening to one
    // of the pair reports each switch once. The initial states are set before this connection and
    // emit nothing.
    connect(uneven, &QRadioButton::toggled, this, [this](bool checked) {
        emit WM_TARGET_COLOR_CHANGED(checked ? BQ_TARGET_COLOR::NonUniform : BQ_TARGET_COLOR::Uniform);
    });
    connect(threePoint, &QRadioButton::toggled, this, [this](bool checked) {
        emit WM_DETECT_POSITION_CHANGED(checked ? BQ_DETECT_POSITION::ThreePoint : BQ_DETECT_POSITION::CentreOfGravity);
    });
    connect(apply, &QPushButton::clicked, this, &CTrackParamDlg::SendSize);
}

bool CTrackParamDlg::Limits::Check() const {
    if (!Least->CheckValue() || !Most->CheckValue())
        return false;
    // Equal limits pass: 50 to 50 is a range, 60 to 50 brings the notice.
    if (Least->GetValue() <= Most->GetValue())
        return true;
    Notify("范围的下限不能大于上限", "动物大小");
    return false;
}

// The size goes out as a whole or not at all. Height is checked only once Width has passed, and
// the dereferences below rely on both checks.
void CTrackParamDlg::SendSize() {
    if (Width.Check() && Height.Check())
        emit WM_MOUSE_SIZE_CHANGED(*Width.Least->GetValue(), *Width.Most->GetValue(), *Height.Least->GetValue(),
                                   *Height.Most->GetValue());
}
