/*
 * Translates the platform model into detector calls. ApplyPlatformSettings sends the shared
 * settings and then passes each channel to ApplyChannelSettings, which also serves alone for a
 * single channel. The detector knows channels by name. TakeBackground goes the other way too: it
 * stores a frame's bytes in the channel, and Background later turns them back into a picture.
 */
#include "video/detector_setup.h"

namespace {

std::vector<ZoneRaster> Rasters(const ZoneList& zones) {
    std::vector<ZoneRaster> rasters;
    for (const ZoneHandle& zone : zones)
        rasters.push_back(zone->GetScanLines());
    return rasters;
}

/// Empty unless the channel holds a picture of the platform's video size.
cv::Mat Background(const CPlatform& platform, const CPlatformChannel& channel) {
    // The bytes are rows of three-byte pixels without padding, so 640 × 480 needs exactly 921600.
    // The remainder is tested too, since 921601 / 3 also gives 307200.
    constexpr int kColors = 3;
    const QByteArray& bytes = channel.GetBackgroundPicture();
    if (platform.VideoWidth <= 0 || platform.VideoHeight <= 0 || bytes.size() % kColors != 0 ||
        bytes.size() / kColors != qsizetype{platform.VideoWidth} * platform.VideoHeight)
        return {};
    // This wraps the channel's own bytes without copying: the picture may only be read, and only
    // while the channel keeps them.
    return cv::Mat(platform.VideoHeight, platform.VideoWidth, CV_8UC3, const_cast<char*>(bytes.data()));
}

void ApplySizeLimits(CBrenquist& detector, const CPlatform& platform) {
    detector.SetMouseSize(platform.MouseWidthMin, platform.MouseWidthMax, platform.MouseHeightMin,
                          platform.MouseHeightMax);
}

}  // namespace

void ApplyPlatformSettings(CBrenquist& detector, const CPlatform& platform) {
    detector.SetVideoSize(platform.VideoWidth, platform.VideoHeight);
    detector.SetMouseColorType(platform.Arithmetic);
    detector.SetDetectParam(platform.TrackPosition);
    ApplySizeLimits(detector, platform);
    for (const ChannelHandle& channel : platform.GetChannels())
        ApplyChannelSettings(detector, platform, *channel);
}

void ApplyChannelSettings(CBrenquist& detector, const CPlatform& platform, const CPlatformChannel& channel) {
    const QString& name = channel.ChannelName;
    ApplySizeLimits(detector, platform);
    detector.AddChannel(name);
    detector.SetBinaryMaxThresh(name, channel.HighThreshold);
    detector.SetBinaryMinThresh(name, channel.LowThreshold);
    // A missing outline or an empty zone list is cleared, not skipped, because an earlier call may
    // have given this channel one that has since been removed.
    if (const ZoneHandle& outline = channel.GetOutlineZone())
        detector.SetContour(name, outline->GetScanLines());
    else
        detector.ClearContour(name);
    if (channel.GetInterestZones().empty())
        detector.ClearInterestZone(name);
    else
        detector.SetInterestZone(name, Rasters(channel.GetInterestZones()));
    if (channel.GetHiddenZones().empty())
        detector.ClearHiddenZone(name);
    else
        detector.SetHiddenZone(name, Rasters(channel.GetHiddenZones()));
    detector.ResampleBackground(name, Background(platform, channel));
}

void TakeBackground(CBrenquist& detector, CPlatformChannel& channel, const cv::Mat& frame) {
    // A frame may be a view with gaps between its rows. The clone is continuous, so one run of
    // total × elemSize bytes covers it, and QByteArray copies that run before the clone goes.
    const cv::Mat packed = frame.clone();
    channel.SetBackgroundPicture(
        QByteArray(packed.ptr<char>(), static_cast<qsizetype>(packed.total() * packed.elemSize())));
    detector.ResampleBackground(channel.ChannelName, frame);
}
