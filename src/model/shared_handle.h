#pragma once

#include <memory>

/// How channels, zones and rulers are shared between the platform, the display and the analyses.
template <class T>
using CSharedHandle = std::shared_ptr<T>;
