#pragma once

#include <QProcess>
#include <QSize>

/// Runs a command to its end, and throws unless it succeeds.
void RunCommand(const QString& command, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

/// Starts a process that cannot outlive the test.
void StartChild(QProcess& process, const QString& command, const QStringList& arguments);

/// The process's next line of output. Throws when it ends or stays silent instead.
QByteArray ReadLine(QProcess& process);

/// A screen of our own: an X server with a window manager.
class Desktop {
public:
    explicit Desktop(QSize size);
    ~Desktop();

    /// What a process needs in order to appear on it.
    const QProcessEnvironment& Environment() const { return Variables; }

    /// Sends mouse or key input through the X server, with xdotool's commands.
    void Input(const QStringList& commands) const { RunCommand("xdotool", commands, Variables); }

private:
    QProcess Server;
    QProcess WindowManager;
    QProcessEnvironment Variables = QProcessEnvironment::systemEnvironment();
};
