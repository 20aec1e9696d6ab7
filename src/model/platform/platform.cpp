/*
 * Answers questions about a platform from its lists of fields, channels and time segments, and
 * decides whether trials can run on it. Questions about zones look at the first channel alone and
 * let it stand for the rest. That holds once FindFault has found the same zone names and roles in
 * every channel, so Validate belongs before a trial. Channels are shared handles, and what is done
 * to one here is seen by everyone who holds it.
 */
#include "model/platform/platform.h"

#include <algorithm>
#include <set>

#include <QRegularExpression>

#include "base/notice.h"
#include "base/text.h"

namespace {

template <class Items>
auto FindNamed(Items& items, const QString& name) {
    return std::ranges::find(items, name, &Items::value_type::Name);
}

// Removes the first match only, and does nothing when there is none.
template <class Items>
void RemoveNamed(Items& items, const QString& name) {
    if (const auto item = FindNamed(items, name); item != items.end())
        items.erase(item);
}

}  // namespace

bool CAnimalField::CheckValue(const QString& value, const QString& caption) const {
    // Only ASCII digits and the point: a comma or a full-width digit would be read as another number, or as none.
    static const QRegularExpression kDecimal(QRegularExpression::anchoredPattern(R"(-?([0-9]+(\.[0-9]*)?|\.[0-9]+))"));
    const bool text = Type == FieldType::Text;
    // The pattern must cover the whole text: "25.", ".5" and "-3" pass, while ".", "+3" and "1,5"
    // are refused. An empty numeric value passes as "not noted".
    if (text ? !HasControlCharacter(value) : value.isEmpty() || kDecimal.match(value).hasMatch())
        return true;
    // A line break is a control character too, but has a message of its own.
    const char* refusal = !text                 ? "%1只能填写数值,如25.5"
                          : HasLineBreak(value) ? "%1不能换行"
                                                : "%1不能含有制表符等控制字符";
    Notify(QString(refusal).arg(GetTitle()), caption);
    return false;
}

QStringList CPlatform::GetFieldNames() const {
    QStringList names;
    for (const CAnimalField& field : GetFields())
        names << field.Name;
    return names;
}

bool CPlatform::HasField(const QString& name) const {
    return FindNamed(Fields, name) != Fields.end();
}

void CPlatform::RemoveField(const QString& name) {
    RemoveNamed(Fields, name);
}

ChannelHandle CPlatform::GetChannelAt(int index) const {
    // The lower bound matters as much as the upper one: FindChannel passes on the −1 of a failed
    // search and relies on getting an empty handle back.
    return index >= 0 && index < GetChannelCount() ? Channels[index] : nullptr;
}

int CPlatform::FindChannelIndex(const QString& name) const {
    const auto channel = std::ranges::find(Channels, name, &CPlatformChannel::ChannelName);
    return channel == Channels.end() ? -1 : static_cast<int>(channel - Channels.begin());
}

// Ids need not be unique, since all channels that are not yet stored have −1. The search runs from
// the back, so the last channel with the id wins.
QString CPlatform::GetChannelNameById(int id) const {
    const auto channel = std::ranges::find(Channels.rbegin(), Channels.rend(), id, &CPlatformChannel::ChannelID);
    return channel == Channels.rend() ? QString() : (*channel)->ChannelName;
}

// With stored ids 4 and 5, the first channel's name gives 4 and an unknown name gives 5. The
// result is still −1 when the fallback, the last channel, is not stored itself.
int CPlatform::GetChannelId(const QString& name) const {
    if (const ChannelHandle channel = FindChannel(name); channel && channel->ChannelID != -1)
        return channel->ChannelID;
    return Channels.empty() ? -1 : Channels.back()->ChannelID;
}

bool CPlatform::RemoveChannel(const QString& name) {
    const ChannelHandle channel = FindChannel(name);
    if (!channel)
        return false;
    // This empties the channel object itself, so anyone who still holds its handle sees it without
    // zones and ruler.
    channel->ClearZones();
    std::erase(Channels, channel);
    return true;
}

bool CPlatform::FindTimeSegment(const QString& name) const {
    // Names are cut when they are added, so a search must cut the same way, or a long name would
    // never be found.
    return FindNamed(TimeSegments, CutToBytes(name, kNameBytes)) != TimeSegments.end();
}

void CPlatform::AddTimeSegment(const QString& name, int start, int end) {
    TimeSegments.push_back({CutToBytes(name, kNameBytes), start, end});
}

void CPlatform::RemoveTimeSegment(const QString& name) {
    RemoveNamed(TimeSegments, CutToBytes(name, kNameBytes));
}

// Repeated letters are kept on purpose: FindFault detects a clash between channels by counting
// them.
std::vector<char> CPlatform::GetManualEventKeys() const {
    std::vector<char> keys;
    for (const ChannelHandle& channel : Channels)
        std::ranges::copy(channel->EventKeys.EnabledKeys(), std::back_inserter(keys));
    return keys;
}

QStringList CPlatform::GetManualEventNames() const {
    QStringList names;
    for (const ChannelHandle& channel : Channels)
        names << channel->EventKeys.EnabledNames();
    names.removeDuplicates();
    return names;
}

QStringList CPlatform::GetZoneNames() const {
    QStringList names;
    if (!Channels.empty())
        for (const ZoneHandle& zone : Channels.front()->GetTrackingZones())
            names << zone->GetName();
    return names;
}

ZoneList CPlatform::GetInterestZones() const {
    return Channels.empty() ? ZoneList() : Channels.front()->GetInterestZones();
}

// Start, end and hidden zones are left out, so FindFault rejects a trigger that names one of them.
QStringList CPlatform::GetRelatedZoneNames() const {
    QStringList names;
    for (const ZoneHandle& zone : GetInterestZones())
        names << zone->GetName();
    names << GetZoneNames();
    if (!Channels.empty() && Channels.front()->GetOutlineZone())
        names << Channels.front()->GetOutlineZone()->GetName();
    return names;
}

// Reports the first fault only. The order matters: the test for an empty list comes first because
// the later steps use the first channel.
QString CPlatform::FindFault() const {
    if (Channels.empty())
        return "请添加视频通道";
    for (const ChannelHandle& channel : Channels)
        if (!channel->GetOutlineZone())
            return QString("%1:未设置平台轮廓图").arg(channel->ChannelName);
    for (const ChannelHandle& channel : Channels)
        if (channel->GetZoneSummary() != Channels.front()->GetZoneSummary())
            return "请检测各通道下区域名称是否一致?";
    const std::vector<char> keys = GetManualEventKeys();
    // A set drops repeats, so the keys A, B, A give 2 against 3. The round brackets are needed:
    // with braces this would be a set of two iterators.
    if (std::set(keys.begin(), keys.end()).size() != keys.size())
        return "请检测各通道下手动记录事件快捷键是否重复?";
    // A trigger whose zone is gone would be taken for one on the outline, and end tests long before their time.
    if (Trigger && !GetRelatedZoneNames().contains(Trigger->RelativeZone))
        return QString("触发器%1的关联区域%2已不存在,请删除该触发器后重新添加")
            .arg(Trigger->EventName, Trigger->RelativeZone);
    return {};
}

bool CPlatform::Validate() const {
    const QString fault = FindFault();
    if (!fault.isEmpty())
        Notify(fault);
    return fault.isEmpty();
}
