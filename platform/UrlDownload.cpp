#include "platform/UrlDownload.h"

#include "platform/HttpClient.h"

#include <QElapsedTimer>
#include <QSaveFile>
#include <QUrl>

namespace {

bool IsHttpUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool SameOrigin(const QUrl &a, const QUrl &b)
{
    const int defaultPort = a.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort) == b.port(defaultPort);
}

// Hands every piece on to the file and reports the bytes so far.
class TProgressSink final : public THttpSink
{
public:
    TProgressSink(THttpSink &inner, const TDownloadLimits &limits) : FInner(inner), FLimits(limits) {}
    bool Write(const char *data, qint64 size) override
    {
        if (!FInner.Write(data, size))
            return false;
        FBytes += size;
        if (FLimits.OnProgress)
            FLimits.OnProgress(FBytes, ExpectedSize);
        return true;
    }
    qint64 ExpectedSize = -1;

private:
    THttpSink &FInner;
    const TDownloadLimits &FLimits;
    qint64 FBytes = 0;
};

TDownloadResult Failure(TDownloadResult result, const QString &error)
{
    result.Ok = false;
    result.Bytes = 0;
    result.Error = error;
    return result;
}

} // namespace

TDownloadResult TCurlUrlDownloader::DownloadToFile(const QString &url, const QString &target,
                                                   const TDownloadLimits &limits)
{
    TDownloadResult result;
    const QUrl origin(url, QUrl::StrictMode);
    if (!IsHttpUrl(origin))
        return Failure(result, QStringLiteral("not an http or https address"));

    QUrl current = origin;
    QElapsedTimer clock;
    clock.start();
    for (int redirects = 0;; ++redirects) {
        const qint64 left = limits.TotalTimeout.count() - clock.elapsed();
        if (left <= 0)
            return Failure(result, QStringLiteral("timed out"));

        // Uncommitted, it leaves nothing behind when it goes out of scope.
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly))
            return Failure(result, QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
        THttpDeviceSink fileSink(file); // straight into the uncommitted target
        TProgressSink sink(fileSink, limits);
        THttpEvents events;
        events.OnHeaders = [&sink](int, qint64 contentLength) { sink.ExpectedSize = contentLength; };
        THttpOptions options;
        options.ConnectTimeout = limits.ConnectTimeout;
        options.StallTimeout = std::chrono::milliseconds(left);
        options.TotalTimeout = std::chrono::milliseconds(left);
        options.MaxBytes = limits.MaxBytes;
        options.LowSpeedTime = limits.LowSpeedTime;
        options.Abort = limits.Abort;
        const THttpResult http = HttpGet(current.toEncoded(), options, sink, events);
        result.Status = http.Status;
        if (!http.Transferred)
            return Failure(result, http.FailureText());

        if (http.Status >= 300 && http.Status < 400) {
            if (http.Location.isEmpty())
                return Failure(result, QStringLiteral("HTTP status %1 without a new address").arg(http.Status));
            const QUrl next = current.resolved(QUrl(QString::fromUtf8(http.Location), QUrl::StrictMode));
            if (!limits.FollowSameOriginRedirects)
                return Failure(result, QStringLiteral("redirect not followed"));
            if (redirects >= limits.MaxRedirects)
                return Failure(result, QStringLiteral("too many redirects"));
            if (!IsHttpUrl(next) || !SameOrigin(origin, next))
                return Failure(result, QStringLiteral("redirect to another server refused"));
            current = next;
            continue;
        }
        if (!http.Complete())
            return Failure(result, http.FailureText());
        if (!file.commit())
            return Failure(result, QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
        result.Ok = true;
        result.Bytes = http.BodyBytes;
        result.Error.clear();
        return result;
    }
}

TSeam<TUrlDownloader> &UrlDownloaderSeam()
{
    static TCurlUrlDownloader curl;
    static TSeam<TUrlDownloader> seam(curl);
    return seam;
}
