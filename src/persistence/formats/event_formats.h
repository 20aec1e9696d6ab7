#pragma once

#include "model/platform/event_key_set.h"
#include "model/trial/event_log.h"
#include "persistence/formats/ini_file.h"

// The readers take what the stored text holds, and note in `damaged`, if given, a text that is not whole (see
// CStrictReader): a key set that does not name each of the 26 letters once, or whose check is not 0 or 1, or an
// event log whose count is not that of its events, or that has an event of an unknown kind.

/// The 26 manual keys of a channel.
CIniFile WriteEventKeySet(const CEventKeySet& keys);
CEventKeySet ReadEventKeySet(QByteArrayView stored, bool* damaged = nullptr);

/// The events of a trial, with their times to a hundredth of a second. An empty log is an empty text.
CIniFile WriteEventLog(const CEventLog& log);
CEventLog ReadEventLog(QByteArrayView stored, bool* damaged = nullptr);
