#include "app/ravenfold_app.h"
#include "app/ravenfold_application.h"
#include "controls/look/look.h"

int main(int argc, char** argv) {
    CRavenfoldApplication application(argc, argv);
    QApplication::setApplicationName("Ravenfold");
    QApplication::setApplicationVersion(RAVENFOLD_VERSION);
    ApplyApplicationLook();

    CRavenfoldApp theApp(QApplication::applicationDirPath());
    int exitCode = theApp.InitInstance() ? application.Run() : EXIT_SUCCESS;
    if (application.HasFailed())
        exitCode = theApp.EndAfterFailure(application);
    theApp.ExitInstance();
    // Also after an exception while the last messages were read.
    return application.HasFailed() ? CRavenfoldApplication::kFailureStatus : exitCode;
}
