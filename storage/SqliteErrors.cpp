#include "storage/SqliteErrors.h"

ESQLite3::ESQLite3(int code, const QString &engineText)
    : std::runtime_error(QStringLiteral("SQLite Error %1 - %2").arg(QString::number(code), engineText).toStdString()),
      FErrorCode(code), FErrorMessage(engineText)
{
}

ESQLite3::ESQLite3(int code)
    : std::runtime_error(QStringLiteral("SQLite Error %1").arg(code).toStdString()), FErrorCode(code)
{
}

ESQLite3::ESQLite3(const QString &message) : std::runtime_error(message.toStdString()) {}
