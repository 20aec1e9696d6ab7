// The program as it runs from its folder, with an operator who closes every message box and the login as soon as
// they appear.
//
//     program_run <program folder>
//
// The text of each message box goes to standard output, ended by a zero byte; the exit status is the program's.

#include <cstdio>

#include <QMessageBox>
#include <QTimer>

#include "app/ravenfold_app.h"
#include "app/ravenfold_application.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CRavenfoldApplication application(argc, argv);
    if (argc != 2)
        return EXIT_FAILURE;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            return;
        if (const auto* box = qobject_cast<QMessageBox*>(window)) {
            // Without the marks that let a long run of characters break.
            std::fputs(qUtf8Printable(box->text().remove(QChar(0x200B))), stdout);
            std::fputc(0, stdout);
            std::fflush(stdout);
        }
        window->close();
    });
    closer.start(20);
    return RunRavenfold(application, QString::fromLocal8Bit(argv[1]));
}
