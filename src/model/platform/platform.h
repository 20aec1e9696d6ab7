#pragma once

#include <optional>
#include <vector>

#include "model/platform/channel.h"
#include "model/platform/settings.h"

/// The longest side of a video that a platform can be made for, in pixels. No camera or file of a laboratory comes
/// near it, and a frame of this size still fits in memory as often as the pages copy it.
constexpr int kMaxVideoSide = 8192;

/// Whether frames of that size can be shown, drawn on and tracked.
constexpr bool IsUsableVideoSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxVideoSide && height <= kMaxVideoSide;
}

/// A named window of trial time, in whole seconds. It holds the points with Start < time ≤ End.
struct TimeSegment {
    QString Name;
    int Start = 0;
    int End = 0;
};

enum class FieldType { Numeric = 0, Text = 1 };

/// Something that is noted for every animal, such as its weight.
struct CAnimalField {
    QString Name;
    FieldType Type = FieldType::Numeric;
    QString Unit;  ///< Of numeric fields only.
    QString Description;

    /// The heading of its column: "体重(g)" for a numeric field, the bare name for a text.
    QString GetTitle() const { return Type == FieldType::Numeric ? Name + '(' + Unit + ')' : Name; }
    /// Whether the text may be an animal's value; if not, the operator is told. A numeric field takes a decimal number
    /// with an optional minus sign and at most one point, such as "-25.5", or nothing; a text field takes any text on
    /// one line without a tab, a NUL or another control character.
    bool CheckValue(const QString& value, const QString& caption) const;
    bool operator==(const CAnimalField&) const = default;
};

/// The trigger: a test ends once the animal has stayed in a zone for long enough.
struct CEventOption {
    QString EventName;
    QString RelativeZone;
    int ContinuesTimeThresh = 0;  ///< Seconds.

    bool operator==(const CEventOption&) const = default;
};

/// One arena design: the video source, the settings of detection, test and analysis, and the channels.
/// A channel's position in the list is its channel index everywhere.
class CPlatform {
public:
    CPlatform() = default;
    /// Not copyable: a copy would share its channels with this one.
    CPlatform(CPlatform&&) = default;
    CPlatform& operator=(CPlatform&&) = default;

    const QString& GetName() const { return Name; }
    void SetName(const QString& name) { Name = name; }
    const QString& GetVideoFilePath() const { return VideoFilePath; }
    void SetVideoFilePath(const QString& path) { VideoFilePath = path; }

    const std::vector<CAnimalField>& GetFields() const { return Fields; }
    QStringList GetFieldNames() const;
    int GetFieldCount() const { return static_cast<int>(Fields.size()); }
    bool HasField(const QString& name) const;
    void AddField(CAnimalField field) { Fields.push_back(std::move(field)); }
    void RemoveField(const QString& name);

    const std::vector<ChannelHandle>& GetChannels() const { return Channels; }
    int GetChannelCount() const { return static_cast<int>(Channels.size()); }
    /// Empty for an index that no channel has.
    ChannelHandle GetChannelAt(int index) const;
    ChannelHandle FindChannel(const QString& name) const { return GetChannelAt(FindChannelIndex(name)); }
    /// −1 when no channel has that name.
    int FindChannelIndex(const QString& name) const;
    bool HasChannel(const QString& name) const { return FindChannelIndex(name) >= 0; }
    /// Empty when no channel has that id.
    QString GetChannelNameById(int id) const;
    /// The id under which a trial of that channel is stored. A trial that has no channel yet goes under the last
    /// channel's id, so that its row still belongs to this platform. −1 without channels.
    int GetChannelId(const QString& name) const;
    void AddChannel(ChannelHandle channel) { Channels.push_back(std::move(channel)); }
    bool RemoveChannel(const QString& name);

    /// Time segments are never stored.
    const std::vector<TimeSegment>& GetTimeSegments() const { return TimeSegments; }
    bool FindTimeSegment(const QString& name) const;
    void AddTimeSegment(const QString& name, int start, int end);
    void RemoveTimeSegment(const QString& name);

    /// The enabled letters of all channels, in channel order.
    std::vector<char> GetManualEventKeys() const;
    /// The distinct behaviour names of those letters.
    QStringList GetManualEventNames() const;
    /// The names of the first channel's priority zones, then of its general zones.
    QStringList GetZoneNames() const;
    /// The first channel's interest zones.
    ZoneList GetInterestZones() const;
    /// The zones to which a trigger may relate: the first channel's interest zones, its priority and general zones,
    /// and its outline.
    QStringList GetRelatedZoneNames() const;

    /// Why trials cannot run on it and it may not be stored; empty when they can.
    QString FindFault() const;
    /// Whether trials can run on it. If not, the operator is told why.
    bool Validate() const;

    int VideoWidth = 640;
    int VideoHeight = 480;
    VideoSource VideoSourceType = VideoSource::Camera;
    BQ_TARGET_COLOR Arithmetic = BQ_TARGET_COLOR::Uniform;
    BQ_DETECT_POSITION TrackPosition = BQ_DETECT_POSITION::CentreOfGravity;
    float MobilityThreshold = 25.0f;  ///< mm/s; an animal at or below this speed is immobile.
    StartMode TestMethod = StartMode::Manual;
    int StartDelay = 0;                ///< Seconds from the start command to the start of a test.
    int EndDelay = 600;                ///< The length of a test in seconds.
    float OverlappingAreaRate = 0.8f;  ///< The share of the animal that must be in a zone for an entry.
    int MouseWidthMin = 10;            ///< The limits of the animal's box, in pixels.
    int MouseWidthMax = 400;
    int MouseHeightMin = 10;
    int MouseHeightMax = 400;
    std::optional<CEventOption> Trigger;

private:
    QString Name;
    QString VideoFilePath;
    std::vector<CAnimalField> Fields;
    std::vector<ChannelHandle> Channels;
    std::vector<TimeSegment> TimeSegments;
};
