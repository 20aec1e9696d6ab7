#include "app/failure_ending.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include <QStringList>

#include "app/frame/main_frame.h"
#include "app/ravenfold_application.h"
#include "base/notice.h"
#include "controls/dialogs/message_box_sink.h"

namespace {

/// While the run ends, what the steps say goes to standard error, for whoever looks into the failure; the operator
/// reads one message that says it all.
class HeldNotices : public NoticeSink {
public:
    HeldNotices() : Previous(SetNoticeSink(this)) {}
    HeldNotices(const HeldNotices&) = delete;
    HeldNotices& operator=(const HeldNotices&) = delete;
    ~HeldNotices() override { SetNoticeSink(Previous); }

    void Show(const Notice& notice) override { std::fprintf(stderr, "%s\n", qUtf8Printable(notice.Text)); }
    Answer Ask(const Notice&, bool mayCallOff) override { return mayCallOff ? Answer::CalledOff : Answer::No; }

private:
    NoticeSink* Previous;
};

QString NamesOf(const std::vector<EndedTest>& ended, TestEnd end) {
    QStringList names;
    for (const EndedTest& test : ended)
        if (test.End == end)
            names << test.TrialName;
    return names.join("、");
}

QString Describe(Failure failure, const std::vector<EndedTest>& ended, EndingOutcome outcome) {
    QStringList lines{failure == Failure::OutOfMemory ? "内存不足,程序无法继续运行,关闭此消息后将退出。"
                                                      : "程序出错,无法继续运行,关闭此消息后将退出。"};
    if (outcome.FailedAgain && !outcome.AllStored)
        lines << "结束正在进行的测试时再次出错,除下列已保存的测试外,其余测试没有保存。";
    else if (outcome.FailedAgain)
        lines << "结束正在进行的测试时再次出错,重试后所有测试都已结束,没有丢失测试数据。";
    else if (ended.empty())
        lines << "没有正在进行的测试。";
    const std::pair<TestEnd, QString> kinds[] = {{TestEnd::Stored, "已停止并保存的测试:"},
                                                 {TestEnd::NotStored, "未能保存的测试:"},
                                                 {TestEnd::Empty, "没有轨迹数据、未保存的测试:"}};
    for (const auto& [end, heading] : kinds)
        if (const QString names = NamesOf(ended, end); !names.isEmpty())
            lines << heading + names;
    return lines.join('\n');
}

/// Runs one step of the ending; false, after a word on standard error, when it threw.
template <class Step>
bool Attempt(const char* step, const Step& work) {
    try {
        work();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "exception while %s: %s\n", step, error.what());
    } catch (...) {
        std::fprintf(stderr, "exception while %s\n", step);
    }
    return false;
}

}  // namespace

int EndAfterFailure(CRavenfoldApplication& application, CMainFrame* frame) {
    // What throws inside the framework's own code may end in std::terminate; the status is the failure's all the same.
    std::set_terminate([] {
        std::fputs("the run ended inside the ending of a failure\n", stderr);
        std::_Exit(CRavenfoldApplication::kFailureStatus);
    });
    // Each step is taken whatever the one before it threw. The tests come first, while no event is delivered and
    // nothing is drawn: whatever the windows would do could fail again.
    std::vector<EndedTest> ended;
    EndingOutcome outcome{.AllStored = true};
    if (frame) {
        const HeldNotices held;
        if (!Attempt("the tests were ended", [&] { outcome = frame->EndTestsAfterFailure(ended); }))
            outcome = {.FailedAgain = true, .AllStored = false};
    }
    Attempt("the windows were hidden", [&] {
        application.Resume();
        // What they show may be what failed; the message stands alone.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
    });
    const bool told = Attempt("the failure was told", [&] {
        Notify(Describe(application.GetFailure().value_or(Failure::Error), ended, outcome), "程序出错");
    });
    // Without memory for the message, a fixed text, for whoever looks into the failure.
    if (!told)
        std::fputs("the run ended after an exception; see above for what was stored\n", stderr);
    return CRavenfoldApplication::kFailureStatus;
}

void ExitAfterFailure(MessageBoxSink& notices) {
    Attempt("the last notices were read", [&] { notices.WaitUntilRead(); });
    std::fflush(nullptr);
    std::_Exit(CRavenfoldApplication::kFailureStatus);
}
