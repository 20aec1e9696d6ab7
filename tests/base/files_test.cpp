/*
 * Tests the folder and file name helpers, the folder ones on real temporary folders.
 */
#include "base/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/printers.h"

TEST(Files, CreatesAFolderWithItsParentsOnce) {
    const QTemporaryDir root;
    const QString path = root.filePath("数据/b/c");
    EXPECT_FALSE(IsDirectoryPath(path));
    EXPECT_TRUE(CreateDirectoryPath(path));
    EXPECT_TRUE(IsDirectoryPath(path));
    // True means that the folder was created by this call, so a folder that already exists gives
    // false.
    EXPECT_FALSE(CreateDirectoryPath(path));
}

TEST(Files, DeletingATreeDoesNotFollowLinks) {
    const QTemporaryDir root;
    CreateDirectoryPath(root.filePath("kept/data"));
    CreateDirectoryPath(root.filePath("user/Video"));
    QFile::link(root.filePath("kept"), root.filePath("user/Video/link"));
    QFile::link(root.filePath("kept"), root.filePath("linked user"));

    EXPECT_TRUE(DeleteFolderTree(root.filePath("user")));
    // The trailing slash makes the system resolve the link to its target, yet only the link may
    // go.
    EXPECT_TRUE(DeleteFolderTree(root.filePath("linked user/")));
    EXPECT_FALSE(DeleteFolderTree(root.filePath("user")));
    EXPECT_TRUE(IsDirectoryPath(root.filePath("kept/data")));
}

TEST(Files, AnyNameBecomesOneUsableFileName) {
    // Long names are cut by their UTF-8 size and never inside a character: 66 characters of 3
    // bytes make 198, and 1 + 49 * 4 makes 197. One more character would make 201 in both cases,
    // which is too long.
    const std::pair<QString, QString> cases[] = {{"旷场 1", "旷场 1"},
                                                 {"../a\\b:c\n", ".._a_b_c_"},
                                                 {"..", "_"},
                                                 {"", "_"},
                                                 {QString(100, u'鼠'), QString(66, u'鼠')},
                                                 {"a" + QString("🐭").repeated(60), "a" + QString("🐭").repeated(49)}};
    for (const auto& [name, safe] : cases) {
        EXPECT_EQ(SafeFileName(name), safe);
        EXPECT_EQ(IsUsableFileName(name), name == safe) << name;
    }
}
