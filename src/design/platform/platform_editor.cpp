/*
 * Writes each edit into the workspace's current platform and passes it on from there. Where the
 * detector uses the value it is updated too, Mark records what a save has to write, and signals
 * tell the other pages. The detector is rebuilt whenever a platform is set or adopted, so both
 * exist together or not at all. Signals such as those for shapes and names go out last, when
 * listeners can already read the new state.
 */
#include "design/platform/platform_editor.h"

#include <utility>

#include "video/detector_setup.h"
#include "workspace/workspace.h"

namespace {

// A new ruler, in pixels.
constexpr int kRulerLength = 50;
// The vertical distance between the ruler and the first corner of the outline.
constexpr int kRulerOffset = 20;

}  // namespace

const CPlatform& PlatformEditor::GetPlatform() const {
    return *Work.CurrentPlatform;
}

CPlatform& PlatformEditor::Platform() {
    return *Work.CurrentPlatform;
}

// The assignment destroys the old platform, so references to it end here. Its marks are forgotten
// with it, while the experiment is marked, since it now has another platform. The signals follow
// once the new detector is ready, and they are sent for null as well.
void PlatformEditor::SetPlatform(std::unique_ptr<CPlatform> platform) {
    Work.CurrentPlatform = std::move(platform);
    Work.ForgetPlatformChanges();
    Work.ExperimentModifiedFlags |= ExperimentChange::Platform;
    StartDetector();
    emit WM_ATTRIBUTE_FIELDS_CHANGED();
    emit WM_INDEX_NAMES_CHANGED(IndexNames::All);
    emit WM_TIME_SEGMENTS_CHANGED();
    emit WM_SHAPES_CHANGED();
}

// Marks nothing, because the platform came with the experiment and differs from nothing that is
// stored.
void PlatformEditor::AdoptPlatform() {
    StartDetector();
    emit WM_INDEX_NAMES_CHANGED(IndexNames::All);
}

void PlatformEditor::StartDetector() {
    // The old detector goes first, also when there is no platform to build a new one for.
    Work.AnimalDetector.reset();
    if (Work.CurrentPlatform) {
        Work.AnimalDetector = std::make_unique<CBrenquist>();
        ApplyPlatformSettings(*Work.AnimalDetector, Platform());
    }
}

// The path is replaced only for a file source. With another kind the platform keeps the path it
// had.
void PlatformEditor::SetSource(const SourceChoice& source) {
    Platform().VideoSourceType = source.Kind;
    if (source.Kind == VideoSource::File)
        Platform().SetVideoFilePath(source.Path);
    Mark(PlatformChange::VideoSource);
}

void PlatformEditor::SetBackgroundMode(BQ_TARGET_COLOR mode) {
    Platform().Arithmetic = mode;
    Work.AnimalDetector->SetMouseColorType(mode);
    Mark(PlatformChange::Detection);
    // Backgrounds are stored only in this mode, so a save in the other one has passed them over.
    if (mode == BQ_TARGET_COLOR::NonUniform)
        for (const ChannelHandle& channel : Platform().GetChannels())
            if (!channel->GetBackgroundPicture().isEmpty())
                Mark(*channel, ChannelChange::Background);
}

// std::exchange stores the new value and returns the old one, so the signal goes out only on a
// real change. The detector and the mark are served either way.
void PlatformEditor::SetTrackPosition(BQ_DETECT_POSITION position) {
    if (std::exchange(Platform().TrackPosition, position) != position)
        emit TrialBasisChanged(TrialBasis::TrackPosition);
    Work.AnimalDetector->SetDetectParam(position);
    Mark(PlatformChange::Detection);
}

void PlatformEditor::SetMouseSize(int minWidth, int maxWidth, int minHeight, int maxHeight) {
    Platform().MouseWidthMin = minWidth;
    Platform().MouseWidthMax = maxWidth;
    Platform().MouseHeightMin = minHeight;
    Platform().MouseHeightMax = maxHeight;
    Work.AnimalDetector->SetMouseSize(minWidth, maxWidth, minHeight, maxHeight);
    Mark(PlatformChange::Detection);
}

void PlatformEditor::SetMobilityThreshold(int millimetresPerSecond) {
    const float speed = static_cast<float>(millimetresPerSecond);
    if (std::exchange(Platform().MobilityThreshold, speed) != speed)
        emit TrialBasisChanged(TrialBasis::StillSpeed);
    Mark(PlatformChange::StateThresholds);
}

// The rate is kept as a fraction: 75 percent becomes 0.75. The same percent gives the same float
// each time, so setting it again compares equal and sends no signal.
void PlatformEditor::SetOverlapRate(int percent) {
    const float rate = static_cast<float>(percent) / 100;
    if (std::exchange(Platform().OverlappingAreaRate, rate) != rate)
        emit TrialBasisChanged(TrialBasis::OverlapRate);
    Mark(PlatformChange::StateThresholds);
}

// StartDelay selects the start delay, and any other value of the parameter the end delay.
void PlatformEditor::SetTestParameter(TestParameter parameter, int seconds) {
    (parameter == TestParameter::StartDelay ? Platform().StartDelay : Platform().EndDelay) = seconds;
    Mark(PlatformChange::TestParameters);
}

void PlatformEditor::AddField(const CAnimalField& field) {
    Platform().AddField(field);
    FieldsChanged();
}

void PlatformEditor::RemoveField(const QString& name) {
    Platform().RemoveField(name);
    FieldsChanged();
}

void PlatformEditor::SetTrigger(const std::optional<CEventOption>& trigger) {
    Platform().Trigger = trigger;
    Mark(PlatformChange::Trigger);
}

// Needs a trigger to be set: value() throws when there is none. Only the duration changes, the
// rest of the trigger stays.
void PlatformEditor::SetTriggerSeconds(int seconds) {
    Platform().Trigger.value().ContinuesTimeThresh = seconds;
    Mark(PlatformChange::Trigger);
}

void PlatformEditor::AddTimeSegment(const TimeSegment& segment) {
    Platform().AddTimeSegment(segment.Name, segment.Start, segment.End);
    emit WM_TIME_SEGMENTS_CHANGED();
}

void PlatformEditor::RemoveTimeSegment(const QString& name) {
    Platform().RemoveTimeSegment(name);
    emit WM_TIME_SEGMENTS_CHANGED();
}

// The channel joins the platform before ZonesChanged passes it to the detector and marks it as
// new. The caller gets the same handle.
ChannelHandle PlatformEditor::AddChannel(const QString& name) {
    const ChannelHandle channel = MakeChannelHandle(name);
    Platform().AddChannel(channel);
    ZonesChanged(*channel, ChannelChange::NewChannel);
    return channel;
}

// The store goes first, so a failure returns before the platform or the detector has changed. The
// channel must exist, as the result of FindChannel is dereferenced. The name is still read after
// RemoveChannel, so it must not refer to a string that goes away with the channel.
bool PlatformEditor::DeleteChannel(const QString& name) {
    if (!Work.PlatformStore.DeleteChannel(Platform(), *Platform().FindChannel(name)))
        return false;
    Platform().RemoveChannel(name);
    Work.AnimalDetector->DeleteChannel(name);
    // Marks are kept by channel name. Left in place, they would name a channel that the platform
    // no longer has.
    Work.ChannelChangeMap.Erase(name);
    Work.ExperimentModifiedFlags |= ExperimentChange::Platform;
    emit WM_INDEX_NAMES_CHANGED(IndexNames::All);
    emit WM_SHAPES_CHANGED();
    return true;
}

// Sets one threshold but sends the detector both: the high one as its maximum, the low one as its
// minimum.
void PlatformEditor::SetThreshold(CPlatformChannel& channel, Threshold which, int grey) {
    (which == Threshold::High ? channel.HighThreshold : channel.LowThreshold) = grey;
    Work.AnimalDetector->SetBinaryMaxThresh(channel.ChannelName, channel.HighThreshold);
    Work.AnimalDetector->SetBinaryMinThresh(channel.ChannelName, channel.LowThreshold);
    Mark(channel, ChannelChange::Thresholds);
}

void PlatformEditor::SetBackground(CPlatformChannel& channel, const cv::Mat& frame) {
    TakeBackground(*Work.AnimalDetector, channel, frame);
    Mark(channel, ChannelChange::Background);
}

// Acts on the detector alone. The platform does not change, so there is nothing to mark for a
// save.
void PlatformEditor::SwapHeadTail(const CPlatformChannel& channel) {
    Work.AnimalDetector->ExchangeMouseHeadTail(channel.ChannelName);
}

void PlatformEditor::SetRulerLength(CPlatformChannel& channel, int millimetres) {
    if (std::exchange(channel.CalibrationValue, millimetres) != millimetres)
        emit TrialBasisChanged(TrialBasis::RulerLength);
    Mark(channel, ChannelChange::RulerLength);
}

// The zone is added first because the default ruler is placed by the outline that the channel then
// holds. The ruler in turn comes before ZonesChanged, so the detector is set up from the complete
// channel.
void PlatformEditor::AddZone(CPlatformChannel& channel, const ZoneHandle& zone) {
    channel.AddZone(zone);
    if (zone->Attribute == ZoneAttribute::Outline)
        AddDefaultRuler(channel);
    ZonesChanged(channel, ChannelChange::ZoneSet);
    AnnounceNamesOf(zone->Attribute);
}

void PlatformEditor::AddDefaultRuler(CPlatformChannel& channel) {
    const QPoint corner = channel.GetOutlineZone()->GetPoint(0);
    // The ruler lies 20 pixels above the corner, or below it when the corner is too near the top
    // edge. A corner at y 100 gives 80, one at y 15 gives 35, and one at exactly 20 gives 40. With
    // the corner at x 100 the ruler runs from 100 to 150.
    const int y = corner.y() > kRulerOffset ? corner.y() - kRulerOffset : corner.y() + kRulerOffset;
    channel.SetRuler(std::make_shared<CRuler>(channel.ChannelName, corner.x(), corner.x() + kRulerLength, y));
    Mark(channel, ChannelChange::RulerReplaced);
}

// The attribute is read again after the removal, so the handle passed in must not refer to the
// channel's own entry.
void PlatformEditor::RemoveZone(CPlatformChannel& channel, const ZoneHandle& zone) {
    if (zone->Attribute == ZoneAttribute::Outline) {
        channel.ClearZones();
        ZonesChanged(channel, ChannelChange::ZoneSet | ChannelChange::RulerReplaced);
        // The outline takes the interest zones along, so their names are announced here.
        // AnnounceNamesOf below then announces the other zones.
        emit WM_INDEX_NAMES_CHANGED(IndexNames::InterestZones);
    } else {
        channel.RemoveZone(zone->GetName());
        ZonesChanged(channel, ChannelChange::ZoneSet);
    }
    AnnounceNamesOf(zone->Attribute);
}

// A changed outline has its cells rebuilt, so the whole set of zones is marked. Any other zone has
// only moved or changed shape, and its geometry is enough. The rebuild comes first, as
// ZonesChanged passes the channel to the detector.
void PlatformEditor::OnZoneEdited(CPlatformChannel& channel, ZoneAttribute attribute) {
    const bool isOutline = attribute == ZoneAttribute::Outline;
    if (isOutline)
        channel.RebuildCells();
    ZonesChanged(channel, isOutline ? ChannelChange::ZoneSet : ChannelChange::ZoneGeometry);
    emit TrialBasisChanged(TrialBasis::Shapes);
}

// Beyond what an edited outline needs, a split also changes which zone names there are.
void PlatformEditor::OnOutlineSplit(CPlatformChannel& channel) {
    OnZoneEdited(channel, ZoneAttribute::Outline);
    emit WM_INDEX_NAMES_CHANGED(IndexNames::Zones);
}

void PlatformEditor::OnRulerMoved(const CPlatformChannel& channel) {
    Mark(channel, ChannelChange::RulerMoved);
    emit WM_SHAPES_CHANGED();
    emit TrialBasisChanged(TrialBasis::Shapes);
}

void PlatformEditor::OnEventKeysChanged(const CPlatformChannel& channel) {
    Mark(channel, ChannelChange::EventKeys);
    emit WM_INDEX_NAMES_CHANGED(IndexNames::EventKeys);
}

// Marks add up until they are forgotten, and each one marks the experiment too.
void PlatformEditor::Mark(PlatformChange change) {
    Work.PlatformModifiedFlags |= change;
    Work.ExperimentModifiedFlags |= ExperimentChange::Platform;
}

void PlatformEditor::Mark(const CPlatformChannel& channel, ChannelChanges changes) {
    Work.ChannelChangeMap.Mark(channel.ChannelName, changes);
    Work.ExperimentModifiedFlags |= ExperimentChange::Platform;
}

void PlatformEditor::ZonesChanged(const CPlatformChannel& channel, ChannelChanges changes) {
    ApplyChannelSettings(*Work.AnimalDetector, Platform(), channel);
    Mark(channel, changes);
    emit WM_SHAPES_CHANGED();
}

// Interest and hidden zones share one group of names. Start and end zones announce nothing, and
// all others, the outline included, count as zones.
void PlatformEditor::AnnounceNamesOf(ZoneAttribute attribute) {
    if (attribute == ZoneAttribute::Interest || attribute == ZoneAttribute::Hidden)
        emit WM_INDEX_NAMES_CHANGED(IndexNames::InterestZones);
    else if (attribute != ZoneAttribute::Start && attribute != ZoneAttribute::End)
        emit WM_INDEX_NAMES_CHANGED(IndexNames::Zones);
}

void PlatformEditor::FieldsChanged() {
    Mark(PlatformChange::AttributeFields);
    emit WM_ATTRIBUTE_FIELDS_CHANGED();
    emit WM_INDEX_NAMES_CHANGED(IndexNames::AttributeFields);
}
