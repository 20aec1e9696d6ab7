#pragma once

#include "road/operator.h"
#include "support/result_cells.h"

// The things that an experimenter does, each a few clicks.

void Register(Operator& user, const QString& name, const QString& password);
void LogIn(Operator& user, const QString& password);

void NewExperiment(Operator& user, const QString& name);
void AddGroup(Operator& user, int row, const QString& name, int animals);
void OpenExperiment(Operator& user, const QString& path);
void Quit(Operator& user);

/// On a machine without a camera, a new platform complains of that first.
void NewPlatformOverFile(Operator& user, const QString& name, const QString& clip);
void AddChannel(Operator& user, const QString& channel);
/// `tool` and `role` are the names of a tool button and of a radio button; the box is in video pixels.
void DrawZone(Operator& user, const QString& channel, const QString& tool, const QRect& box, const QString& role,
              const QString& name);
/// Stretches the ruler that came with the outline, and says how long it is.
void Calibrate(Operator& user, const QString& channel, const QRect& outline, int pixels, int millimetres);
void EnableKey(Operator& user, const QString& channel, char letter, const QString& behaviour);

/// Adds the animal's next trial under the proposed name.
void AddTrial(Operator& user, const QString& animal);
void StartTest(Operator& user, const QString& trial, const QString& channel);
/// Until the selected channel's test has run for that long.
void AwaitTestTime(Operator& user, double seconds);

/// The results grid, once it shows that many trials, without its empty rows and columns.
Cells AwaitResults(Operator& user, int trials);
