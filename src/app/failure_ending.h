#pragma once

class CMainFrame;
class CRavenfoldApplication;
class MessageBoxSink;

/// Ends a run that an exception has halted, once its loops have returned: ends and stores the running tests as
/// quitting does but with their indices computed again from their points, hides the windows, and tells the operator
/// in one message what happened and what was stored. Returns the program's exit status. The frame is null when the run
/// failed before it had one.
int EndAfterFailure(CRavenfoldApplication& application, CMainFrame* frame);

/// Lets the notices be read, then ends the process with the failure's status, without taking anything down: what
/// the failure left halfway may include the framework's own objects, which do not survive an exception that went
/// through them, while every stored trial is in the database by then. Also when the message cannot be shown.
[[noreturn]] void ExitAfterFailure(MessageBoxSink& notices);
