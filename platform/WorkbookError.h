#pragma once

#include <QString>

#include <stdexcept>

// The error of the workbook layer: a workbook that cannot be opened, read or
// changed. The message is meant for the user and never holds the file's path.
class EWorkbook : public std::runtime_error
{
public:
    explicit EWorkbook(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}

    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

// A workbook whose structure contradicts itself; `detail` says what was wrong.
[[noreturn]] inline void ThrowDamagedWorkbook(const QString &detail)
{
    throw EWorkbook(QStringLiteral("The workbook is damaged (%1).").arg(detail));
}
