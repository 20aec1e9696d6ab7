/*
 * Builds the operator's text on lost camera frames in one walk over the running channels, turning
 * source-clock times into each test's own seconds.
 */
#include "acquisition/engine/frame_hole.h"

namespace {

QString Seconds(double seconds) {
    return QString::number(seconds, 'f', 2);
}

}  // namespace

QString DescribeFrameHole(const CTestRunMap& running, double from, double to) {
    QString tests;
    for (const int channel : running.ListChannels()) {
        const CTrackRecord& trial = *running.FindTrack(channel);
        // For a start at 10, a hole from 12.5 to 14 reads 2.50 to 4.00; a start exactly at `from`
        // is left out.
        if (running.FindAnalysis(channel)->Started && trial.StartTime < from)
            tests += QString("\n%1(%2):测试第 %3 秒至第 %4 秒之间")
                         .arg(trial.GetChannelName(), trial.TrackName, Seconds(from - trial.StartTime),
                              Seconds(to - trial.StartTime));
    }
    if (tests.isEmpty())
        return {};
    // One call fills both markers in a single pass, so a "%1" inside a trial's name stays as it
    // is.
    return QString(
               "有 %1 秒的摄像机画面缺失,以下测试在这段时间没有轨迹点:%2\n"
               "缺口前后的两个轨迹点直接相连,对各项指标的影响见使用说明\"采集分析\"一节。")
        .arg(Seconds(to - from), tests);
}
