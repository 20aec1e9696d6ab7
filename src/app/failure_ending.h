#pragma once

class CMainFrame;
class CRavenfoldApplication;

/// Ends a run that an exception has halted, once its loops have returned: hides the windows, ends and stores the
/// running tests as quitting does but with their indices computed again from their points, and tells the operator in
/// one message what happened and what was stored. Returns the program's exit status. The frame is null when the run
/// failed before it had one.
int EndAfterFailure(CRavenfoldApplication& application, CMainFrame* frame);
