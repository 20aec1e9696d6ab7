#pragma once

#include <QDialog>
#include <QGridLayout>

/// Gives a tool's window its heavy blue frame and a fixed size. Returns the grid inside, for the tool's controls.
QGridLayout* FrameTool(QDialog& tool, int spacing);
