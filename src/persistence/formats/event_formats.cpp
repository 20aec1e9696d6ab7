/*
 * Turns a channel's manual keys and a trial's events into INI text and back. Each key or event has
 * a numbered section, Event0, Event1 and so on, and the names that a writer gives its values have
 * to stay the same in its reader. The readers run inside CStrictReader::Read, where damage is
 * noted with SetDamaged and reading goes on with what can still be used.
 */
#include "persistence/formats/event_formats.h"

#include <algorithm>
#include <bitset>

#include "persistence/formats/strict_reader.h"

CIniFile WriteEventKeySet(const CEventKeySet& keys) {
    CIniFile ini;
    for (int i = 0; i < CEventKeySet::kKeyCount; ++i) {
        const std::string section = Numbered("Event", i);
        const char letter = static_cast<char>('A' + i);
        const EventKeyEntry& entry = keys.Get(letter);
        // Stored as the letter's code, so A is Key=65 in Event0 and Z is Key=90 in Event25.
        ini.WriteInt(section, "Key", letter);
        ini.WriteInt(section, "Check", entry.Check);
        ini.WriteString(section, "Name", entry.Name);
        ini.WriteString(section, "Discription", entry.Discription);
    }
    return ini;
}

CEventKeySet ReadEventKeySet(QByteArrayView stored, bool* damaged) {
    return CStrictReader::Read(stored, damaged, [](CStrictReader& text) {
        CEventKeySet keys;
        // One bit for each letter. With 26 sections and 26 letters, no missing and no repeated
        // code means that all are named.
        std::bitset<CEventKeySet::kKeyCount> named;
        for (int i = 0; i < CEventKeySet::kKeyCount; ++i) {
            const std::string section = Numbered("Event", i);
            const std::optional<int> code = text.FindInt(section, "Key", 'A', 'Z');
            // The writer names every letter once.
            if (!code || named.test(*code - 'A'))
                text.SetDamaged();
            else
                named.set(*code - 'A');
            const auto letter = static_cast<char>(code ? *code : text.GetLenientInt(section, "Key", 'A'));
            const bool check = text.GetInt(section, "Check", 0, 1, CStrictReader::Lenient{0}) != 0;
            const QString name = text.GetString(section, "Name");
            keys.Set(check, letter, name, text.GetString(section, "Discription"));
        }
        return keys;
    });
}

CIniFile WriteEventLog(const CEventLog& log) {
    CIniFile ini;
    if (log.GetCount() > 0)
        ini.WriteInt("Title", "EventNum", log.GetCount());
    for (int i = 0; const EventLogEntry& entry : log.GetAll()) {
        const std::string section = Numbered("Event", i++);
        // The kind is stored by its number, so the values of EventKind are part of the stored
        // form: renumbering them would change what stored logs say.
        ini.WriteInt(section, "EventType", static_cast<int>(entry.EventType));
        ini.WriteString(section, "Name", entry.Name);
        ini.WriteFloat(section, "Start", entry.Start);
        ini.WriteFloat(section, "Duration", entry.Duration);
    }
    return ini;
}

CEventLog ReadEventLog(QByteArrayView stored, bool* damaged) {
    return CStrictReader::Read(stored, damaged, [](CStrictReader& text) {
        CEventLog log;
        // The writer writes an empty log as an empty text.
        if (text.IsEmpty())
            return log;
        const int stated = text.GetInt("Title", "EventNum", 1, INT_MAX, 0);
        // A damaged log is not used, so the lesser count serves.
        const int count = std::min(text.CountSections(stated, "Event", INT_MAX), stated);
        for (int i = 0; i < count; ++i) {
            const std::string section = Numbered("Event", i);
            if (!text.Holds(section))
                continue;
            const int lowest = static_cast<int>(EventKind::ManualKey);
            const int highest = static_cast<int>(EventKind::Exploration);
            const int kind = text.GetInt(section, "EventType", lowest, highest, CStrictReader::Lenient{0});
            const QString name = text.GetString(section, "Name");
            const float start = text.GetFloat(section, "Start");
            // kNoDuration is compared exactly below, after a trip through text of two decimals, so
            // it has to be a number that such text gives back unchanged.
            const float duration = text.GetFloat(section, "Duration");
            // An event lies within its trial, which starts at 0, and lasts 0 or more, or has no length.
            if (start < 0 || (duration < 0 && duration != EventLogEntry::kNoDuration))
                text.SetDamaged();
            // A number outside the range names no kind, so its event is left out rather than cast
            // to one.
            if (kind >= lowest && kind <= highest)
                log.Add(static_cast<EventKind>(kind), name, start, duration);
        }
        return log;
    });
}
