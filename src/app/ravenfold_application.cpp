#include "app/ravenfold_application.h"

#include <cstdio>
#include <exception>
#include <new>
#include <utility>

#include <QThread>

#include "base/thread_failure.h"

CRavenfoldApplication::CRavenfoldApplication(int& argc, char** argv) : QApplication(argc, argv) {
    SetThreadFailureHandler([this](std::exception_ptr error) {
        // Once the run is failing, its ending needs none of these threads, and must not be halted again.
        if (!HasFailed())
            return Fail(std::move(error));
        std::fprintf(stderr, "exception on a thread while the run ends\n");
    });
}

CRavenfoldApplication::~CRavenfoldApplication() {
    SetThreadFailureHandler({});
}

int CRavenfoldApplication::Run() {
    Looping = true;
    const int status = exec();
    Looping = false;
    return status;
}

bool CRavenfoldApplication::notify(QObject* receiver, QEvent* event) {
    // What comes after a failure would work on whatever the failed handler left halfway. Only the call that leaves
    // the loops from another thread gets through.
    if (Halted.load() && receiver != this)
        return false;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Fail(std::current_exception());
    }
    return false;
}

void CRavenfoldApplication::Fail(std::exception_ptr failure) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::bad_alloc& error) {
        Fail(Failure::OutOfMemory, error.what());
    } catch (const std::exception& error) {
        Fail(Failure::Error, error.what());
    } catch (...) {
        Fail(Failure::Error, "unknown exception");
    }
}

std::optional<Failure> CRavenfoldApplication::GetFailure() const {
    const std::scoped_lock lock(FailureLock);
    return FirstFailure;
}

void CRavenfoldApplication::Fail(Failure failure, const char* what) {
    // For whoever looks into it; the operator can do nothing with the library's words.
    std::fprintf(stderr, "exception that ends the run: %s\n", what);
    {
        const std::scoped_lock lock(FailureLock);
        if (!FirstFailure)
            FirstFailure = failure;
    }
    Halted = true;
    if (QThread::currentThread() == thread())
        LeaveEventLoops();
    else
        QMetaObject::invokeMethod(this, &CRavenfoldApplication::LeaveEventLoops, Qt::QueuedConnection);
}

void CRavenfoldApplication::LeaveEventLoops() {
    ExitPending = ExitPending || !Looping;
    exit(kFailureStatus);
}

void CRavenfoldApplication::Resume() {
    Halted = false;
    if (std::exchange(ExitPending, false)) {
        QMetaObject::invokeMethod(
            this, [] { exit(kFailureStatus); }, Qt::QueuedConnection);
        exec();
    }
}
