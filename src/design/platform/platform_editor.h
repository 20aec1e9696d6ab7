#pragma once

#include <QObject>

#include <opencv2/core/mat.hpp>

#include "design/panels/panel_messages.h"
#include "design/platform/design_locks.h"
#include "model/platform/changes.h"
#include "model/platform/platform.h"
#include "workspace/messages.h"

class Workspace;

/// Makes every change to the current platform, so that none can miss one of its three consequences: the detector
/// gets it, the next save writes it, and the other pages hear of it. All but SetPlatform need a current platform.
class PlatformEditor : public QObject {
    Q_OBJECT

public:
    explicit PlatformEditor(Workspace& workspace) : Work(workspace) {}

    const CPlatform& GetPlatform() const;
    /// Replaces the platform and the detector; null leaves neither.
    void SetPlatform(std::unique_ptr<CPlatform> platform);
    /// Takes up the platform that an opened experiment brought along.
    void AdoptPlatform();

    void SetSource(const SourceChoice& source);
    void SetBackgroundMode(BQ_TARGET_COLOR mode);
    void SetTrackPosition(BQ_DETECT_POSITION position);
    void SetMouseSize(int minWidth, int maxWidth, int minHeight, int maxHeight);
    void SetMobilityThreshold(int millimetresPerSecond);
    void SetOverlapRate(int percent);
    void SetTestParameter(TestParameter parameter, int seconds);

    void AddField(const CAnimalField& field);
    void RemoveField(const QString& name);
    void SetTrigger(const std::optional<CEventOption>& trigger);
    void SetTriggerSeconds(int seconds);
    void AddTimeSegment(const TimeSegment& segment);
    void RemoveTimeSegment(const QString& name);

    ChannelHandle AddChannel(const QString& name);
    /// A stored channel leaves the database at once. False, with nothing changed, when that fails or is refused.
    bool DeleteChannel(const QString& name);
    void SetThreshold(CPlatformChannel& channel, Threshold which, int grey);
    void SetBackground(CPlatformChannel& channel, const cv::Mat& frame);
    void SwapHeadTail(const CPlatformChannel& channel);
    void SetRulerLength(CPlatformChannel& channel, int millimetres);

    /// An outline brings a new ruler along.
    void AddZone(CPlatformChannel& channel, const ZoneHandle& zone);
    /// An outline takes all zones and the ruler with it.
    void RemoveZone(CPlatformChannel& channel, const ZoneHandle& zone);

    // For what the display and the key list change in place.
    void OnZoneEdited(CPlatformChannel& channel, ZoneAttribute attribute);
    void OnOutlineSplit(CPlatformChannel& channel);
    void OnRulerMoved(const CPlatformChannel& channel);
    void OnEventKeysChanged(const CPlatformChannel& channel);

signals:
    void WM_INDEX_NAMES_CHANGED(IndexNames names);
    void WM_TIME_SEGMENTS_CHANGED();
    void WM_SHAPES_CHANGED();
    void WM_ATTRIBUTE_FIELDS_CHANGED();
    /// A setting that stored trials were computed from has another value.
    void TrialBasisChanged(TrialBasis basis);

private:
    CPlatform& Platform();
    void StartDetector();
    void AddDefaultRuler(CPlatformChannel& channel);

    void Mark(PlatformChange change);
    void Mark(const CPlatformChannel& channel, ChannelChanges changes);
    void ZonesChanged(const CPlatformChannel& channel, ChannelChanges changes);
    void AnnounceNamesOf(ZoneAttribute attribute);
    void FieldsChanged();

    Workspace& Work;
};
