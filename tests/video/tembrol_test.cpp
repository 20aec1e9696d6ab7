/*
 * Plays short clips through the video reader, whole, cut off and unplayable. The fixture writes a
 * drawn clip, hands out its bytes, and stores them under other names after a test has altered
 * them. Capture has to be started before frames can be grabbed, and when it fails the reader holds
 * a refusal that names the file and the reason.
 */
#include "video/tembrol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/ordinary_user.h"
#include "support/printers.h"
#include "support/scene.h"

namespace {

constexpr int kFrames = 30;

struct Tembrol : testing::Test {
    /// A clip whose animal crosses the picture from left to right.
    QByteArray Clip(double rate) {
        // The walk ends after 0.5 s, so at the usual rates the last frame shows the animal far
        // from where it started.
        const Scene scene{.Animals = {{WalkingThrough({{0, {40, 60}}, {0.5, {120, 60}}})}}, .Size = {160, 120}};
        QFile file(Folder.filePath("clip.avi"));
        // Each call overwrites the same clip.avi; the caller keeps the bytes, not the file.
        EXPECT_TRUE(scene.WriteAvi(file.fileName(), kFrames, rate) && file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(Folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    int PlayToEnd(CTembrol& reader) {
        // Counts the frames that are left, not those already grabbed. The last one stays in the
        // fixture's frame.
        int count = 0;
        while (reader.GrabFrame(Frame))
            ++count;
        return count;
    }

    QTemporaryDir Folder;
    cv::Mat Frame;
};

TEST_F(Tembrol, PlaysEveryFrameOfAnOddlyNamedFileAndRewinds) {
    // A name with %d in it could be taken for a pattern of numbered pictures; it has to be opened
    // as it stands.
    CTembrol reader(Write("旷场 100%d_%03d.avi", Clip(29.97)));
    EXPECT_FALSE(reader.GrabFrame(Frame));
    ASSERT_TRUE(reader.StratCapture());
    EXPECT_EQ(cv::Size(reader.GetVideoWidth(), reader.GetVideoHeight()), cv::Size(160, 120));
    // The rate is given as a whole number, 29.97 rounded to 30.
    EXPECT_EQ(reader.GetFrameRate(), 30);

    // The second round shows that rewinding leads back to the very first frame.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(reader.GrabFrame(Frame));
        EXPECT_LT(Frame.at<cv::Vec3b>(60, 40)[0], 90);
        EXPECT_EQ(PlayToEnd(reader), kFrames - 1);
        // Relies on the failed grab at the end leaving the last picture in place: the floor is
        // light again where the animal stood.
        EXPECT_GT(Frame.at<cv::Vec3b>(60, 30)[0], 90);
        EXPECT_TRUE(reader.reStartCapture());
    }
}

TEST_F(Tembrol, PlaysWhatACutOffFileHolds) {
    const QByteArray clip = Clip(25);
    // Without its last quarter the file still has a header and its earlier frames. The count is
    // only bounded, as it depends on how large the coded frames are.
    CTembrol reader(Write("cut.avi", clip.left(clip.size() * 3 / 4)));
    ASSERT_TRUE(reader.StratCapture());
    const int count = PlayToEnd(reader);
    EXPECT_GT(count, 5);
    EXPECT_LT(count, kFrames);
}

TEST_F(Tembrol, RefusesWhatItCannotPlay) {
    const QByteArray clip = Clip(25);
    QByteArray rateless = clip;
    // The header gives the rate twice, as the time per frame in avih and as the rate in the stream
    // header. Both are zeroed, so neither can stand in for the other.
    rateless.replace(clip.indexOf("avih") + 8, 4, QByteArray(4, 0));
    rateless.replace(clip.indexOf("vids") + 24, 4, QByteArray(4, 0));
    const std::pair<QString, const char*> cases[] = {
        {Folder.filePath("missing.avi"), "不存在"},
        {Folder.path(), "是一个文件夹"},
        {Write("empty.avi", {}), "不是AVI视频文件"},
        {Write("notes.txt", QByteArray(5000, 'x')), "不是AVI视频文件"},
        {Write("header.avi", clip.left(clip.indexOf("movi"))), "无法解码视频文件"},
        {Write("rateless.avi", rateless), "没有写明帧率"},
        {Write("slow.avi", Clip(0.25)), "的帧率不在每秒1至1000帧之间"}};
    for (const auto& [path, refusal] : cases) {
        CTembrol reader(path);
        EXPECT_FALSE(reader.StratCapture()) << path;
        EXPECT_FALSE(reader.GrabFrame(Frame)) << path;
        EXPECT_TRUE(reader.GetRefusal().contains(QDir::toNativeSeparators(path))) << reader.GetRefusal();
        EXPECT_TRUE(reader.GetRefusal().contains(refusal)) << reader.GetRefusal();
    }

    // A file that the program may not read says so, and not that it is missing or no video.
    const QString locked = Write("locked.avi", clip);
    ASSERT_TRUE(QFile::setPermissions(locked, {}));
    // File permissions do not hold back an administrator on Unix, so the reader has to run as an
    // ordinary user for the refusal to appear.
    const QString refusal = AsOrdinaryUser(Folder.path(), [&] {
        CTembrol reader(locked);
        return reader.StratCapture() ? QString("opened") : reader.GetRefusal();
    });
    EXPECT_EQ(refusal, QString("文件%1没有读取权限,本程序无法读取它;请恢复本程序对它的读取权限")
                           .arg(QDir::toNativeSeparators(locked)));
}

}  // namespace
