#pragma once

#include <span>
#include <vector>

#include <opencv2/core/mat.hpp>

#include "model/trial/track_point.h"

class CPlatformChannel;

// The picture of a trial's path. Thinning and smoothing serve the eye only; no index uses them.

/// The body points without the small movements, as a smooth curve. Empty for a trial without points.
std::vector<cv::Point> ThinTrackPath(const TrackPointArray& points);

/// Samples a curve through the points, 201 samples from each point to the next.
std::vector<cv::Point> SmoothTrackBezier(std::span<const cv::Point> points);

// Without a channel all three are false.
bool IsOutsideOutline(cv::Point point, const CPlatformChannel* channel);
bool IsInInterestZone(cv::Point point, const CPlatformChannel* channel);
bool IsInHiddenZone(cv::Point point, const CPlatformChannel* channel);
/// A path is shown only where none of the three holds.
bool IsDrawable(cv::Point point, const CPlatformChannel* channel);

// The strokes of a path picture: a red start, green pieces and a blue end, in a BGR image.
void DrawPathStart(cv::Mat& image, cv::Point point);
void DrawPathPiece(cv::Mat& image, cv::Point from, cv::Point to);
void DrawPathEnd(cv::Mat& image, cv::Point point);

/// Whitens the image and draws the path into it. False when there are no points.
bool DrawTrackPath(cv::Mat& image, const TrackPointArray& points, const CPlatformChannel* channel);
