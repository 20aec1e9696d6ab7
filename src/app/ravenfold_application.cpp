#include "app/ravenfold_application.h"

#include <cstdio>
#include <exception>

#include "base/notice.h"

bool CRavenfoldApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        // For whoever looks into it; the operator can do nothing with the library's words.
        std::fprintf(stderr, "%s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "unknown exception\n");
    }
    Notify("程序出错,此次操作未能完成");
    return false;
}
