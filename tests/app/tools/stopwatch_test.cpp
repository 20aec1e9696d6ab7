/*
 * Tests the stopwatch on a clock that the test moves by hand, so the expected times do not depend
 * on how fast the test runs.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/tools/second_watch_dlg.h"
#include "support/widget_driver.h"

using namespace std::chrono_literals;

namespace {

TEST(Stopwatch, CountsTheClocksTimeWhileItRunsHoweverFewTheTicks) {
    CSecondWatchDlg::Clock::time_point now(5h);
    CSecondWatchDlg watch([&] { return now; });
    ShowWindow(watch);
    const auto& face = Find<QLabel>(watch, "clockFace");
    auto& startStop = Find<QPushButton>(watch, "startStopKey");

    Click(startStop);
    EXPECT_EQ(startStop.text(), "停止");
    now += 61s + 170ms;
    // The face shows steps of 50 ms, rounded down: 61.170 s appears as 01.150.
    EXPECT_TRUE(QTest::qWaitFor([&] { return face.text() == "00:01:01.150"; })) << face.text();
    Click(watch, "clearKey");
    Click(startStop);
    EXPECT_EQ(startStop.text(), "开始");
    EXPECT_EQ(face.text(), "00:01:01.150") << "clearing is off while it runs";

    now += 10min;
    Click(startStop);
    now += 100h + 30ms;
    Click(startStop);
    // 61.170 s and 100 h 0.030 s make exactly .200. Had the first stop dropped the hidden 20 ms,
    // the sum would be .180 and show as .150.
    EXPECT_EQ(face.text(), "100:01:01.200") << "the pause is left out, and the 20 ms not shown are kept";

    Click(watch, "clearKey");
    EXPECT_EQ(face.text(), "00:00:00.00");
    Click(startStop);
    now += 50ms;
    Click(startStop);
    EXPECT_EQ(face.text(), "00:00:00.050");
}

}  // namespace
