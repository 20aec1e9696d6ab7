/*
 * Makes the eight picture buttons, puts them into one row, and shows by coloured or grey icons
 * which of the play and test buttons suit the present state.
 */
#include "acquisition/page/play_toolbar.h"

#include "controls/look/page_parts.h"

namespace {

// Changes the icon alone: a greyed button is not disabled here and can still send its click.
void ShowPicture(QToolButton* button, Picture picture, bool active) {
    button->setIcon(active ? SharedBitmaps(picture) : GreyedIcon(SharedBitmaps(picture)));
}

}  // namespace

// Row must stay declared after the buttons: members are initialised in the order of their
// declaration, and the row is made from the pointers.
PlayToolbar::PlayToolbar()
    : Play(MakePictureButton(Picture::Play, "开始播放", "playButton")),
      Stop(MakePictureButton(Picture::Stop, "结束播放", "stopButton")),
      StartTest(MakePictureButton(Picture::StartTest, "开始分析", "startTestButton")),
      StopTest(MakePictureButton(Picture::StopTest, "结束分析", "stopTestButton")),
      Zones(MakePictureButton(Picture::Zones, "显示/隐藏平台", "zonesButton")),
      Resample(MakePictureButton(Picture::ResampleBackground, "背景重采样", "resampleButton")),
      Swap(MakePictureButton(Picture::SwapHeadTail, "手动切换老鼠头尾", "swapButton")),
      Copy(MakePictureButton(Picture::CopyTrack, "复制轨迹", "copyButton")),
      Row(MakeToolRow({Play, Stop, nullptr, StartTest, StopTest, Zones, Resample, Swap, Copy}, "playToolbar")) {
    ShowPlaying(false);
}

// Play is the opposite of the other three. The remaining four buttons keep their pictures in both
// states.
void PlayToolbar::ShowPlaying(bool playing) const {
    ShowPicture(Play, Picture::Play, !playing);
    ShowPicture(Stop, Picture::Stop, playing);
    ShowPicture(StartTest, Picture::StartTest, playing);
    ShowPicture(StopTest, Picture::StopTest, playing);
}
