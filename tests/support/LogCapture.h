#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects what the program writes to its log category ("vorla") while it
// lives; other messages go on to the handler that was there before.
class TLogCapture
{
public:
    TLogCapture();
    ~TLogCapture();
    TLogCapture(const TLogCapture &) = delete;
    TLogCapture &operator=(const TLogCapture &) = delete;

    QStringList Messages() const;
    // A message contains the text.
    bool Has(const QString &text) const;

private:
    static void Handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable QMutex FMutex;
    QStringList FMessages;
    QtMessageHandler FPrevious = nullptr;
};
