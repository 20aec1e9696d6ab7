#pragma once

#include <QString>

#include <opencv2/videoio.hpp>

/// Writes frames into an XVID AVI file, which is finished by `Close` or when the writer goes.
class CAviWriter {
public:
    CAviWriter(QString path, int width, int height, int fps);

    /// Creates the file, in place of any that has its name.
    bool Open();
    /// Takes a BGR frame of the writer's size.
    void WriteFrame(const cv::Mat& frame) { Writer.write(frame); }
    void Close() { Writer.release(); }

private:
    QString Path;
    cv::Size Size;
    int Fps;
    cv::VideoWriter Writer;
};
