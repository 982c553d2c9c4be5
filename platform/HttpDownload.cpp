#include "platform/HttpDownload.h"

#include "platform/PlatformLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>

namespace {

constexpr qint64 Megabyte = 1048576;

qint64 TickMs()
{
    static QElapsedTimer clock = [] { QElapsedTimer t; t.start(); return t; }();
    return clock.elapsed();
}

} // namespace

QString DownloadTempFile(const QString &finalName)
{
    return finalName + QStringLiteral(".tmp");
}

QString DownloadProgressLabel(qint64 bytesSoFar, qint64 size)
{
    return QStringLiteral("%1/%2MB").arg(bytesSoFar / Megabyte).arg(size / Megabyte);
}

THTTPSendEx::THTTPSendEx() = default;

qint64 THTTPSendEx::ExpectedSize() const
{
    qint64 length = 0;
    qint64 textLength = 0;
    for (const QString &line : FHeaders) {
        textLength += line.size() + 2; // each line closed by CR LF
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && line.left(colon).compare(u"Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 value = line.mid(colon + 1).trimmed().toLongLong(&ok);
            length = ok ? value : 0;
        }
    }
    return length + textLength;
}

void THTTPSendEx::SocketStatus(int reason, const QString &value)
{
    if (OnSocketStatus)
        OnSocketStatus(reason, value);
    bool ok = false;
    const qint64 bytes = value.toLongLong(&ok);
    FBytesSoFar += ok ? bytes : 0;
    FElapsed = TickMs() - FStartTime;
    if (reason == SocketStatusRead)
        DoProgress(true);
    else if (reason == SocketStatusWrite)
        DoProgress(false);
}

bool THTTPSendEx::Get(const QString &url, THttpSink &sink)
{
    FBytesSoFar = 0;
    FExpectedSize = 0;
    FStartTime = 0;
    FEndTime = 0;
    FElapsed = 0;
    FDownloadSize.store(0);
    FExpectedSize = ExpectedSize();
    FStartTime = TickMs();
    DoStart();

    THttpOptions options;
    options.Version = Protocol == "1.0" ? THttpOptions::TVersion::Http10 : THttpOptions::TVersion::Http11;
    options.UserAgent = UserAgent;
    options.ConnectTimeout = ConnectTimeout;
    options.StallTimeout = StallTimeout;
    options.LowSpeedTime = LowSpeedTime;
    options.Abort = Abort;
    options.ReceiveBuffer = 256 * 1024;
    THttpEvents events;
    events.OnSocketBytes = [this](bool reading, qint64 bytes) {
        SocketStatus(reading ? SocketStatusRead : SocketStatusWrite, QString::number(bytes));
    };
    events.OnHeaders = [this](int, qint64 contentLength) { FDownloadSize.store(qMax<qint64>(0, contentLength)); };
    FResult = HttpGet(url.toUtf8(), options, sink, events);
    FHeaders.clear();
    for (const QByteArray &line : std::as_const(FResult.HeaderLines))
        FHeaders.append(QString::fromLatin1(line));
    const bool ok = FResult.Complete();
    FLastError = ok ? QString() : FResult.FailureText();

    FEndTime = TickMs();
    DoEnd();
    return ok;
}

bool THTTPSendEx::DownloadToStream(const QString &url, QIODevice &stream)
{
    THttpDeviceSink sink(stream);
    return Get(url, sink);
}

bool THTTPSendEx::DownloadToFile(const QString &url, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FLastError = QStringLiteral("cannot create %1: %2").arg(fileName, file.errorString());
        return false;
    }
    const bool ok = DownloadToStream(url, file) && file.flush();
    file.close();
    if (!ok) {
        // What arrived of an error page or a broken transfer is not the file.
        file.remove();
    }
    return ok;
}

THTTPDownload::THTTPDownload(const QString &url, const QString &kind, const QString &target, QObject *parent)
    : QThread(parent), FUrl(url), FKind(kind), FTarget(target)
{
    FClient.Abort = &FAbort;
    FClient.OnStart = [](THTTPSendEx &, qint64) {};
    FClient.OnEnd = [](THTTPSendEx &) {};
    FClient.OnProgress = [this](THTTPSendEx &sender, bool reading, qint64 bytes, qint64 expected) {
        DownloadProgress(sender, reading, bytes, expected);
    };
    // The program's end stops a download still running.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &THTTPDownload::Stop, Qt::DirectConnection);
}

THTTPDownload::~THTTPDownload()
{
    Stop();
    // The transfer looks at the flag every few tens of milliseconds.
    if (!wait(QDeadlineTimer(5000))) {
        qCWarning(lcPlatform) << "a download thread is slow to stop:" << FUrl;
        wait();
    }
}

void THTTPDownload::run()
{
    bool ok = false;
    try {
        ok = FClient.DownloadToFile(FUrl, FTarget);
        if (!ok)
            qCWarning(lcPlatform) << "download failed:" << FClient.LastError();
    } catch (const std::exception &e) {
        qCWarning(lcPlatform) << "download failed:" << e.what();
        QFile::remove(FTarget);
    }
    FSucceeded.store(ok);
    emit Done(ok);
}

void THTTPDownload::DownloadProgress(THTTPSendEx &sender, bool, qint64 bytesSoFar, qint64)
{
    const qint64 size = sender.DownloadSize();
    if (size <= 0)
        return;
    const int percent = int(qMin<qint64>(100, bytesSoFar * 100 / size));
    const qint64 megabytes = bytesSoFar / Megabyte;
    if (percent == FLastPercent && megabytes == FLastMegabytes)
        return;
    FLastPercent = percent;
    FLastMegabytes = megabytes;
    emit Progress(percent, bytesSoFar, size);
}
