#pragma once

#include <QString>

#include <opencv2/videoio.hpp>

/// Reads the frames of an AVI file one after the other.
class CTembrol {
public:
    /// Reads nothing yet.
    explicit CTembrol(QString path);

    /// Opens the file. False when it is missing, is no AVI, has no usable rate or holds no frame that can be decoded.
    /// What is not a regular file (a FIFO, a device) is never opened: a read from it could wait for good.
    bool StratCapture();
    /// Why StratCapture did not open the file, naming it; empty when it did.
    const QString& GetRefusal() const { return Refusal; }
    /// Makes the next frame the first one again.
    bool reStartCapture() { return StratCapture(); }

    // Known once the file is open.
    int GetVideoWidth() const { return Size.width; }
    int GetVideoHeight() const { return Size.height; }
    /// The nearest whole number of frames a second, 1 to 1000.
    int GetFrameRate() const { return Rate; }

    /// Puts the next frame (BGR) into `frame`, reusing its bytes where they fit; the caller may draw on it.
    /// False at the end of the file, or where a damaged file breaks off.
    bool GrabFrame(cv::Mat& frame);

private:
    QString Path;
    QString Refusal;
    cv::VideoCapture Capture;
    cv::Mat FirstFrame;  ///< Decoded on opening, and held until it is asked for.
    cv::Size Size;
    int Rate = 0;
};
