#pragma once

#include "support/test_program_folder.h"
#include "workspace/workspace.h"

/// A Workspace on a temporary program folder, for tests and benchmarks. It stands for the Workspace like a pointer.
class TestWorkspace {
public:
    /// Without an experiment.
    explicit TestWorkspace(std::unique_ptr<CameraDevice> camera = nullptr) { Reopen(std::move(camera)); }

    Workspace& operator*() { return *Current; }
    Workspace* operator->() { return Current.get(); }

    /// Ends the run without saving. Whatever holds the Workspace must be gone by then.
    void Close() { Current.reset(); }

    /// Starts another run on the same files, without an experiment.
    Workspace& Reopen(std::unique_ptr<CameraDevice> camera = nullptr) {
        Close();
        Current = std::make_unique<Workspace>(Folder.UserName, Folder.DatabasePath, Folder.Password, std::move(camera));
        return *Current;
    }

    /// Opens the present experiment in a second run beside this one, as far as it has reached the database.
    std::unique_ptr<Workspace> OpenBeside(std::unique_ptr<CameraDevice> camera = nullptr) {
        const QString path = Folder.Path + "/reopened.ravenfold";
        // Given another folder than the user's, so that the marker stays as it is.
        const CExperiment& experiment = Current->CurrentExperiment.value();
        const bool written =
            CExperimentFile(Folder.Path, path)
                .Save({experiment.id, Folder.UserName, experiment.time}, nullptr, Overwrite::Confirmed);
        auto other =
            std::make_unique<Workspace>(Folder.UserName, Folder.DatabasePath, Folder.Password, std::move(camera));
        if (!written || other->OpenExperiment(path) != OpenResult::Opened)
            throw std::runtime_error("cannot open the experiment again");
        return other;
    }

    /// The same, in place of this run.
    Workspace& ReopenExperiment(std::unique_ptr<CameraDevice> camera = nullptr) {
        Current = OpenBeside(std::move(camera));
        return *Current;
    }

    /// Starts an experiment with the group "对照组" of that many animals, and returns its platform "旷场", which is
    /// neither stored nor has channels yet.
    CPlatform& StartExperiment(int animals = 4) {
        if (Current->NewExperiment() != NewResult::Started)
            throw std::runtime_error("cannot start an experiment");
        Current->CurrentExperiment->SetName("实验一");
        Current->CurrentExperiment->SaveName();
        Current->ExperimentGroups.UpsertGroup(0, "对照组", animals, {});
        Current->CurrentExperiment->SaveAnimalInfo(Current->ExperimentGroups);
        Current->CurrentPlatform = std::make_unique<CPlatform>();
        Current->CurrentPlatform->SetName("旷场");
        return *Current->CurrentPlatform;
    }

    /// Adds the trial "<animal>-<number>", tested over these points. Workspace::StoreTrial stores it.
    CTrackRecord& AddTestedTrial(const QString& animal, int number, const QString& channel,
                                 const std::vector<TrackPoint>& points, int frameRate = 25) {
        CTrackRecord& record = AddTrial(Current->TrackStore, animal, number);
        FinishTrial(Current->TrackStore, record, *Current->CurrentPlatform, channel, points, frameRate);
        return record;
    }

    /// Makes every write to the database fail, or work again.
    void SetSavesFail(bool fail) { ::SetSavesFail(Current->DbConnection, fail); }

    const TestProgramFolder Folder;

private:
    std::unique_ptr<Workspace> Current;
};
