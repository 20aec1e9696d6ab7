#pragma once

#include <deque>
#include <utility>
#include <vector>

#include <QStringList>

#include "base/notice.h"
#include "support/printers.h"

/// Stands in for the operator while it lives: records notices and questions, and answers the questions.
class NoticeRecorder : public NoticeSink {
public:
    NoticeRecorder() : Previous(SetNoticeSink(this)) {}
    ~NoticeRecorder() override { SetNoticeSink(Previous); }

    void Show(const Notice& notice) override { Notices.push_back(notice); }

    Answer Ask(const Notice& question, bool mayCallOff) override {
        Notices.push_back(question);
        CouldCallOff.push_back(mayCallOff);
        if (Answers.empty())
            return Answer::Yes;
        const Answer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }

    /// The texts of the notices and questions since the last call.
    QStringList Take() {
        QStringList texts;
        for (const Notice& notice : std::exchange(Notices, {}))
            texts << notice.Text;
        return texts;
    }

    std::vector<Notice> Notices;
    /// Answers to the coming questions; once they are used up the answer is Yes.
    std::deque<Answer> Answers;
    /// For each question asked, whether the operator could have called its step off.
    std::vector<bool> CouldCallOff;

private:
    NoticeSink* Previous;
};
