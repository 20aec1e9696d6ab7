#pragma once

#include "detection/brenquist.h"
#include "model/platform/platform.h"

/// Gives the detector all that the platform says about detection, that of every channel included, and makes it look
/// for the animals afresh. A channel that has left the platform must be deleted from the detector by name.
void ApplyPlatformSettings(CBrenquist& detector, const CPlatform& platform);

/// Gives the detector one channel, new or edited: the platform's size limits and the channel's thresholds, outline,
/// interest zones, hidden zones and background. What the channel lacks is cleared.
void ApplyChannelSettings(CBrenquist& detector, const CPlatform& platform, const CPlatformChannel& channel);

/// Makes a BGR frame of the empty arena the background, both of the channel and in the detector.
void TakeBackground(CBrenquist& detector, CPlatformChannel& channel, const cv::Mat& frame);
