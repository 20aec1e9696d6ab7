#include "detection/brenquist.h"

#include <algorithm>

#include "detection/animal_tracker.h"
#include "detection/arena.h"

struct CBrenquist::Channel {
    QString Name;
    Arena Floor;
    AnimalTracker Tracker;
};

CBrenquist::CBrenquist() = default;
CBrenquist::~CBrenquist() = default;

void CBrenquist::SetVideoSize(int /*width*/, int /*height*/) {
    // Each frame brings its own size, so a wrong announcement can do no harm.
    for (const auto& channel : Channels)
        channel->Tracker = {};
}

void CBrenquist::SetMouseColorType(BQ_TARGET_COLOR color) {
    Color = color;
}

void CBrenquist::SetDetectParam(BQ_DETECT_POSITION position) {
    Position = position;
}

void CBrenquist::SetMouseSize(int minWidth, int maxWidth, int minHeight, int maxHeight) {
    MinSize = {minWidth, minHeight};
    MaxSize = {maxWidth, maxHeight};
}

void CBrenquist::AddChannel(const QString& channel) {
    if (!Find(channel))
        Channels.push_back(std::make_unique<Channel>(channel));
}

void CBrenquist::DeleteChannel(const QString& channel) {
    std::erase_if(Channels, [&](const auto& known) { return known->Name == channel; });
}

void CBrenquist::SetBinaryMaxThresh(const QString& channel, int threshold) {
    if (Channel* found = Find(channel))
        found->Floor.HighThreshold = threshold;
}

void CBrenquist::SetBinaryMinThresh(const QString& channel, int threshold) {
    if (Channel* found = Find(channel))
        found->Floor.LowThreshold = threshold;
}

void CBrenquist::SetContour(const QString& channel, const ZoneRaster& outline) {
    if (Channel* found = Find(channel))
        found->Floor.SetOutline(outline);
}

void CBrenquist::ClearContour(const QString& channel) {
    SetContour(channel, {});
}

void CBrenquist::SetInterestZone(const QString& channel, std::span<const ZoneRaster> zones) {
    if (Channel* found = Find(channel))
        found->Floor.SetInterestZones(zones);
}

void CBrenquist::ClearInterestZone(const QString& channel) {
    SetInterestZone(channel, {});
}

void CBrenquist::SetHiddenZone(const QString& channel, std::span<const ZoneRaster> zones) {
    if (Channel* found = Find(channel))
        found->Floor.SetHiddenZones(zones);
}

void CBrenquist::ClearHiddenZone(const QString& channel) {
    SetHiddenZone(channel, {});
}

void CBrenquist::ResampleBackground(const QString& channel, const cv::Mat& frame) {
    if (Channel* found = Find(channel))
        found->Floor.SetBackground(frame);
}

void CBrenquist::ExchangeMouseHeadTail(const QString& channel) {
    if (Channel* found = Find(channel))
        found->Tracker.ExchangeHeadAndTail();
}

int CBrenquist::Brenquist(const cv::Mat& frame, std::span<BQ_MouseTarget> targets) {
    if (frame.empty() || frame.type() != CV_8UC3)
        return 0;
    std::size_t count = 0;
    for (std::size_t index = 0; index < Channels.size() && count < targets.size(); ++index) {
        Channel& channel = *Channels[index];
        const cv::Mat pixels = channel.Floor.Segment(frame, Color == BQ_TARGET_COLOR::NonUniform);
        if (pixels.empty())
            continue;
        std::optional<BQ_MouseTarget> target = channel.Tracker.Update(pixels, channel.Floor, MinSize, MaxSize);
        if (!target)
            continue;
        const cv::Point origin = channel.Floor.Bounds().tl();
        target->DetectorWord = static_cast<int>(index);
        target->Box += origin;
        for (cv::Point* point : {&target->Body, &target->Head, &target->Third})
            *point += origin;
        if (Position != BQ_DETECT_POSITION::ThreePoint)
            target->Head = target->Third = target->Body;
        targets[count++] = *target;
    }
    return static_cast<int>(count);
}

CBrenquist::Channel* CBrenquist::Find(const QString& name) {
    const auto found = std::ranges::find(Channels, name, &Channel::Name);
    return found == Channels.end() ? nullptr : found->get();
}
