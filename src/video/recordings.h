#pragma once

#include <optional>
#include <vector>

#include <QStringList>

#include "video/avi_length.h"

class CDbConnection;

/// A recording that a stored trial names, as it was found.
struct TrialRecording {
    QString TrialName;
    QString Path;        ///< Relative to the user's folder.
    float TrialSeconds;  ///< How long the trial was tested.
    qint64 Bytes = 0;
    /// How long the file plays; nothing when not one frame of it can be found.
    std::optional<double> RecordedSeconds;
    bool Finished = false;  ///< Its writer finished it.
};

/// A second name of a recording that a trial names: the program ended between giving the file its final name and
/// removing the first. The file is whole.
struct SecondName {
    QString Path;     ///< The name that no trial has.
    QString NamedAs;  ///< The one that a trial has.
};

/// What a look at a user's recordings found, as paths relative to the user's folder.
struct RecordingCheck {
    /// Recordings that no stored trial names: left by a program that ended while it recorded, or by a deleted trial.
    QStringList Unnamed;
    std::vector<SecondName> SecondNames;
    /// Trials whose recording is empty, was never finished, or plays for a shorter time than they were tested: the
    /// program ended while the frames still waited to be written, or the disk was full.
    std::vector<TrialRecording> Short;
    /// Trials whose recording is not where their row says.
    std::vector<TrialRecording> Missing;

    bool IsEmpty() const { return Unnamed.isEmpty() && SecondNames.empty() && Short.empty() && Missing.empty(); }
};

/// Matches the recordings under the user's Video folder with the stored trials that name them. It changes nothing:
/// the recorder stores a file's final name before the first one goes, so every trial that the program stored names
/// a file that is there. Only real folders and regular files inside the user's folder count: no link is followed.
/// Without the trials (the database is not open or cannot be read) it finds nothing, since every recording would
/// seem to be no trial's. Costs one query, one walk through the folder and a look at the head of each named file.
RecordingCheck CheckRecordings(CDbConnection& connection, const QString& userDataFolder);

/// What the operator is told of it: one text, short enough for a box on the smallest screen, and the whole account
/// written to a text file in the user's folder that the text names. Nothing when all is in order.
std::optional<QString> TellRecordingCheck(const RecordingCheck& check, const QString& userDataFolder);
