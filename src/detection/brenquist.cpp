/*
 * Runs detection channel by channel: each frame is segmented within the channel's arena, the
 * tracker picks the animal, and the result is shifted from the arena to the frame. Setters that
 * affect detection store their value and drop the `View`; `Brenquist` rebuilds it at the next
 * frame and replaces the tracker with it, so several changes between two frames cost one rebuild.
 * Colour, position and size limits are shared by the channels, while the other settings belong to
 * one channel.
 */
#include "detection/brenquist.h"

#include <algorithm>
#include <utility>

#include <opencv2/imgproc.hpp>

#include "detection/animal_tracker.h"
#include "detection/arena.h"

namespace {

bool IsBgr(const cv::Mat& frame) {
    return !frame.empty() && frame.type() == CV_8UC3;
}

}  // namespace

struct CBrenquist::Channel {
    QString Name;
    ArenaSettings Settings;
    /// Built from the settings for the next frame when absent; the tracker then starts again with it.
    std::optional<Arena> View;
    AnimalTracker Tracker;
};

CBrenquist::CBrenquist() = default;
// Defined here because `std::unique_ptr` needs the complete `Channel` to delete it.
CBrenquist::~CBrenquist() = default;

void CBrenquist::SetVideoSize(int /*width*/, int /*height*/) {
    // Each frame brings its own size, so a wrong announcement can do no harm.
    Restart();
}

void CBrenquist::SetMouseColorType(BQ_TARGET_COLOR color) {
    if (std::exchange(Color, color) != color)
        Restart();
}

// Needs no restart, as the position only decides which points are reported, not how the animal is
// found.
void CBrenquist::SetDetectParam(BQ_DETECT_POSITION position) {
    Position = position;
}

void CBrenquist::SetMouseSize(int minWidth, int maxWidth, int minHeight, int maxHeight) {
    // The arguments come as two widths and two heights, but the limits pair a width with a height:
    // first the smallest size, then the largest.
    const SizeLimits limits{{minWidth, minHeight}, {maxWidth, maxHeight}};
    if (std::exchange(Limits, limits) != limits)
        Restart();
}

void CBrenquist::AddChannel(const QString& channel) {
    if (!Find(channel))
        Channels.push_back(std::make_unique<Channel>(Channel{.Name = channel}));
}

// Later channels move up by one, and so does the index that `Brenquist` reports for them in
// `DetectorWord`.
void CBrenquist::DeleteChannel(const QString& channel) {
    std::erase_if(Channels, [&](const auto& known) { return known->Name == channel; });
}

void CBrenquist::SetBinaryMaxThresh(const QString& channel, int threshold) {
    Change(channel, &ArenaSettings::HighThreshold, threshold);
}

void CBrenquist::SetBinaryMinThresh(const QString& channel, int threshold) {
    Change(channel, &ArenaSettings::LowThreshold, threshold);
}

void CBrenquist::SetContour(const QString& channel, const ZoneRaster& outline) {
    Change(channel, &ArenaSettings::Outline, outline);
}

void CBrenquist::ClearContour(const QString& channel) {
    SetContour(channel, {});
}

void CBrenquist::SetInterestZone(const QString& channel, std::span<const ZoneRaster> zones) {
    Change(channel, &ArenaSettings::InterestZones, std::vector(zones.begin(), zones.end()));
}

void CBrenquist::ClearInterestZone(const QString& channel) {
    SetInterestZone(channel, {});
}

void CBrenquist::SetHiddenZone(const QString& channel, std::span<const ZoneRaster> zones) {
    Change(channel, &ArenaSettings::HiddenZones, std::vector(zones.begin(), zones.end()));
}

void CBrenquist::ClearHiddenZone(const QString& channel) {
    SetHiddenZone(channel, {});
}

void CBrenquist::ResampleBackground(const QString& channel, const cv::Mat& frame) {
    Channel* found = Find(channel);
    if (!found)
        return;
    // Released first, so that a frame that is empty or not BGR leaves no background behind.
    found->Settings.Background.release();
    if (IsBgr(frame))
        cv::cvtColor(frame, found->Settings.Background, cv::COLOR_BGR2GRAY);
    // With other colours `Segment` ignores the background, so the animal being followed is kept.
    if (Color == BQ_TARGET_COLOR::NonUniform)
        found->View.reset();
}

void CBrenquist::ExchangeMouseHeadTail(const QString& channel) {
    if (Channel* found = Find(channel))
        found->Tracker.ExchangeHeadAndTail();
}

int CBrenquist::Brenquist(const cv::Mat& frame, std::span<BQ_MouseTarget> targets) {
    if (!IsBgr(frame))
        return 0;
    std::size_t count = 0;
    for (std::size_t index = 0; index < Channels.size() && count < targets.size(); ++index) {
        auto& [name, settings, view, tracker] = *Channels[index];
        // The masks fit one frame size only. The tracker goes with them, because its places are
        // relative to the old `Bounds`.
        if (!view || view->FrameSize != frame.size()) {
            view.emplace(settings, frame.size());
            tracker = {};
        }
        // The tracker is not told of such a frame and keeps its state for the next one.
        if (!view->Segment(frame, settings, Color == BQ_TARGET_COLOR::NonUniform))
            continue;
        std::optional<BQ_MouseTarget> target = tracker.Update(*view, Limits);
        if (!target)
            continue;
        // This is the channel's index, not the slot in `targets`: if only channels 0 and 2 find an
        // animal, slot 1 holds the number 2.
        target->DetectorWord = static_cast<int>(index);
        // With `Bounds` starting at (200, 50), a body at (30, 40) is reported at (230, 90).
        target->Box += view->Bounds.tl();
        for (cv::Point* point : {&target->Body, &target->Head, &target->Third})
            *point += view->Bounds.tl();
        if (Position != BQ_DETECT_POSITION::ThreePoint)
            target->Head = target->Third = target->Body;
        targets[count++] = *target;
    }
    return static_cast<int>(count);
}

CBrenquist::Channel* CBrenquist::Find(const QString& name) {
    // The pointer stays valid when `Channels` grows, since the vector moves only the owning
    // pointers.
    const auto found = std::ranges::find(Channels, name, &Channel::Name);
    return found == Channels.end() ? nullptr : found->get();
}

template <typename Value>
void CBrenquist::Change(const QString& channel, Value ArenaSettings::*setting, Value value) {
    // Setting an equal value again must not drop the view, or callers that repeat their settings
    // would lose the animal each time.
    Channel* found = Find(channel);
    if (!found || found->Settings.*setting == value)
        return;
    found->Settings.*setting = std::move(value);
    found->View.reset();
}

void CBrenquist::Restart() {
    for (const auto& channel : Channels)
        channel->View.reset();
}
