#pragma once

#include <QStringList>

class CDbConnection;

/// What a look at a user's recordings found, as paths relative to the user's folder.
struct RecordingCheck {
    /// Recordings that a trial names again, under the name that they were given just before the program ended.
    QStringList Found;
    /// Recordings that no stored trial names: left by a program that ended while it recorded, or by a deleted trial.
    QStringList Unnamed;
};

/// Matches the recordings under the user's Video folder with the trials that name them. A recording is moved to its
/// final name before that name is stored with its trials, so a trial whose recording is missing takes the one free
/// recording whose name grew from its own (more trials joined it, or the day changed) and stores that name. Costs one
/// query and one walk through the folder.
RecordingCheck CheckRecordings(CDbConnection& connection, const QString& userDataFolder);

/// What the operator is told of it, one text for each kind of finding; none when all is in order.
QStringList TellRecordingCheck(const RecordingCheck& check);
