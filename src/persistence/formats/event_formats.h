#pragma once

#include "model/platform/event_key_set.h"
#include "model/trial/event_log.h"
#include "persistence/formats/ini_file.h"

/// The 26 manual keys of a channel.
CIniFile WriteEventKeySet(const CEventKeySet& keys);
CEventKeySet ReadEventKeySet(const CIniFile& ini);

/// The events of a trial, with their times to a hundredth of a second. An empty log is an empty text.
CIniFile WriteEventLog(const CEventLog& log);
CEventLog ReadEventLog(const CIniFile& ini);
