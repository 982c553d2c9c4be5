#include "support/LogCapture.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>

namespace {
TLogCapture *ActiveCapture = nullptr;
}

TLogCapture::TLogCapture()
{
    ActiveCapture = this;
    FPrevious = qInstallMessageHandler(&TLogCapture::Handler);
}

TLogCapture::~TLogCapture()
{
    qInstallMessageHandler(FPrevious);
    ActiveCapture = nullptr;
}

void TLogCapture::Handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    TLogCapture *capture = ActiveCapture;
    if (capture && context.category && std::strcmp(context.category, "vorla") == 0) {
        const QMutexLocker lock(&capture->FMutex);
        capture->FMessages.append(message);
        return;
    }
    if (capture && capture->FPrevious)
        capture->FPrevious(type, context, message);
}

QStringList TLogCapture::Messages() const
{
    const QMutexLocker lock(&FMutex);
    return FMessages;
}

bool TLogCapture::Has(const QString &text) const
{
    const QStringList messages = Messages();
    return std::any_of(messages.cbegin(), messages.cend(), [&](const QString &m) { return m.contains(text); });
}
