#pragma once

#include <memory>
#include <span>
#include <vector>

#include <QString>

#include <opencv2/core/mat.hpp>

#include "detection/mouse_target.h"
#include "model/platform/settings.h"
#include "model/zones/scan_line.h"

struct ArenaSettings;

/// The animal detector: finds at most one animal a channel in each frame and follows it from frame to frame.
///
/// Channels are known by name, and a call for an unknown one does nothing. Frames are 8-bit BGR. Rasters and
/// pictures are copied, and may be of any size or lie anywhere. When a setting changes what can be found, the
/// channels that it concerns look for their animal afresh.
class CBrenquist {
public:
    CBrenquist();
    ~CBrenquist();

    /// Announces a new source: what was learnt about the animals from earlier frames is forgotten.
    void SetVideoSize(int width, int height);
    void SetMouseColorType(BQ_TARGET_COLOR color);
    void SetDetectParam(BQ_DETECT_POSITION position);
    /// Limits for the body's box in pixels, ends included; 10 to 400 until set.
    void SetMouseSize(int minWidth, int maxWidth, int minHeight, int maxHeight);

    /// A new channel has the thresholds 130 and 255, and finds nothing until it has an outline.
    /// A channel that exists already stays as it is.
    void AddChannel(const QString& channel);
    void DeleteChannel(const QString& channel);

    /// A pixel may be the animal's when its grey value (on a non-uniform floor: its difference from the
    /// background) lies between the two thresholds, both included.
    void SetBinaryMaxThresh(const QString& channel, int threshold);
    void SetBinaryMinThresh(const QString& channel, int threshold);

    void SetContour(const QString& channel, const ZoneRaster& outline);
    void ClearContour(const QString& channel);
    /// Where objects stand that may look like the animal.
    void SetInterestZone(const QString& channel, std::span<const ZoneRaster> zones);
    void ClearInterestZone(const QString& channel);
    /// Where no pixel counts as the animal's.
    void SetHiddenZone(const QString& channel, std::span<const ZoneRaster> zones);
    void ClearHiddenZone(const QString& channel);

    /// Takes a frame of the empty arena. An empty picture removes the background. On a non-uniform floor a channel
    /// finds nothing without a background of the frames' size.
    void ResampleBackground(const QString& channel, const cv::Mat& frame);

    /// Swaps head and tail base, which then stay so until the animal's movement clearly says otherwise.
    void ExchangeMouseHeadTail(const QString& channel);

    /// Finds the animals of the next frame, in the order in which their channels were added, and returns how many
    /// of `targets` it filled.
    int Brenquist(const cv::Mat& frame, std::span<BQ_MouseTarget> targets);

private:
    struct Channel;

    Channel* Find(const QString& name);
    template <typename Value>
    void Change(const QString& channel, Value ArenaSettings::*setting, Value value);
    void Restart();

    std::vector<std::unique_ptr<Channel>> Channels;
    BQ_TARGET_COLOR Color = BQ_TARGET_COLOR::Uniform;
    BQ_DETECT_POSITION Position = BQ_DETECT_POSITION::CentreOfGravity;
    SizeLimits Limits;
};
