#pragma once

#include <QString>

#include "video/test_run_map.h"

/// What the operator is told when the camera's frames of a stretch of time are lost: the running tests that have
/// started before it, each with the stretch in its own seconds. Empty when no test has a hole there. Times are seconds
/// on the source's clock, of the last frame before the hole and the first after it.
QString DescribeFrameHole(const CTestRunMap& running, double from, double to);
