#pragma once

#include <optional>
#include <span>
#include <vector>

#include <QStringList>

#include "video/avi_length.h"

/// A stored trial that was recorded, as its row has it.
struct RecordedTrial {
    QString TrackName;
    QString VideoFileName;  ///< Where the recording was when it was stored.
    float Duration = 0;     ///< How long the trial was tested, in seconds.
    /// How far into the recording its test began, in seconds. Unknown for a trial stored by an earlier build or tested
    /// again from its recording, whose part is then taken to begin with the recording: it began there or later.
    std::optional<double> Start;
};

/// Where the recording that a trial names is now. The recorder stores where it put the file, inside the user's folder
/// as it stood then; when the folder has been moved or restored elsewhere since, the recording is at the same place
/// under the folder as it stands now, which is where its name has the user's folder and Video in a row. Empty when the
/// name leads to no place inside the user's folder, which is where the program reads recordings. The look at login,
/// the replay and the re-test all find a recording through this.
QString FindTrialRecording(const QString& storedName, const QString& userDataFolder);

/// A recording that a stored trial names, as it was found.
struct TrialRecording {
    QString TrialName;
    /// Relative to the user's folder; whole, from the root, when the stored name leads to no place in the folder.
    QString Path;
    float TrialSeconds;                  ///< How long the trial was tested.
    std::optional<double> StartSeconds;  ///< Where in the recording its test began, when that is known.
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
    /// Trials whose recording is empty, or ends before the trial's own part of it does: the program ended while the
    /// frames still waited to be written, or the disk was full.
    std::vector<TrialRecording> Short;
    /// Trials whose recording is not where their row says.
    std::vector<TrialRecording> Missing;

    bool IsEmpty() const { return Unnamed.isEmpty() && SecondNames.empty() && Short.empty() && Missing.empty(); }
};

/// Matches the recordings under the user's Video folder with the stored trials that name them. It changes nothing:
/// the recorder stores a file's final name before the first one goes, so every trial that the program stored names
/// a file that is there. Only real folders and regular files inside the user's folder count: no link is followed.
/// It must be given every recorded trial of the user's database, or a recording would seem to be no trial's. Costs
/// one walk through the folder and a measure of each named file.
RecordingCheck CheckRecordings(std::span<const RecordedTrial> trials, const QString& userDataFolder);

/// What the operator is told of it: one text, short enough for a box on the smallest screen, and the whole account
/// written to a text file in the user's folder that the text names. Nothing when all is in order.
std::optional<QString> TellRecordingCheck(const RecordingCheck& check, const QString& userDataFolder);
