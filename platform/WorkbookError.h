#pragma once

#include <QString>

#include <stdexcept>

// What kept a workbook from being changed, where a caller may want to say it
// in its own words; Other for everything else (the message says what).
enum class TWorkbookFault { Other, DiskFull, ReadOnly, CellTooLong };

// The error of the workbook layer: a workbook that cannot be opened, read or
// changed. The message is meant for the user and never holds the file's path.
class EWorkbook : public std::runtime_error
{
public:
    explicit EWorkbook(const QString &message, TWorkbookFault fault = TWorkbookFault::Other)
        : std::runtime_error(message.toStdString()), FMessage(message), FFault(fault) {}

    const QString &Message() const { return FMessage; }
    TWorkbookFault Fault() const { return FFault; }

private:
    QString FMessage;
    TWorkbookFault FFault;
};

// A workbook whose structure contradicts itself; `detail` says what was wrong.
[[noreturn]] inline void ThrowDamagedWorkbook(const QString &detail)
{
    throw EWorkbook(QStringLiteral("The workbook is damaged (%1).").arg(detail));
}
