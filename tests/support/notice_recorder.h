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

    bool Ask(const Notice& question) override {
        Notices.push_back(question);
        if (Answers.empty())
            return true;
        const bool answer = Answers.front();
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
    std::deque<bool> Answers;

private:
    NoticeSink* Previous;
};
