#include "platform/HttpClient.h"

#include "platform/CurlLibrary.h"

#include <QElapsedTimer>
#include <QIODevice>

#include <memory>

namespace {

struct TCurlFree
{
    const TCurlFunctions *Curl = nullptr;
    void operator()(CURL *curl) const { Curl->EasyCleanup(curl); }
};
struct TMultiFree
{
    const TCurlFunctions *Curl = nullptr;
    void operator()(CURLM *multi) const { Curl->MultiCleanup(multi); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlFree>;
using TMultiHandle = std::unique_ptr<CURLM, TMultiFree>;

// Removes the easy handle from the multi handle before either goes.
class TMultiMembership
{
public:
    TMultiMembership(const TCurlFunctions &curl, CURLM *multi, CURL *easy) : FCurl(curl), FMulti(multi), FEasy(easy)
    {
        FCurl.MultiAddHandle(multi, easy);
    }
    ~TMultiMembership() { FCurl.MultiRemoveHandle(FMulti, FEasy); }
    TMultiMembership(const TMultiMembership &) = delete;
    TMultiMembership &operator=(const TMultiMembership &) = delete;

private:
    const TCurlFunctions &FCurl;
    CURLM *FMulti;
    CURL *FEasy;
};

// Raised by AbortRunningTransfers: a transfer that started under an older
// value is ended.
std::atomic<quint64> AbortEpoch{0};

struct TTransfer
{
    const THttpOptions &Options;
    THttpSink &Sink;
    const THttpEvents &Events;
    THttpResult &Result;
    QElapsedTimer LastActivity;
    qint64 SocketBytes = 0; // both ways, headers included
    bool TooLarge = false;
    bool SinkFailed = false;
    bool LengthsDisagree = false; // two Content-Length headers of different values
    bool Excess = false;          // more body than the Content-Length announced
};

size_t WriteBody(char *data, size_t size, size_t count, void *user)
{
    auto &t = *static_cast<TTransfer *>(user);
    const auto bytes = qint64(size * count);
    t.LastActivity.restart();
    if (t.Options.MaxBytes > 0 && bytes > t.Options.MaxBytes - t.Result.BodyBytes) {
        t.TooLarge = true;
        return 0; // ends the transfer with a write error
    }
    if (!t.Sink.Write(data, bytes)) {
        t.SinkFailed = true;
        return 0;
    }
    t.Result.BodyBytes += bytes;
    return size_t(bytes);
}

// One header line of the response; the status line starts a new response.
size_t ReadHeader(char *data, size_t size, size_t count, void *user)
{
    auto &t = *static_cast<TTransfer *>(user);
    const size_t bytes = size * count;
    QByteArray line(data, qsizetype(bytes));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    t.LastActivity.restart();
    if (line.startsWith("HTTP/")) {
        t.Result.HeaderLines.clear();
        t.Result.ContentLength = -1;
        t.Result.Location.clear();
        const QList<QByteArray> parts = line.split(' ');
        t.Result.Status = parts.size() >= 2 ? parts.at(1).toInt() : 0;
        return bytes;
    }
    if (line.isEmpty()) {
        if (t.Events.OnHeaders && (t.Result.Status < 100 || t.Result.Status >= 200))
            t.Events.OnHeaders(t.Result.Status, t.Result.ContentLength);
        return bytes;
    }
    t.Result.HeaderLines.append(line);
    const qsizetype colon = line.indexOf(':');
    if (colon > 0) {
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            const qint64 announced = ok && length >= 0 ? length : -1;
            // Which of two lengths is the body's cannot be told: the reply is
            // no file of ours, and the transfer ends here.
            if (t.Result.ContentLength >= 0 && announced != t.Result.ContentLength) {
                t.LengthsDisagree = true;
                return 0;
            }
            t.Result.ContentLength = announced;
        } else if (name == "location") {
            t.Result.Location = value;
        }
    }
    return bytes;
}

// libcurl's trace hook: the only place that sees the bytes of headers and body
// as they cross the connection.
int Trace(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto &t = *static_cast<TTransfer *>(user);
    bool reading = false;
    switch (type) {
    case CURLINFO_TEXT:
        // libcurl reads a body only as far as its Content-Length and says so
        // when the server sent more in the same read.
        if (QByteArrayView(data, qsizetype(size)).startsWith("Excess found"))
            t.Excess = true;
        return 0;
    case CURLINFO_HEADER_IN:
    case CURLINFO_DATA_IN:
        reading = true;
        break;
    case CURLINFO_HEADER_OUT:
    case CURLINFO_DATA_OUT:
        break;
    default:
        return 0;
    }
    t.LastActivity.restart();
    t.SocketBytes += qint64(size);
    if (t.Events.OnSocketBytes)
        t.Events.OnSocketBytes(reading, qint64(size));
    return 0;
}

bool IsHttpUrl(const QByteArray &url)
{
    const QByteArray lower = url.left(8).toLower();
    return lower.startsWith("http://") || lower.startsWith("https://");
}

} // namespace

bool THttpDeviceSink::Write(const char *data, qint64 size)
{
    return FDevice.write(data, size) == size;
}

QString THttpResult::FailureText() const
{
    if (!Error.isEmpty())
        return Error;
    if (!Transferred)
        return QStringLiteral("no response");
    if (Status < 200 || Status >= 300)
        return QStringLiteral("HTTP status %1").arg(Status);
    if (ContentLength >= 0 && ContentLength != BodyBytes)
        return QStringLiteral("body cut off: %1 of %2 bytes").arg(BodyBytes).arg(ContentLength);
    return {};
}

THttpResult HttpGet(const QByteArray &url, const THttpOptions &options, THttpSink &sink, const THttpEvents &events)
{
    THttpResult result;
    if (!IsHttpUrl(url)) {
        result.Error = QStringLiteral("not an http or https address");
        return result;
    }
    const TCurlFunctions *lib = CurlLibrary(result.Error);
    if (!lib)
        return result;
    TTransfer transfer{options, sink, events, result, {}};
    char message[CURL_ERROR_SIZE] = {};

    TMultiHandle multi(lib->MultiInit(), TMultiFree{lib});
    TCurlHandle curl(lib->EasyInit(), TCurlFree{lib});
    if (!multi || !curl) {
        result.Error = QStringLiteral("libcurl did not start");
        return result;
    }
    CURL *handle = curl.get();
    lib->EasySetopt(handle, CURLOPT_URL, url.constData());
    lib->EasySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->EasySetopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    lib->EasySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    lib->EasySetopt(handle, CURLOPT_HTTPGET, 1L);
    lib->EasySetopt(handle, CURLOPT_HTTP_VERSION,
                     options.Version == THttpOptions::TVersion::Http10 ? long(CURL_HTTP_VERSION_1_0)
                                                                       : long(CURL_HTTP_VERSION_1_1));
    lib->EasySetopt(handle, CURLOPT_USERAGENT, options.UserAgent.constData());
    lib->EasySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(qMax<qint64>(1, options.ConnectTimeout.count())));
    if (options.TotalTimeout.count() > 0)
        lib->EasySetopt(handle, CURLOPT_TIMEOUT_MS, long(options.TotalTimeout.count()));
    if (options.MaxBytes > 0)
        lib->EasySetopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.MaxBytes));
    if (options.ReceiveBuffer > 0)
        lib->EasySetopt(handle, CURLOPT_BUFFERSIZE, options.ReceiveBuffer);
    lib->EasySetopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    lib->EasySetopt(handle, CURLOPT_WRITEDATA, &transfer);
    lib->EasySetopt(handle, CURLOPT_HEADERFUNCTION, &ReadHeader);
    lib->EasySetopt(handle, CURLOPT_HEADERDATA, &transfer);
    lib->EasySetopt(handle, CURLOPT_DEBUGFUNCTION, &Trace);
    lib->EasySetopt(handle, CURLOPT_DEBUGDATA, &transfer);
    lib->EasySetopt(handle, CURLOPT_VERBOSE, 1L); // feeds Trace; nothing is printed
    lib->EasySetopt(handle, CURLOPT_ERRORBUFFER, message);

    TMultiMembership member(*lib, multi.get(), handle);
    const quint64 epoch = AbortEpoch.load();
    transfer.LastActivity.start();
    const qint64 stall = qMax<qint64>(1, options.StallTimeout.count());
    // The low-speed rule over consecutive windows of LowSpeedTime.
    const qint64 window = options.LowSpeedTime.count();
    const qint64 windowBytes = options.LowSpeedBytesPerSecond * window / 1000;
    QElapsedTimer windowClock;
    windowClock.start();
    qint64 bytesAtWindowStart = 0;
    int running = 1;
    while (true) {
        if (lib->MultiPerform(multi.get(), &running) != CURLM_OK) {
            result.Error = QStringLiteral("libcurl failed");
            return result;
        }
        if (running == 0)
            break;
        if ((options.Abort && options.Abort->load()) || AbortEpoch.load() != epoch) {
            result.Error = QStringLiteral("stopped");
            return result;
        }
        const qint64 idle = transfer.LastActivity.elapsed();
        if (idle >= stall) {
            result.Error = QStringLiteral("no data for %1 ms").arg(idle);
            return result;
        }
        if (window > 0 && windowClock.elapsed() >= window) {
            if (transfer.SocketBytes - bytesAtWindowStart < windowBytes) {
                result.Error = QStringLiteral("stalled: %1 bytes in %2 ms")
                                   .arg(transfer.SocketBytes - bytesAtWindowStart)
                                   .arg(windowClock.elapsed());
                return result;
            }
            bytesAtWindowStart = transfer.SocketBytes;
            windowClock.restart();
        }
        // Wakes at once on socket activity; the short bound keeps the abort
        // flag and the stall check responsive.
        lib->MultiPoll(multi.get(), nullptr, 0, int(qBound(qint64(1), stall - idle, qint64(50))), nullptr);
    }

    CURLcode code = CURLE_OK;
    int left = 0;
    while (CURLMsg *msg = lib->MultiInfoRead(multi.get(), &left)) {
        if (msg->msg == CURLMSG_DONE)
            code = msg->data.result;
    }
    if (transfer.LengthsDisagree)
        result.Error = QStringLiteral("the Content-Length headers disagree");
    else if (transfer.Excess)
        result.Error = QStringLiteral("more body than the Content-Length announced");
    else if (transfer.TooLarge || code == CURLE_FILESIZE_EXCEEDED)
        result.Error = QStringLiteral("larger than %1 bytes").arg(options.MaxBytes);
    else if (transfer.SinkFailed)
        result.Error = QStringLiteral("the body could not be stored");
    else if (code != CURLE_OK)
        result.Error = QString::fromUtf8(message[0] ? message : lib->EasyStrerror(code));
    else
        result.Transferred = true;
    return result;
}

void AbortRunningTransfers()
{
    AbortEpoch.fetch_add(1);
}
