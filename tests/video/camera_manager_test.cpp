/*
 * Checks when CCameraManager opens, keeps, reads and gives up a camera, with a ScriptedCamera in
 * place of real hardware. The fixture gives the device to the manager but keeps a plain pointer to
 * it, through which tests break or silence it and see what reached it.
 */
#include "video/camera_manager.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include "support/scripted_camera.h"

namespace {

using namespace std::chrono_literals;

struct CameraManager : testing::Test {
    // Runs after Manager is built, so Open(1) can succeed only if the manager asks for the names
    // later: the device starts with one.
    CameraManager() {
        Camera->Names = {"一", "二"};
        Camera->Frame = cv::Mat(48, 64, CV_8UC3, cv::Scalar(10, 20, 30));
    }

    // Owned by Manager from the next member on, so it must be declared first and is valid as long
    // as Manager lives.
    ScriptedCamera* Camera = new ScriptedCamera;
    CCameraManager Manager{64, 48, std::unique_ptr<CameraDevice>(Camera)};
    cv::Mat Frame;
};

TEST_F(CameraManager, OpensAKnownCameraOnceAndKeepsTheDeviceWhenMarkedClosed) {
    // ScriptedCamera accepts any index, so these refusals must come from the manager.
    EXPECT_FALSE(Manager.Open(2));
    EXPECT_FALSE(Manager.Open(-1));
    EXPECT_FALSE(Manager.GrabFrame(Frame));
    ASSERT_TRUE(Manager.Open(1));
    EXPECT_FALSE(Manager.Open(1));
    EXPECT_TRUE(Manager.IsOpened());

    Manager.MarkClosed();
    EXPECT_FALSE(Manager.GrabFrame(Frame));
    EXPECT_TRUE(Manager.Open(1));
    // The refused indices, the repeated Open and the one after MarkClosed did not reach the
    // device.
    EXPECT_EQ(Camera->OpenCount, 1);

    EXPECT_TRUE(Manager.Open(0));
    EXPECT_EQ(Camera->OpenIndex, 0);
}

TEST_F(CameraManager, StartsTheFormerCameraAnewAfterAnotherFailedToOpen) {
    ASSERT_TRUE(Manager.Open(0));
    Camera->Broken = true;
    EXPECT_FALSE(Manager.Open(1));
    EXPECT_FALSE(Manager.IsOpened());
    Camera->Broken = false;
    // The failed attempt left the device at index -1, so a manager that merely took camera 0 up
    // again would get no frame.
    EXPECT_TRUE(Manager.Open(0));
    EXPECT_TRUE(Manager.GrabFrame(Frame));
}

TEST_F(CameraManager, HandsOutPrivateCopiesOfTheNewestFrameInItsOwnSize) {
    const cv::Mat first = std::exchange(Camera->Frame, {});
    ASSERT_TRUE(Manager.Open(0));
    EXPECT_FALSE(Manager.GrabFrame(Frame));
    EXPECT_TRUE(Manager.IsOpened());

    Camera->Frame = first;
    ASSERT_TRUE(Manager.GrabFrame(Frame));
    // Fills the pixels in place; if they were shared with the camera, the next grab would show
    // 255.
    Frame = cv::Scalar::all(255);
    ASSERT_TRUE(Manager.GrabFrame(Frame));
    EXPECT_EQ(Frame.at<cv::Vec3b>(47, 63), cv::Vec3b(10, 20, 30));

    // One size is smaller and one larger with another shape. The grey level equals the width, so
    // the last pixel must read 32, then 128, which a border would spoil.
    for (const cv::Size size : {cv::Size(32, 24), cv::Size(128, 72)}) {
        Camera->Frame = cv::Mat(size, CV_8UC3, cv::Scalar::all(size.width));
        ASSERT_TRUE(Manager.GrabFrame(Frame));
        ASSERT_EQ(Frame.size(), cv::Size(64, 48));
        EXPECT_EQ(Frame.at<cv::Vec3b>(47, 63)[0], size.width);
    }
}

TEST_F(CameraManager, ClosesACameraThatFailsOrFallsSilentAndOpensItAgain) {
    for (const bool fails : {true, false}) {
        ASSERT_TRUE(Manager.Open(0));
        // One millisecond below the 2 s that count as silence in the second pass.
        Camera->Silence = 1999ms;
        EXPECT_TRUE(Manager.IsOpened());

        Camera->Broken = fails;
        Camera->Silence = fails ? 0s : 2s;
        EXPECT_FALSE(Manager.IsOpened());
        EXPECT_EQ(Camera->OpenIndex, -1);

        Camera->Broken = false;
        Camera->Silence = 0s;
        // A recovered device stays closed until Open is called, hence two opens for the two
        // passes.
        EXPECT_FALSE(Manager.GrabFrame(Frame));
    }
    EXPECT_EQ(Camera->OpenCount, 2);
}

}  // namespace
