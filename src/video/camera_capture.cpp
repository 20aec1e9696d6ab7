#include "video/camera_capture.h"

#include <atomic>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include <opencv2/videoio.hpp>

#include "base/thread_failure.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kDeviceNodes = 64;
/// How often a reader that gets no frames looks whether it should stop.
constexpr std::chrono::nanoseconds kPollPeriod = 50ms;
/// How long closing waits for the reader to let go of the device.
constexpr auto kCloseWait = 300ms;

struct CameraNode {
    std::string Path;
    QString Name;
};

/// The nodes that deliver pictures. Most webcams have a second one, for metadata.
std::vector<CameraNode> FindCameras() {
    std::vector<CameraNode> cameras;
    for (int number = 0; number < kDeviceNodes; ++number) {
        const std::string path = "/dev/video" + std::to_string(number);
        const int descriptor = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        v4l2_capability device{};
        const bool answered = ioctl(descriptor, VIDIOC_QUERYCAP, &device) == 0;
        close(descriptor);
        const auto abilities = device.capabilities & V4L2_CAP_DEVICE_CAPS ? device.device_caps : device.capabilities;
        if (answered && abilities & V4L2_CAP_VIDEO_CAPTURE) {
            const auto* name = reinterpret_cast<const char*>(device.card);
            cameras.push_back({path, QString::fromUtf8(name, qstrnlen(name, sizeof device.card))});
        }
    }
    return cameras;
}

}  // namespace

struct CCameraCapture::Stream {
    explicit Stream(std::shared_ptr<FrameQueue> frames) : Frames(std::move(frames)) {}

    /// Runs on the reader thread until it is told to stop or the camera fails. An exception of the program's own
    /// (no memory for a frame, say) is no camera's failure: it goes to the run's ending.
    void Read(cv::VideoCapture camera) {
        std::vector<cv::VideoCapture> cameras{std::move(camera)};
        RunHandingOverFailure([&] { ReadFrames(cameras); });
        Ended = true;
        cameras[0].release();
    }

    void ReadFrames(std::vector<cv::VideoCapture>& cameras) {
        std::vector<int> ready;
        while (!Ended) {
            cv::Mat image;
            Clock::time_point arrival;
            try {
                if (!cv::VideoCapture::waitAny(cameras, ready, kPollPeriod.count()))
                    continue;
                // Before the frame is decoded, which takes longer for some frames than for others.
                arrival = Clock::now();
                // A garbled frame is passed over; if no good one follows, the camera counts as silent.
                if (!cameras[0].retrieve(image) || image.type() != CV_8UC3)
                    continue;
            } catch (const cv::Exception&) {
                return;  // The camera has failed.
            }
            {
                const std::lock_guard lock(CameraFrameLock);
                Newest = image;
                Arrival = arrival;
            }
            Frames->Offer(image, arrival);
        }
    }

    const std::shared_ptr<FrameQueue> Frames;
    std::atomic<bool> Ended = false;
    std::mutex CameraFrameLock;  ///< Guards the two below.
    cv::Mat Newest;
    Clock::time_point Arrival = Clock::now();
};

QStringList CCameraCapture::ListCameraNames() {
    QStringList names;
    for (const CameraNode& camera : FindCameras())
        names << camera.Name;
    return names;
}

bool CCameraCapture::OpenCamera(int index, cv::Size size, std::shared_ptr<FrameQueue> frames) {
    Close();
    const std::vector<CameraNode> cameras = FindCameras();
    cv::VideoCapture camera;
    if (index < 0 || index >= std::ssize(cameras) || !camera.open(cameras[index].Path, cv::CAP_V4L2))
        return false;
    // A camera that cannot do this size keeps the nearest one it has.
    camera.set(cv::CAP_PROP_FRAME_WIDTH, size.width);
    camera.set(cv::CAP_PROP_FRAME_HEIGHT, size.height);

    Open = std::make_shared<Stream>(std::move(frames));
    std::packaged_task<void()> read([stream = Open, camera] { stream->Read(camera); });
    ReaderDone = read.get_future();
    Reader = std::thread(std::move(read));
    return true;
}

std::optional<CameraFrame> CCameraCapture::QueryFrame() {
    if (!Open || Open->Ended)
        return std::nullopt;
    const std::lock_guard lock(Open->CameraFrameLock);
    return CameraFrame{Open->Newest, duration_cast<std::chrono::milliseconds>(Clock::now() - Open->Arrival)};
}

void CCameraCapture::Close() {
    if (!Open)
        return;
    Open->Ended = true;
    if (ReaderDone.wait_for(kCloseWait) == std::future_status::ready)
        Reader.join();
    else
        Reader.detach();
    Open.reset();
}
