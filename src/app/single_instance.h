#pragma once

#include <QFile>

/// Keeps a second copy of the program off the same data for as long as it lives. The lock is the kernel's, so a crash
/// does not leave it behind.
class SingleInstance {
public:
    explicit SingleInstance(const QString& programFolder);

    bool IsAnotherRunning() const { return AnotherRunning; }

private:
    QFile Lock;
    bool AnotherRunning = false;
};
