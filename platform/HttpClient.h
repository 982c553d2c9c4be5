#pragma once

// One HTTP GET over libcurl, the single HTTP layer of the program: the text
// replies of the maker's server, the blocking URL-to-file download and the
// download workers all go through HttpGet.
//
// The body is handed to a sink as it arrives (never held whole in memory).
// Redirects are never followed here; the caller sees the 3xx and its Location.
// Every limit is given per use, so tests can make them short.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>

// The User-Agent of the program's own requests (text replies, URL-to-file).
inline constexpr char ProgramUserAgent[] = "Vorla/20170102";

struct THttpOptions
{
    enum class TVersion { Http10, Http11 };
    TVersion Version = TVersion::Http11;
    QByteArray UserAgent = ProgramUserAgent;
    // Reaching the server.
    std::chrono::milliseconds ConnectTimeout{30'000};
    // No byte read or written for this long ends the request.
    std::chrono::milliseconds StallTimeout{90'000};
    // The whole request; 0: no bound.
    std::chrono::milliseconds TotalTimeout{0};
    // A stalled transfer: fewer than LowSpeedBytesPerSecond bytes a second
    // (both ways, headers included) over LowSpeedTime ends it as failed.
    // A LowSpeedTime of 0 turns the rule off.
    qint64 LowSpeedBytesPerSecond = 1024;
    std::chrono::milliseconds LowSpeedTime{30'000};
    // The largest body accepted, in bytes; 0: no bound.
    qint64 MaxBytes = 0;
    // libcurl's receive buffer in bytes; 0: its default (16 KiB). Large
    // downloads take fewer, larger pieces with a bigger one.
    long ReceiveBuffer = 0;
    // Set from any thread, it ends the request within a few tens of milliseconds.
    const std::atomic<bool> *Abort = nullptr;
};

// Where the body goes; false ends the request as failed.
class THttpSink
{
public:
    virtual ~THttpSink() = default;
    virtual bool Write(const char *data, qint64 size) = 0;
};

class QIODevice;

// The body written to an open device (a file) as it arrives.
class THttpDeviceSink final : public THttpSink
{
public:
    explicit THttpDeviceSink(QIODevice &device) : FDevice(device) {}
    bool Write(const char *data, qint64 size) override;

private:
    QIODevice &FDevice;
};

// The body in memory, for small replies.
class THttpMemorySink final : public THttpSink
{
public:
    bool Write(const char *data, qint64 size) override
    {
        Body.append(data, size);
        return true;
    }
    QByteArray Body;
};

struct THttpEvents
{
    // Every piece read from or written to the connection, with its size:
    // request line and headers, response headers and body (raw) alike.
    std::function<void(bool reading, qint64 bytes)> OnSocketBytes;
    // The response's headers are in; contentLength is -1 when none was given.
    std::function<void(int status, qint64 contentLength)> OnHeaders;
};

struct THttpResult
{
    bool Transferred = false;  // a response came and its transfer ended without error
    int Status = 0;            // the HTTP status, 0 when none came
    qint64 ContentLength = -1; // announced, -1 when not
    qint64 BodyBytes = 0;      // handed to the sink
    QList<QByteArray> HeaderLines; // of the last response, without line ends
    QByteArray Location;       // of a redirect
    QString Error;             // why it failed, for the log

    // A 2xx response whose whole announced body arrived, and nothing more.
    // (A response whose Content-Length headers disagree, or that sends more
    // than it announced, ends as not transferred.)
    bool Complete() const
    {
        return Transferred && Status >= 200 && Status < 300 && (ContentLength < 0 || ContentLength == BodyBytes);
    }
    // The reason Complete() is false, for the log.
    QString FailureText() const;
};

// Only http and https addresses are accepted. Blocks until done.
// Blocks the calling thread: the GUI thread hands its requests to a worker
// (platform/TransferThreads.h).
THttpResult HttpGet(const QByteArray &url, const THttpOptions &options, THttpSink &sink,
                    const THttpEvents &events = {});

// Ends every transfer running at this moment, on any thread, within a few tens
// of milliseconds (as failed: "stopped"); transfers started afterwards run as
// usual. The program calls it when it quits or the session ends.
void AbortRunningTransfers();
