/*
 * Sets up the Qt application before its look and program folder are used, then returns
 * RunRavenfold's exit status.
 */
#include "app/ravenfold_app.h"
#include "app/ravenfold_application.h"
#include "controls/look/look.h"

int main(int argc, char** argv) {
    CRavenfoldApplication application(argc, argv);
    QApplication::setApplicationName("Ravenfold");
    QApplication::setApplicationVersion(RAVENFOLD_VERSION);
    ApplyApplicationLook();
    return RunRavenfold(application, QApplication::applicationDirPath());
}
