/*
 * Runs the work in a forked child and carries the text it returns back to the parent through a
 * pipe, as UTF-8. Only the child gives up root, so the calling process keeps its rights.
 */
#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

/// What the work returns when run by a user who, unlike root, is held to the permissions of the folder's files, which
/// are then that user's.
inline QString AsOrdinaryUser(const QString& folder, const std::function<QString()>& work) {
    constexpr uid_t kNobody = 65534;
    const bool root = geteuid() == 0;
    if (root) {
        EXPECT_EQ(lchown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
        for (QDirIterator entry(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                QDirIterator::Subdirectories);
             entry.hasNext();)
            EXPECT_EQ(lchown(QFile::encodeName(entry.next()).constData(), kNobody, kNobody), 0);
    }
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // The group goes first, since setgid would be refused once setuid has given up root.
        if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(1);
        const QByteArray text = work().toUtf8();
        // Leaves without running the exit handlers and static destructors that the child inherited
        // from the parent.
        _exit(write(channel[1], text.constData(), text.size()) == text.size() ? 0 : 1);
    }
    // While the parent held this end open, the read below would never meet the end of the data.
    close(channel[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t count; (count = read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, count);
    close(channel[0]);
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
    return QString::fromUtf8(text);
}
