#pragma once

#include "video/recordings.h"

class CDbConnection;

/// The look at a user's recordings at login, with every recorded trial of the user's database. Without the trials
/// (the database is not open or cannot be read) it finds nothing, since every recording would seem to be no trial's.
RecordingCheck CheckUserRecordings(CDbConnection& connection, const QString& userDataFolder);
