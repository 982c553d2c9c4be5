#pragma once

#include "platform/Seam.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <functional>

// A small blocking download of one http(s) address into one file.
//
// A download counts only when the server answers 2xx and, where it gives a
// Content-Length, sends that whole body, within the time and size limits. Only
// then is the target written (replaced in one rename); after a failure the
// target is as it was before and no partial file is left beside it.

struct TDownloadLimits
{
    // Reaching the server; and the whole download, redirects included. Tests
    // give short ones so that a server that never answers costs them little.
    std::chrono::milliseconds ConnectTimeout{10'000};
    std::chrono::milliseconds TotalTimeout{60'000};
    // The largest body accepted, in bytes.
    qint64 MaxBytes = 16 * 1024 * 1024;
    // A transfer below 1 KB/s for this long has stalled and fails (0: never).
    std::chrono::milliseconds LowSpeedTime{30'000};
    // Set from another thread, it ends the download soon (as failed).
    const std::atomic<bool> *Abort = nullptr;
    // Redirects are followed only when allowed, and then only to the same
    // scheme, host and port as the address asked for.
    bool FollowSameOriginRedirects = false;
    int MaxRedirects = 5;
    // Called (on the thread that downloads) as the body arrives: the bytes so far and
    // the size the server announced (-1 when it gave none).
    std::function<void(qint64 bytesSoFar, qint64 expectedSize)> OnProgress;
};

struct TDownloadResult
{
    bool Ok = false;
    int Status = 0;      // the last HTTP status, 0 when none came
    qint64 Bytes = 0;    // the body's size, on success
    QString Error;       // why it failed, for the log
};

class TUrlDownloader
{
public:
    virtual ~TUrlDownloader() = default;
    // Downloads url to target (whose folder must exist) and returns when done.
    virtual TDownloadResult DownloadToFile(const QString &url, const QString &target,
                                           const TDownloadLimits &limits) = 0;
};

// The downloader over the HTTP layer (platform/HttpClient.h): HTTPS with the system's certificate checks, the
// http and https protocols only, no redirect followed by libcurl itself.
class TCurlUrlDownloader final : public TUrlDownloader
{
public:
    TDownloadResult DownloadToFile(const QString &url, const QString &target,
                                   const TDownloadLimits &limits) override;
};

// The process-wide downloader (libcurl); tests put their own in its place.
TSeam<TUrlDownloader> &UrlDownloaderSeam();

class TScopedUrlDownloader : public TScopedSeam<TUrlDownloader>
{
public:
    explicit TScopedUrlDownloader(TUrlDownloader &downloader)
        : TScopedSeam<TUrlDownloader>(UrlDownloaderSeam(), downloader) {}
};
