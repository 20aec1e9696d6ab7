#pragma once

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

    /// Whether zones and rulers must stay where they are.
    bool AreShapesLocked() const;
    /// Tells the operator why a drag was refused.
    void OnQueryShapeMove() const;

    /// The platform is a fresh copy that only this experiment uses, so its shapes may move although it has trials.
    void ReleaseShapes();
    /// Ends that exception.
    void RestoreLock() { ShapesReleased = false; }
    /// Tells the operator, once for each copy, that its trials' indices no longer match the shapes.
    void OnShapeMoved();
    /// Tells the operator, when there are trials, that their latencies are not this trigger's.
    void OnTriggerAdded() const;

private:
    enum class Condition { Opened, Started, HasTrials, TestsRunning };

    bool Holds(Condition condition) const;

    Workspace& Work;
    bool ShapesReleased = false;
    bool Reminded = false;
};
