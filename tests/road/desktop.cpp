/*
 * Runs helper processes for the test and builds a private X display out of them. The constructor
 * starts the X server, reads the display number it prints, puts that into the environment and only
 * then starts the window manager with it. A command that fails or does not respond in time ends in
 * a std::runtime_error that quotes its command line.
 */
#include "road/desktop.h"

#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace {

/// Only ever used up when something is broken.
constexpr int kPatienceMs = 120'000;

[[noreturn]] void Fail(const QProcess& process, const char* what) {
    throw std::runtime_error((process.program() + ' ' + process.arguments().join(' ') + ' ' + what).toStdString());
}

}  // namespace

void RunCommand(const QString& command, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(command, arguments);
    // waitForFinished() also returns false for a command that could not start. The exit status
    // comes before the exit code, since the code means nothing after a crash.
    if (!process.waitForFinished(kPatienceMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        Fail(process, "failed");
}

void StartChild(QProcess& process, const QString& command, const QStringList& arguments) {
    // Runs in the child between fork and exec. The setting survives exec, so the kernel sends
    // SIGTERM when the parent dies, even if no destructor gets to run.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Only the error channel is forwarded; standard output stays a pipe for ReadLine().
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(command, arguments);
    if (!process.waitForStarted(kPatienceMs))
        Fail(process, "did not start");
}

QByteArray ReadLine(QProcess& process) {
    // Output can arrive in pieces, so one wait may not yet give a whole line.
    while (!process.canReadLine())
        if (!process.waitForReadyRead(kPatienceMs))
            Fail(process, "gave no answer");
    return process.readLine().trimmed();
}

Desktop::Desktop(QSize size) {
    const QString screen = QString("%1x%2x24").arg(size.width()).arg(size.height());
    StartChild(Server, "Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", screen});
    // With -displayfd 1 the server picks a free display and prints its number once it takes
    // clients, so this also waits for it. A line "5" gives ":5".
    Variables.insert("DISPLAY", ':' + ReadLine(Server));
    Variables.insert("QT_QPA_PLATFORM", "xcb");
    // Nothing of the desktop from which the test was started may reach this one.
    for (const char* name :
         {"QT_IM_MODULE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "SESSION_MANAGER", "XMODIFIERS"})
        Variables.remove(name);
    Variables.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");

    WindowManager.setProcessEnvironment(Variables);
    StartChild(WindowManager, "openbox", {"--config-file", "/etc/xdg/openbox/rc.xml", "--startup", "echo ready"});
    // Other lines may come before the echo of the startup command; they are skipped.
    while (ReadLine(WindowManager) != "ready") {
    }
}

Desktop::~Desktop() {
    // The window manager goes first because it is a client of the server.
    for (QProcess* process : {&WindowManager, &Server}) {
        process->terminate();
        process->waitForFinished();
    }
}
