#pragma once

// The exchange with the maker's web server: the reply format every text
// request shares, and the once-a-day exchange the learning loop runs (the
// settings upload with the word corrections, or the version check).
//
// Everything here blocks the calling (GUI) thread, bounded by TServerLimits.

#include "platform/UrlDownload.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

// The once-a-day exchange with the maker's server; false holds the loop.
class TDailyExchange
{
public:
    virtual ~TDailyExchange() = default;
    virtual bool RunDailySync() = 0;
};

struct TMainWindowState;
class TNotices;

// The bounds of one text request.
struct TServerLimits
{
    std::chrono::milliseconds ConnectTimeout{90'000};
    // Per blocking operation: no byte for this long ends the request.
    std::chrono::milliseconds StallTimeout{90'000};
    // The whole request, so a server that trickles cannot hold the program.
    std::chrono::milliseconds TotalTimeout{180'000};
    // A reply is a few name=value pairs; anything larger is not one.
    qint64 MaxReplyBytes = 4 * 1024 * 1024;
};

// The text of a reply body: its lines (CR, LF or CR LF) joined, decoded as
// standard Base64, read as UTF-8. Strict: a joined text whose length is not a
// multiple of four or that holds anything outside the alphabet and "=" reads
// as empty.
QString DecodeServerReply(const QByteArray &body);

// One GET of a full request URL (HTTP/1.0, the program's User-Agent) and its
// reply decoded; empty on any failure (no connection, a time-out, a status
// other than 2xx, a cut-off or oversized body), which is logged.
QString FetchServerText(const QString &url, const TServerLimits &limits = {});

// The value of name in a reply: from the first name + "=" anywhere in the text
// up to the next "&" (none: empty), with every name + "=" removed from it.
QString GetParamValue(const QString &name, const QString &text);

// The items of a correction reply, split at every "|": an empty reply gives
// none, a "|" at the end gives no empty item, two adjacent give an empty one.
QStringList SplitFixItems(const QString &reply);

class TServerExchange final : public TDailyExchange
{
public:
    // Uses the main window's databases and the lesson in its session; the
    // notice goes to notices.
    TServerExchange(TMainWindowState &state, TNotices &notices);

    // At most one group per call: with LastSyncedDate empty, the notice, the
    // settings upload and the corrections, then LastSyncedDate := today;
    // otherwise with LastVersionCheckedDate empty, the version check, then
    // LastVersionCheckedDate := today. Each date is stamped whatever the
    // exchange gave. Always true.
    bool RunDailySync() override;

    // task=sync_ini, only when the setting Lesson is a lesson id (not "trial").
    void SyncSettingsToServer();
    // task=fix_data for a built-in lesson, and the corrections applied to the
    // lesson's word store; a reply ok=1& changes nothing, any other (empty
    // too) stamps the lesson's lastfixed_date with today. A correction whose
    // word id is not a positive number or whose field is not a column of
    // `nodes` is logged and skipped.
    void ApplyServerDataFixes();
    // task=check_version. An updater the server names is only logged: this
    // program is updated by its package, never by a downloaded program.
    void CheckForUpdate();
    // task=download of one file straight into target (written only when the
    // whole file came); false on any failure.
    bool DownloadServerFile(const QString &name, const QString &target);

    TServerLimits Limits;
    TDownloadLimits FileLimits;

private:
    TMainWindowState &FState;
    TNotices &FNotices;
};
