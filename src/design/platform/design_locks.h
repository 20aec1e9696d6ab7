#pragma once

#include <set>

class Workspace;

/// The commands of the platform page that can be refused.
enum class DesignCommand {
    NewPlatform,
    LoadPlatform,
    DeletePlatform,
    ChooseSource,
    DrawShape,
    SplitOutline,
    DeleteZone,
    AddChannel,
    DeleteChannel,
    AddTimeSegment,
    DeleteTimeSegment,
    ChangeTrigger,
};

/// A setting that stored trials' indices are computed from. Their stored numbers stay those of the old setting until
/// the results page refreshes them, while a time segment's row is computed with the new one at once.
enum class TrialBasis {
    Shapes,  ///< The place of a zone or of a ruler.
    RulerLength,
    StillSpeed,
    OverlapRate,
    TrackPosition,
};

/// Decides what may still be designed. Running tests and stored trials rest on the platform as it is, and the answers
/// follow from the workspace each time, so no missed message can leave them unprotected.
class DesignLocks {
public:
    explicit DesignLocks(Workspace& workspace) : Work(workspace) {}

    /// If not, the operator is told why.
    bool Allows(DesignCommand command) const;

    bool AreTestsRunning() const;
    bool IsExperimentStarted() const;
    bool AreKeysLocked() const { return IsExperimentStarted() || AreTestsRunning(); }
    /// Whether trials are stored on the platform, whose indices rest on its settings.
    bool HasTrials() const;

    /// Whether zones and rulers must stay where they are.
    bool AreShapesLocked() const;
    /// Tells the operator why a drag was refused.
    void OnQueryShapeMove() const;

    /// The platform is a fresh copy that only this experiment uses, so its shapes may move although it has trials.
    void ReleaseShapes();
    /// Ends that exception, for another platform or new trials.
    void RestoreLock();
    /// Tells the operator, when there are trials, that their indices no longer match the setting: once for each
    /// setting, platform and copy.
    void OnTrialBasisChanged(TrialBasis basis);
    /// Tells the operator, when there are trials, that their latencies are not this trigger's.
    void OnTriggerAdded() const;

private:
    enum class Condition { Opened, Started, HasTrials, TestsRunning };

    bool Holds(Condition condition) const;

    Workspace& Work;
    bool ShapesReleased = false;
    std::set<TrialBasis> Reminded;
};
