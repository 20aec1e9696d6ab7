/*
 * Tests how paths are classified, refused and read. One table holds a path of each kind, and every
 * row goes through all the functions for files, so that their answers can be compared. A refusal
 * is a text for the operator, and an empty one means that the path is accepted.
 */
#include "base/own_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/printers.h"

namespace {

// A failed ASSERT leaves only this helper; the calling test carries on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(OwnFiles, TellsWhatStandsAtAPathAndReadsOnlySmallRegularFiles) {
    const QTemporaryDir root;
    const QString file = root.filePath("a.ravenfold"), big = root.filePath("big"), folder = root.filePath("dir"),
                  fifo = root.filePath("fifo"), link = root.filePath("link"), broken = root.filePath("broken"),
                  zero = root.filePath("zero");
    Write(file, "[Experiment]\r\nKey=3\r\n");
    Write(big, QByteArray(101, 'x'));
    ASSERT_TRUE(QDir(root.path()).mkdir("dir"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(file, link));
    // The target does not exist. The path must still count as a link, which shows that the link
    // itself is examined and not what it leads to.
    ASSERT_TRUE(QFile::link(root.filePath("gone"), broken));
    // Reading through this link would never reach an end.
    ASSERT_TRUE(QFile::link("/dev/zero", zero));

    struct Case {
        QString Path;
        PathKind Kind;
        bool Usable;     ///< As a file of at most 100 bytes.
        QString Reason;  ///< A part of the refusal.
        bool Chosen;     ///< As a file that the operator chose, which may be reached through a link.
    };
    // A missing path is not refused, but it cannot be read either, so its reason is checked only
    // on the failed read. Links are where the two refusals part: as the program's own file every
    // link is refused, while as a chosen file a link passes unless it leads to something like a
    // device.
    const Case cases[] = {
        {root.filePath("missing"), PathKind::Nothing, true, "不存在", true},
        {file, PathKind::File, true, {}, true},
        {big, PathKind::File, false, "101字节", true},
        {folder, PathKind::Folder, false, "文件夹", false},
        {fifo, PathKind::Other, false, "不是普通文件", false},
        {"/dev/zero", PathKind::Other, false, "不是普通文件", false},
        {link, PathKind::Link, false, "符号链接", true},
        {broken, PathKind::Link, false, "符号链接", true},
        {zero, PathKind::Link, false, "符号链接", false},
    };
    for (const auto& [path, kind, usable, reason, chosen] : cases) {
        const QString chosenRefusal = ChosenFileRefusal(path);
        EXPECT_EQ(chosenRefusal.isEmpty(), chosen) << path;
        if (!chosen) {
            EXPECT_TRUE(chosenRefusal.contains(path)) << chosenRefusal;
        }
        EXPECT_EQ(KindAt(path), kind) << path;
        const QString refusal = OwnFileRefusal(path, 100);
        EXPECT_EQ(refusal.isEmpty(), usable) << path;
        if (!usable) {
            EXPECT_TRUE(refusal.contains(reason)) << refusal;
            EXPECT_TRUE(refusal.contains(path)) << refusal;
        }
        QString why;
        const auto bytes = ReadOwnFile(path, 100, &why);
        // Bytes come back only for a regular file within the limit; in every other row the reader
        // must explain itself and name the path.
        EXPECT_EQ(bytes.has_value(), kind == PathKind::File && usable) << path;
        if (!bytes) {
            EXPECT_TRUE(why.contains(reason)) << why;
            EXPECT_TRUE(why.contains(path)) << why;
        }
    }
    EXPECT_EQ(ReadOwnFile(file, 100), QByteArray("[Experiment]\r\nKey=3\r\n"));
    // The limit is inclusive: 101 bytes pass a limit of 101.
    EXPECT_EQ(ReadOwnFile(big, 101)->size(), 101);
}

TEST(OwnFiles, RefusesOnlyFoldersThatAreNotRealOnes) {
    const QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir("user"));
    Write(root.filePath("file"), "x");
    ASSERT_TRUE(QFile::link(root.filePath("user"), root.filePath("link")));
    EXPECT_TRUE(OwnFolderRefusal(root.filePath("user")).isEmpty());
    // A folder that does not exist yet is accepted, whereas a link is refused even when it leads
    // to a real folder.
    EXPECT_TRUE(OwnFolderRefusal(root.filePath("nothing")).isEmpty());
    EXPECT_TRUE(OwnFolderRefusal(root.filePath("link")).contains("符号链接"));
    EXPECT_TRUE(OwnFolderRefusal(root.filePath("file")).contains("不是文件夹"));
}
