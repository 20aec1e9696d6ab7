#pragma once

#include <QApplication>

/// The program's QApplication. An exception that a handler lets out would pass through Qt, which cannot carry it,
/// and end the program with every running test. Here it ends only the event that raised it, such as one video frame
/// or one click, and the operator is told; timers and tests go on.
class CRavenfoldApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};
