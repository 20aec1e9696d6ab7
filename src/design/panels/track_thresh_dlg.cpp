/*
 * Shows one channel's two grey thresholds as sliders, and passes their moves and the two button
 * clicks on as signals. The platform's method and tracking position decide which button is
 * enabled, at construction and whenever the setters are called later.
 */
#include "design/panels/track_thresh_dlg.h"

#include <QSlider>

#include "controls/buttons/shade_button.h"
#include "controls/look/page_parts.h"
#include "design/dialogs/form_parts.h"

namespace {

constexpr int kWhite = 255;

}  // namespace

CTrackThreshDlg::CTrackThreshDlg(const CPlatform& platform, const CPlatformChannel& channel)
    : SettingPanel("thresholdsPanel"),
      CaptureButton(new CShadeButton("背景采集", "captureButton")),
      SwapButton(new CShadeButton("手动切换老鼠头尾", "swapButton")) {
    QFormLayout* form = AddGroup("跟踪参数", "greyGroup");
    form->addRow("灰度上限", MakeSlider(Threshold::High, channel.HighThreshold, "high"));
    form->addRow("灰度下限", MakeSlider(Threshold::Low, channel.LowThreshold, "low"));
    form->addRow(MakeRow({CaptureButton, SwapButton}));
    AddExplanation("背景亮度均匀时，灰度在上下限之间的部分被当作动物：深色动物可试0至60，白色动物可试130至255。");
    AddExplanation(
        "背景亮度不均匀时，请在箱内没有动物时点击“背景采集”。此时上下限针对画面与背景的灰度差，可试40至255。");
    AddExplanation("绿框套住动物即识别成功。三点跟踪时红点应在头部，否则请切换头尾。");
    SetBackgroundMode(platform.Arithmetic);
    SetTrackPosition(platform.TrackPosition);

    connect(CaptureButton, &QPushButton::clicked, this, &CTrackThreshDlg::WM_CAPTURE_BACKGROUND);
    connect(SwapButton, &QPushButton::clicked, this, &CTrackThreshDlg::WM_SWAP_HEAD_TAIL);
}

// The range must come before the value: a new QSlider ends at 99 and would cut a threshold of 130
// down to that. The connection comes last, so filling in the stored value emits no change.
QLayout* CTrackThreshDlg::MakeSlider(Threshold which, int grey, const QString& name) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name + "Slider");
    slider->setRange(0, kWhite);
    slider->setValue(grey);
    QLabel* value = MakeLabel(QString::number(grey), name + "Label");
    // Room for four digits, one more than 255 needs, keeps the slider's length steady as the
    // number grows from 9 to 10 or 100.
    value->setFixedWidth(value->fontMetrics().horizontalAdvance("0000"));
    connect(slider, &QSlider::valueChanged, this, [this, which, value](int position) {
        value->setNum(position);
        emit WM_BINARY_THRESHOLD_CHANGED(which, position);
    });

    auto* row = new QHBoxLayout;
    row->addWidget(slider);
    row->addWidget(value);
    return row;
}
