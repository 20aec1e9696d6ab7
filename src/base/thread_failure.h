#pragma once

#include <exception>
#include <functional>

// What becomes of an exception on a thread of the program's own, the recorder's writer or a camera's reader. Such a
// thread cannot end the run itself: only the window's thread may end and store the running tests. So it hands the
// exception to the run's one ending and stops its own work.

/// Called on the failed thread; must be callable from any thread and return at once.
using ThreadFailureHandler = std::function<void(std::exception_ptr failure)>;

/// Installs the handler and returns the one before it. Without one, a failure ends the process as an exception that
/// nothing catches would.
ThreadFailureHandler SetThreadFailureHandler(ThreadFailureHandler handler);

/// Runs `work` and hands whatever escapes it to the handler. False when something did.
bool RunHandingOverFailure(const std::function<void()>& work);
