#include "ui/VorlaApplication.h"

#include "base/Log.h"

#include <stdexcept>

TVorlaApplication::TVorlaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool TVorlaApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        if (!FHooks.Handle(error))
            qCCritical(lcVorla) << "unhandled error:" << error.what();
    } catch (...) {
        const std::runtime_error error("unknown error");
        if (!FHooks.Handle(error))
            qCCritical(lcVorla) << "unhandled error of unknown kind";
    }
    return false;
}
