#pragma once

#include <set>

#include <QStringList>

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
    /// Stored events name their behaviour by the key's name, so a renamed key would leave them under no heading, and
    /// a key added later would count nothing in the trials before it.
    bool AreKeysLocked() const;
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
    /// Tells the operator, when this or another experiment has trials on the platform, that their indices no longer
    /// match the setting, and where to refresh them: once for each setting, platform and copy.
    void OnTrialBasisChanged(TrialBasis basis);
    /// Tells the operator, when there are trials on the platform, that their latencies are not this trigger's.
    void OnTriggerAdded() const;

private:
    enum class Condition { Opened, Started, HasTrials, TestsRunning };

    /// The tested trials that rest on the platform's settings.
    struct TrialHolders {
        bool Own = false;    ///< This experiment has some.
        QStringList Others;  ///< The names of the other experiments that have some.

        bool Any() const { return Own || !Others.isEmpty(); }
        /// Says whose trials they are, as the subject of a sentence.
        QString Trials() const;
    };

    bool Holds(Condition condition) const;
    TrialHolders FindTrialHolders() const;

    Workspace& Work;
    bool ShapesReleased = false;
    std::set<TrialBasis> Reminded;
};
