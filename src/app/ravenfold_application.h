#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

#include <QApplication>

/// What an exception that a handler let out was, as far as the operator can use it.
enum class Failure { OutOfMemory, Error };

/// The program's QApplication. An exception that a handler lets out cannot pass through Qt, and Qt supports nothing
/// after one but leaving the event loop: the handler may have stopped halfway through a frame of a running test. So
/// the first one ends the run. From then on no event is delivered and every event loop returns; whoever ran the main
/// loop then ends the running tests and the program (EndAfterFailure).
class CRavenfoldApplication : public QApplication {
public:
    /// The exit status of a run that an exception ended.
    static constexpr int kFailureStatus = 3;

    /// Also takes the exceptions of the program's own threads (base/thread_failure.h) as failures of the run.
    CRavenfoldApplication(int& argc, char** argv);
    ~CRavenfoldApplication() override;

    /// The main loop; returns its exit code.
    int Run();

    bool notify(QObject* receiver, QEvent* event) override;

    bool HasFailed() const { return GetFailure().has_value(); }
    /// The first exception that escaped a handler, if one did.
    std::optional<Failure> GetFailure() const;

    /// Delivers events again, for the steps that end the run after a failure. Call it once no loop runs.
    void Resume();

private:
    void Fail(Failure failure, const char* what);
    /// The exception that is being handled, or the one given.
    void Fail(std::exception_ptr failure);
    /// Runs on the main thread.
    void LeaveEventLoops();

    std::atomic<bool> Halted = false;
    mutable std::mutex FailureLock;
    std::optional<Failure> FirstFailure;
    bool Looping = false;
    /// Qt keeps a request to leave every loop until the main loop has run; without it no dialog can run.
    bool ExitPending = false;
};
