#pragma once

#include <vector>

#include <opencv2/core/mat.hpp>

#include "model/trial/track_record.h"

class Workspace;

// The steps between the acquisition page and the stores. All of them need a platform.

cv::Size FrameSizeOf(const CPlatform& platform);

/// Before the first trial of a new experiment: checks the platform, stores it as the experiment's, and locks the
/// design. False, with the operator told and nothing locked, when trials could not be stored against it.
bool StartExperiment(Workspace& workspace);

/// Adds an untested trial under a name that no other has.
const CTrackRecord& RegisterTrial(Workspace& workspace, const QString& animalName, const QString& trialName);

/// Stores a trial whose test has just ended, and the experiment's list of trials. When that fails the operator is
/// told, and the trial keeps its points for the next save.
bool StoreTestedTrial(Workspace& workspace, CTrackRecord& trial);

// These read a tested trial and leave its buffers as they were. They give nothing when it cannot be read.
cv::Mat DrawStoredPath(Workspace& workspace, CTrackRecord& trial);
std::vector<cv::Point> ReadStoredPath(Workspace& workspace, CTrackRecord& trial);
CEventLog ReadStoredEvents(Workspace& workspace, CTrackRecord& trial);
