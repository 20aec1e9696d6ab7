#pragma once

#include <QString>

/// Keeps a second copy of the program off the same data for as long as it lives. The lock is the kernel's, so a crash
/// does not leave it behind. A program that cannot take it must not start: it could not tell whether another copy
/// works on the same data.
class SingleInstance {
public:
    explicit SingleInstance(const QString& programFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    /// Empty when this copy holds the lock; otherwise why it must not start, in Chinese.
    const QString& GetRefusal() const { return Refusal; }

private:
    int Lock = -1;
    QString Refusal;
};
