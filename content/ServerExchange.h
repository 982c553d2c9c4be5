#pragma once

// The exchange with the maker's web server: the reply format every text
// request shares, and the once-a-day exchange the learning loop runs (the
// settings upload with the word corrections, or the version check).
//
// The requests of the daily exchange run on worker threads of the download
// layer; their replies are applied on the GUI thread, in order, while its
// event loop goes on. FetchServerText itself blocks the thread that calls it,
// bounded by TServerLimits.

#include "platform/TransferThreads.h"
#include "platform/UrlDownload.h"
#include "storage/LessonStore.h"
#include "storage/SyncRec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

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
    // Below 1 KB/s for this long the transfer has stalled and fails.
    std::chrono::milliseconds LowSpeedTime{30'000};
    // A reply is a few name=value pairs; anything larger is not one.
    qint64 MaxReplyBytes = 4 * 1024 * 1024;
    // The word corrections' reply, read item by item: 100,000 corrections take
    // about 5.4 MB. The bound only stops a server that sends without end (held as
    // bytes, then as text and as the corrections read from it, a reply costs a few
    // times its size at the most).
    qint64 MaxCorrectionReplyBytes = 64 * 1024 * 1024;
};

// The text of a reply body: its lines (CR, LF or CR LF) joined, decoded as
// standard Base64, read as UTF-8. Strict: a joined text whose length is not a
// multiple of four or that holds anything outside the alphabet and "=" reads
// as empty, and so do decoded bytes that are not UTF-8 text (an invalid
// sequence, or a NUL as UTF-16 text has).
QString DecodeServerReply(const QByteArray &body);
// The same, but nothing for a body that does not decode (an empty body is the
// empty text). The body is decoded in its own buffer.
std::optional<QString> DecodeServerReplyIfValid(QByteArray body);

// One GET of a full request URL (HTTP/1.0, the program's User-Agent) and its
// reply decoded; empty on any failure (no connection, a time-out, a stall, a
// status other than 2xx, a cut-off or oversized body, Content-Length headers
// that disagree), which is logged. Blocks the calling thread; stop, when
// given, ends it soon from another thread.
QString FetchServerText(const QString &url, const TServerLimits &limits = {},
                        const std::atomic<bool> *stop = nullptr);
// The same, but nothing when the reply was not read whole or was refused (every
// failure above, and a body that does not decode), so that a caller can tell
// such a reply from an empty one. maxBytes, when positive, replaces
// limits.MaxReplyBytes.
std::optional<QString> FetchServerReply(const QString &url, const TServerLimits &limits = {},
                                        const std::atomic<bool> *stop = nullptr, qint64 maxBytes = 0);

// FetchServerText on a worker thread while the calling (GUI) thread goes on
// handling its events; for a step that cannot go on without the reply (the
// lesson creation and word count of an import). finished, when given, is false
// when the wait was ended before the reply (the program quit, or cancelled held;
// see RunWhileHandlingEvents).
QString FetchServerTextWhileHandlingEvents(const QString &url, const TServerLimits &limits = {},
                                           bool *finished = nullptr, const std::function<bool()> &cancelled = {});

// The value of name in a reply: from the first name + "=" anywhere in the text
// up to the next "&" (none: empty), with every name + "=" removed from it.
QString GetParamValue(const QString &name, const QString &text);


// A correction reply read into the corrections that may be applied, in order, and
// the count of those that may not. The items are split at every "|": an empty
// reply gives none, a "|" at the end gives no empty item, two adjacent give an
// empty one. Skipped: an item whose word id is not a positive whole
// number (an empty item too), or whose field is no column of `nodes` that may
// change (never the word id).
struct TFixReply
{
    bool Unchanged = false; // ok=1&: nothing to apply, nothing to stamp
    bool Refused = false;   // no reply read whole (see FetchServerReply): nothing to apply, nothing to stamp
    QList<TSyncRec> Fixes;
    int WithoutWordId = 0;
    int FieldNotCorrectable = 0;
};
TFixReply ReadFixReply(const QString &reply);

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
    // exchange gave, when its group has ended. The call only starts the group
    // and returns at once; a call while a group is under way does nothing.
    // Always true.
    bool RunDailySync() override;
    // A group of the daily exchange is under way.
    bool Busy() const { return FBusy; }

    // Each of these starts its request on a worker thread and returns; the
    // reply is applied on this thread later, and then (also when there was
    // nothing to ask) done runs.
    // task=sync_ini, only when the setting Lesson is a lesson id (not "trial").
    void SyncSettingsToServer(std::function<void()> done = {});
    // task=fix_data for a built-in lesson, and the corrections applied to the
    // lesson's word store; a reply ok=1& changes nothing, any other read whole
    // (empty too) stamps the lesson's lastfixed_date with today once all its
    // corrections are in. A reply that was not read whole or was refused (no
    // connection, an error status, a transfer cut off or over its bound, a body
    // that does not decode) changes nothing and stamps nothing: the next
    // exchange asks again. A correction whose word id is not a positive number
    // or whose field is not a column of `nodes` that may change (never the word
    // id) is skipped; the skipped ones are logged in one line with their counts.
    // A reply that comes after the user switched to another lesson is not
    // applied (and nothing is stamped): the next day asks again.
    //
    // The corrections are read and applied on a worker thread, through a
    // connection of its own to the lesson's file, in short steps of their own
    // transaction (CorrectionSteps): the GUI thread goes on meanwhile, and its
    // own writes to the lesson get in between two steps. The end of the exchange
    // object (the program's end) stops them; the step under way is rolled back
    // and nothing is stamped, so the next day asks again, and so does a step
    // that could not be committed. The steps kept before are applied again
    // then, to the same effect: a correction sets a field to a value.
    void ApplyServerDataFixes(std::function<void()> done = {});
    // task=check_version. An updater the server names is only logged: this
    // program is updated by its package, never by a downloaded program. done
    // hears how the check went (Failed: no reply came).
    enum class TVersionCheck { UpToDate, UpdaterOffered, Failed };
    void CheckForUpdate(std::function<void(TVersionCheck)> done = {});
    // task=download of one file straight into target (written only when the
    // whole file came); false on any failure.
    bool DownloadServerFile(const QString &name, const QString &target);

    TServerLimits Limits;
    TDownloadLimits FileLimits;
    TCorrectionSteps CorrectionSteps;

private:
    // The reply to url, decoded, handed to done on this thread.
    void Fetch(const QString &url, std::function<void(const QString &reply)> done);
    // On this thread: the reply checked against the current lesson, then the
    // corrections applied on a worker thread and the date stamped here.
    void ApplyFixes(const QString &lessonId, const QString &lessonPath, const QString &code, TFixReply fixes,
                    std::function<void()> done);

    TMainWindowState &FState;
    TNotices &FNotices;
    bool FBusy = false;
    TTransferThreads FThreads; // last: stopped before anything else goes
};
