#pragma once

#include <functional>

#include "results/table/trial_result.h"

class Workspace;

// Walks over the experiment's tested trials, in the store's order. A trial that is running is never touched, and
// neither are points and events that are not in the database yet.

/// Is told each new percentage of the trials done, and 0 at the end. Without tested trials it is told nothing.
using Progress = std::function<void(int percent)>;

/// The indices as the store holds them; nothing is computed.
std::vector<TrialResult> ReadWholeTrials(Workspace& workspace);

/// The same, with the indices of the platform's time segments computed from each trial's points.
std::vector<TrialResult> AnalyseTimeSegments(Workspace& workspace, const Progress& progress);

/// Stores the platform's pending changes, then computes and stores every trial's indices again. A trial whose
/// points cannot be read keeps those that it has. A platform that Validate refuses is neither stored nor used: then
/// only the trials that wait to be stored are stored, and the result is false.
bool RecomputeTrials(Workspace& workspace, const Progress& progress);
