#include "base/Log.h"

#include <exception>

Q_LOGGING_CATEGORY(lcVorla, "vorla")

void LogCaughtException(const char *what)
{
    try {
        throw;
    } catch (const std::exception &error) {
        qCWarning(lcVorla).noquote() << what << "-" << error.what();
    } catch (...) {
        qCWarning(lcVorla).noquote() << what << "- unknown error";
    }
}
