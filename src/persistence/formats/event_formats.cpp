#include "persistence/formats/event_formats.h"

#include <algorithm>
#include <bitset>

CIniFile WriteEventKeySet(const CEventKeySet& keys) {
    CIniFile ini;
    for (int i = 0; i < CEventKeySet::kKeyCount; ++i) {
        const std::string section = Numbered("Event", i);
        const char letter = static_cast<char>('A' + i);
        const EventKeyEntry& entry = keys.Get(letter);
        ini.WriteInt(section, "Key", letter);
        ini.WriteInt(section, "Check", entry.Check);
        ini.WriteString(section, "Name", entry.Name);
        ini.WriteString(section, "Discription", entry.Discription);
    }
    return ini;
}

CEventKeySet ReadEventKeySet(const CIniFile& ini, bool* damaged) {
    CEventKeySet keys;
    std::bitset<CEventKeySet::kKeyCount> named;
    for (int i = 0; i < CEventKeySet::kKeyCount; ++i) {
        const std::string section = Numbered("Event", i);
        const auto letter = static_cast<char>(ini.GetInt(section, "Key", 'A'));
        const int index = (letter & ~0x20) - 'A';
        if (ini.HasKey(section, "Key") && index >= 0 && index < CEventKeySet::kKeyCount)
            named.set(index);
        keys.Set(ini.GetInt(section, "Check") != 0, letter, ini.GetString(section, "Name"),
                 ini.GetString(section, "Discription"));
    }
    // The writer names every letter once.
    if (damaged && !named.all())
        *damaged = true;
    return keys;
}

CIniFile WriteEventLog(const CEventLog& log) {
    CIniFile ini;
    if (log.GetCount() > 0)
        ini.WriteInt("Title", "EventNum", log.GetCount());
    for (int i = 0; const EventLogEntry& entry : log.GetAll()) {
        const std::string section = Numbered("Event", i++);
        ini.WriteInt(section, "EventType", static_cast<int>(entry.EventType));
        ini.WriteString(section, "Name", entry.Name);
        ini.WriteFloat(section, "Start", entry.Start);
        ini.WriteFloat(section, "Duration", entry.Duration);
    }
    return ini;
}

CEventLog ReadEventLog(const CIniFile& ini, bool* damaged) {
    CEventLog log;
    const int stated = ini.GetInt("Title", "EventNum");
    const int count = std::min(stated, ini.GetSectionCount() - 1);
    int held = 0;
    for (int i = 0; i < count; ++i) {
        const std::string section = Numbered("Event", i);
        held += ini.GetKeyCount(section) > 0;
        const auto kind = static_cast<EventKind>(ini.GetInt(section, "EventType"));
        if (kind >= EventKind::ManualKey && kind <= EventKind::Exploration)
            log.Add(kind, ini.GetString(section, "Name"), ini.GetFloat(section, "Start"),
                    ini.GetFloat(section, "Duration"));
    }
    if (damaged && held < stated)
        *damaged = true;
    return log;
}
