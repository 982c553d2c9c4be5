#pragma once

// Large files (lesson databases, sound stores) from the maker's server without
// freezing the windows: THTTPSendEx, a GET that counts the bytes on its
// connection and reports start, progress and end; THTTPDownload, a worker
// thread that downloads one URL into one ".tmp" file with it.

#include "platform/HttpClient.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>

// The User-Agent of the download workers.
inline constexpr char DownloadUserAgent[] = "Mozilla/5.0 (Windows NT 6.1; rv:17.0) Gecko/17.0 Firefox/17.0";
// The socket notifications the progress counts.
inline constexpr int SocketStatusRead = 10;
inline constexpr int SocketStatusWrite = 11;
// The download kinds.
inline constexpr char DownloadKindData[] = "DATA";
inline constexpr char DownloadKindSound[] = "SOUND";

// The file a worker writes: the final file name plus ".tmp".
QString DownloadTempFile(const QString &finalName);
// The preferences' progress label: whole megabytes (1048576 bytes) of both
// numbers, "3/12MB".
QString DownloadProgressLabel(qint64 bytesSoFar, qint64 size);

class THTTPSendEx
{
public:
    using TStartEvent = std::function<void(THTTPSendEx &sender, qint64 expectedSize)>;
    using TProgressEvent = std::function<void(THTTPSendEx &sender, bool reading, qint64 bytesSoFar, qint64 expectedSize)>;
    using TEndEvent = std::function<void(THTTPSendEx &sender)>;
    using TSocketStatusEvent = std::function<void(int reason, const QString &value)>;

    // Protocol "1.1" and the workers' User-Agent.
    THTTPSendEx();

    TStartEvent OnStart;
    TProgressEvent OnProgress;
    TEndEvent OnEnd;
    TSocketStatusEvent OnSocketStatus;

    QByteArray Protocol = "1.1"; // "1.0" or "1.1"
    QByteArray UserAgent = DownloadUserAgent;
    // Reaching the server, and the longest stall with no byte moving; there is
    // no bound on the whole time (a sound pack over a slow line takes long).
    std::chrono::milliseconds ConnectTimeout{30'000};
    std::chrono::milliseconds StallTimeout{120'000};
    // Below 1 KB/s for this long the transfer has stalled and fails (0: never).
    std::chrono::milliseconds LowSpeedTime{30'000};
    // Set from any thread, it ends the running request soon.
    const std::atomic<bool> *Abort = nullptr;

    // One counted GET into the sink. True for a 2xx response whose whole
    // announced body arrived.
    bool Get(const QString &url, THttpSink &sink);
    // Get into the stream; the body is written as it arrives.
    bool DownloadToStream(const QString &url, QIODevice &stream);
    // Creates (replaces) the file and downloads into it; a failed download
    // removes the file again. False also when the file cannot be created.
    bool DownloadToFile(const QString &url, const QString &fileName);

    // Content-Length of the header list at hand (the last response's) plus
    // the length of that list's text; 0 before any request.
    qint64 ExpectedSize() const;
    // The running (or last) response's Content-Length; 0 when none.
    qint64 DownloadSize() const { return FDownloadSize.load(); }
    qint64 BytesSoFar() const { return FBytesSoFar; }
    qint64 ElapsedMs() const { return FElapsed; }
    int ResultCode() const { return FResult.Status; }
    // The header lines of the last response.
    QStringList Headers() const { return FHeaders; }
    // Why the last request failed, for the log; empty after success.
    QString LastError() const { return FLastError; }

    // The socket's status hook: reason SocketStatusRead / SocketStatusWrite
    // with the byte count as text.
    void SocketStatus(int reason, const QString &value);

private:
    void DoStart() { if (OnStart) OnStart(*this, FExpectedSize); }
    void DoProgress(bool reading) { if (OnProgress) OnProgress(*this, reading, FBytesSoFar, FExpectedSize); }
    void DoEnd() { if (OnEnd) OnEnd(*this); }

    qint64 FExpectedSize = 0;
    qint64 FBytesSoFar = 0;
    qint64 FStartTime = 0;
    qint64 FEndTime = 0;
    qint64 FElapsed = 0;
    std::atomic<qint64> FDownloadSize{0};
    QStringList FHeaders;
    THttpResult FResult;
    QString FLastError;
};

// One download on a worker thread. Create it on the GUI thread, connect its
// signals to receivers living there, start() it once. Progress and Done are
// emitted on the worker thread and so reach the GUI thread queued, in order:
// every Progress before Done, Done before QThread::finished.
//
// The target holds the whole body only after a successful download; after a
// failure (no connection, a status other than 2xx, a cut-off body, a stall, a
// stop) it is removed. Destroying the object stops a running download and
// waits for the thread: the program may end at any time.
class THTTPDownload final : public QThread
{
    Q_OBJECT
public:
    // target: the final file name with ".tmp" appended (DownloadTempFile).
    THTTPDownload(const QString &url, const QString &kind, const QString &target, QObject *parent = nullptr);
    ~THTTPDownload() override;

    QString Url() const { return FUrl; }
    QString Kind() const { return FKind; }
    QString Target() const { return FTarget; }
    // Its limits and events may be set before start().
    THTTPSendEx &Client() { return FClient; }
    // Asks the running download to stop; it ends with Done(false).
    void Stop() { FAbort.store(true); }
    // After Done: whether the target holds the whole file.
    bool Succeeded() const { return FSucceeded.load(); }

signals:
    // percent 0..100 of the response's Content-Length (never sent without
    // one), with the bytes so far and that length; sent when either the
    // percentage or the whole megabytes change.
    void Progress(int percent, qint64 bytesSoFar, qint64 size);
    void Done(bool ok);

protected:
    void run() override;

private:
    void DownloadProgress(THTTPSendEx &sender, bool reading, qint64 bytesSoFar, qint64 expectedSize);

    const QString FUrl;
    const QString FKind;
    const QString FTarget;
    THTTPSendEx FClient;
    std::atomic<bool> FAbort{false};
    std::atomic<bool> FSucceeded{false};
    int FLastPercent = -1;
    qint64 FLastMegabytes = -1;
};
