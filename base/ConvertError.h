#pragma once

#include <QString>
#include <stdexcept>

// A text that should name a number or a colour does not. Raised to the caller;
// the application-wide handler answers it with the settings recovery.
class EConvertError : public std::runtime_error
{
public:
    explicit EConvertError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};
