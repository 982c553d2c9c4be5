#include "platform/UrlDownload.h"

#include <QElapsedTimer>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct TCurlFree
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlFree>;

void InitCurlOnce()
{
    static std::once_flag once;
    // Kept for the life of the process: libcurl's global state is never torn down.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the body of one response goes.
struct TBodySink
{
    QSaveFile &File;
    qint64 MaxBytes = 0;
    qint64 Written = 0;
    bool TooLarge = false;
    bool WriteFailed = false;
};

size_t WriteBody(char *data, size_t size, size_t count, void *user)
{
    auto &sink = *static_cast<TBodySink *>(user);
    const auto bytes = qint64(size * count);
    if (bytes > sink.MaxBytes - sink.Written) {
        sink.TooLarge = true;
        return 0; // ends the transfer with a write error
    }
    if (sink.File.write(data, bytes) != bytes) {
        sink.WriteFailed = true;
        return 0;
    }
    sink.Written += bytes;
    return size_t(bytes);
}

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
    InitCurlOnce();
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
        TBodySink sink{file, limits.MaxBytes};
        char message[CURL_ERROR_SIZE] = {};

        // Declared after what it points to, so that it goes first.
        TCurlHandle curl(curl_easy_init());
        if (!curl)
            return Failure(result, QStringLiteral("libcurl did not start"));
        const QByteArray address = current.toEncoded();
        CURL *handle = curl.get();
        curl_easy_setopt(handle, CURLOPT_URL, address.constData());
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(handle, CURLOPT_USERAGENT, "Vorla");
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(qMax<qint64>(1, limits.ConnectTimeout.count())));
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(left));
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.MaxBytes));
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, message);

        const CURLcode code = curl_easy_perform(handle);
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        result.Status = int(status);
        if (sink.TooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return Failure(result, QStringLiteral("larger than %1 bytes").arg(limits.MaxBytes));
        if (sink.WriteFailed)
            return Failure(result, QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
        if (code != CURLE_OK)
            return Failure(result, QString::fromUtf8(message[0] ? message : curl_easy_strerror(code)));

        if (status >= 300 && status < 400) {
            char *location = nullptr;
            curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
            if (!location)
                return Failure(result, QStringLiteral("HTTP status %1 without a new address").arg(status));
            const QUrl next(QString::fromUtf8(location), QUrl::StrictMode);
            if (!limits.FollowSameOriginRedirects)
                return Failure(result, QStringLiteral("redirect not followed"));
            if (redirects >= limits.MaxRedirects)
                return Failure(result, QStringLiteral("too many redirects"));
            if (!IsHttpUrl(next) || !SameOrigin(origin, next))
                return Failure(result, QStringLiteral("redirect to another server refused"));
            current = next;
            continue;
        }
        if (status < 200 || status >= 300)
            return Failure(result, QStringLiteral("HTTP status %1").arg(status));

        curl_off_t announced = -1;
        curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced >= 0 && qint64(announced) != sink.Written)
            return Failure(result, QStringLiteral("body cut off: %1 of %2 bytes").arg(sink.Written).arg(qint64(announced)));
        if (!file.commit())
            return Failure(result, QStringLiteral("cannot write %1: %2").arg(target, file.errorString()));
        result.Ok = true;
        result.Bytes = sink.Written;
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
