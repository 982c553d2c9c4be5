#include "content/ServerExchange.h"

#include "base/DateHelpers.h"
#include "base/Log.h"
#include "base/Notices.h"
#include "base/TextHelpers.h"
#include "learning/MainWindowState.h"
#include "platform/HttpClient.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"

#include <QStringDecoder>

namespace {

constexpr char SyncNotice[] = "Vorla đang đồng bộ hóa dữ liệu!";

bool IsBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
           || c == '=';
}

// The setting Lesson names a lesson by its id (a whole number).
bool LessonIsId(const QString &lesson)
{
    bool ok = false;
    lesson.toInt(&ok);
    return ok && !lesson.trimmed().isEmpty() && lesson == lesson.trimmed();
}

} // namespace

std::optional<QString> DecodeServerReplyIfValid(QByteArray body)
{
    body.removeIf([](char c) { return c == '\r' || c == '\n'; });
    if (body.size() % 4 != 0)
        return std::nullopt;
    for (const char c : std::as_const(body)) {
        if (!IsBase64Char(c))
            return std::nullopt;
    }
    // Decoded in place: a large reply is never held twice as bytes.
    auto decoded = QByteArray::fromBase64Encoding(std::move(body), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Text is UTF-8: anything else (Latin-1, UTF-16 with its NULs) is no reply
    // of the server's, and nothing of it may reach a word or a box.
    if ((*decoded).contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

QString DecodeServerReply(const QByteArray &body)
{
    return DecodeServerReplyIfValid(body).value_or(QString());
}

std::optional<QString> FetchServerReply(const QString &url, const TServerLimits &limits, const std::atomic<bool> *stop,
                                        qint64 maxBytes)
{
    THttpOptions options;
    options.Version = THttpOptions::TVersion::Http10;
    options.UserAgent = ProgramUserAgent;
    options.ConnectTimeout = limits.ConnectTimeout;
    options.StallTimeout = limits.StallTimeout;
    options.TotalTimeout = limits.TotalTimeout;
    options.MaxBytes = maxBytes > 0 ? maxBytes : limits.MaxReplyBytes;
    options.LowSpeedTime = limits.LowSpeedTime;
    options.Abort = stop;
    THttpMemorySink sink;
    THttpEvents events;
    // One buffer of the announced size (within the bound) instead of a growing one.
    events.OnHeaders = [&sink, &options](int status, qint64 length) {
        if (status >= 200 && status < 300 && length > 0 && length <= options.MaxBytes)
            sink.Body.reserve(length);
    };
    const THttpResult result = HttpGet(url.toUtf8(), options, sink, events);
    if (!result.Complete()) {
        qCWarning(lcVorla) << "the server did not answer:" << result.FailureText();
        return std::nullopt;
    }
    if (stop && stop->load())
        return std::nullopt; // nobody waits for it any more
    std::optional<QString> text = DecodeServerReplyIfValid(std::move(sink.Body));
    if (!text)
        qCWarning(lcVorla) << "the server's reply could not be read:" << result.BodyBytes << "bytes";
    return text;
}

QString FetchServerText(const QString &url, const TServerLimits &limits, const std::atomic<bool> *stop)
{
    return FetchServerReply(url, limits, stop).value_or(QString());
}

QString FetchServerTextWhileHandlingEvents(const QString &url, const TServerLimits &limits, bool *finished,
                                           const std::function<bool()> &cancelled)
{
    return RunWhileHandlingEvents<QString>(
        [url, limits](const std::atomic<bool> &stop) { return FetchServerText(url, limits, &stop); }, finished,
        cancelled);
}

QString GetParamValue(const QString &name, const QString &text)
{
    const QString key = name + u'=';
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype end = text.indexOf(u'&', at);
    if (end < 0)
        return {};
    return text.mid(at, end - at).remove(key);
}

TFixReply ReadFixReply(const QString &reply)
{
    TFixReply read;
    if (GetParamValue(QStringLiteral("ok"), reply) == u"1") {
        read.Unchanged = true;
        return read;
    }
    // The items one by one, never all at once: a reply of millions of "|" is no
    // list of millions of texts.
    const QString nidKey = QStringLiteral("nid");
    const QString fieldKey = QStringLiteral("field");
    const QString valueKey = QStringLiteral("value");
    qsizetype at = 0;
    while (at < reply.size()) {
        qsizetype end = reply.indexOf(u'|', at);
        if (end < 0)
            end = reply.size();
        if (end == at) {
            ++read.WithoutWordId;
        } else {
            const QString item = reply.mid(at, end - at);
            bool numeric = false;
            TSyncRec fix;
            fix.nid = GetParamValue(nidKey, item).toInt(&numeric);
            if (!numeric || fix.nid <= 0) {
                ++read.WithoutWordId;
            } else {
                // The column's own spelling, shared by every correction of it.
                fix.field = TLessonStore::CorrectableNodeColumn(GetParamValue(fieldKey, item));
                if (fix.field.isEmpty()) {
                    ++read.FieldNotCorrectable;
                } else {
                    fix.value = GetParamValue(valueKey, item);
                    read.Fixes.append(std::move(fix));
                }
            }
        }
        at = end + 1;
    }
    return read;
}

TServerExchange::TServerExchange(TMainWindowState &state, TNotices &notices) : FState(state), FNotices(notices)
{
    FileLimits.ConnectTimeout = Limits.ConnectTimeout;
    FileLimits.TotalTimeout = std::chrono::minutes(10);
    FileLimits.MaxBytes = 256 * 1024 * 1024;
}

bool TServerExchange::RunDailySync()
{
    if (FBusy)
        return true;
    if (GetLastSyncedDate().isEmpty()) {
        FNotices.ShowNotice(QString::fromUtf8(SyncNotice));
        FBusy = true;
        SyncSettingsToServer([this] {
            ApplyServerDataFixes([this] {
                SetLastSyncedDate(TodayStr());
                FBusy = false;
            });
        });
    } else if (GetLastVersionCheckedDate().isEmpty()) {
        FBusy = true;
        CheckForUpdate([this](TVersionCheck) {
            SetLastVersionCheckedDate(TodayStr());
            FBusy = false;
        });
    }
    return true;
}

void TServerExchange::Fetch(const QString &url, std::function<void(const QString &reply)> done)
{
    const TServerLimits limits = Limits;
    FThreads.Start<QString>([url, limits](const std::atomic<bool> &stop) { return FetchServerText(url, limits, &stop); },
                            std::move(done));
}

void TServerExchange::SyncSettingsToServer(std::function<void()> done)
{
    const QString lesson = GetLesson();
    if (IsSampleLesson() || !LessonIsId(lesson)) {
        if (done)
            done();
        return;
    }
    TSyncIniRequest request;
    if (!FlushSettings()) // the file goes as it is on disk
        qCWarning(lcVorla) << "the settings changes could not be written before the upload";
    request.EncodedIni = EncodeServerParam(LoadUtf8File(GetSettingsFilePath()));
    request.FontSize = GetFontSize();
    request.WordPerDay = GetWordPerDay();
    request.RunReview = GetRunReview();
    request.Display = GetDisplay();
    request.SoundOn = GetSoundOn();
    request.Accent = GetAccent();
    request.Lesson = lesson;
    request.Uid = FState.Session.CurrentLesson.uid;
    // The reply says nothing we use.
    Fetch(SyncIniRequestUrl(request), [done = std::move(done)](const QString &) {
        if (done)
            done();
    });
}

void TServerExchange::ApplyServerDataFixes(std::function<void()> done)
{
    const auto finish = [done] {
        if (done)
            done();
    };
    const QString lessonId = GetLesson();
    if (!LessonIsId(lessonId) || !FState.MainDatabase)
        return finish();
    TLessonInfo lesson;
    try {
        FState.MainDatabase->LoadLessonInfo(lessonId, lesson);
    } catch (...) {
        LogCaughtException("reading the lesson for the word corrections");
        return finish();
    }
    if (lesson.built_in == 0)
        return finish();

    const QString lessonPath = FState.LessonDatabase ? FState.LessonDatabase->DatabaseName() : QString();
    const QString code = lesson.code;
    const QString url = FixDataRequestUrl(lesson.code, lesson.lastfixed_date);
    const TServerLimits limits = Limits;
    // The reply is read where it was fetched: a large one never reaches this thread as text.
    FThreads.Start<TFixReply>(
        [url, limits](const std::atomic<bool> &stop) {
            const std::optional<QString> reply = FetchServerReply(url, limits, &stop, limits.MaxCorrectionReplyBytes);
            if (!reply) {
                TFixReply refused;
                refused.Refused = true;
                return refused;
            }
            return ReadFixReply(*reply);
        },
        [this, lessonId, lessonPath, code, finish](TFixReply fixes) {
            ApplyFixes(lessonId, lessonPath, code, std::move(fixes), finish);
        });
}

void TServerExchange::ApplyFixes(const QString &lessonId, const QString &lessonPath, const QString &code,
                                 TFixReply fixes, std::function<void()> done)
{
    if (fixes.Unchanged)
        return done();
    if (fixes.Refused) {
        // Asked for again at the next exchange: the date tells the server what we have.
        qCWarning(lcVorla) << "no word corrections read: the date of the last ones stays";
        return done();
    }
    // The corrections are the asked lesson's: after a switch they would land in
    // another lesson's words.
    if (GetLesson() != lessonId || !FState.LessonDatabase || FState.LessonDatabase->DatabaseName() != lessonPath) {
        qCWarning(lcVorla) << "the word corrections came after a lesson switch: not applied";
        return done();
    }
    if (fixes.WithoutWordId > 0 || fixes.FieldNotCorrectable > 0)
        qCWarning(lcVorla).noquote() << "word corrections skipped:" << fixes.WithoutWordId << "without a word id,"
                                     << fixes.FieldNotCorrectable << "of a field that cannot change";
    const auto stamp = [this, code, done] {
        try {
            if (FState.MainDatabase)
                FState.MainDatabase->SetLessonLastFixedDateByCode(code, TodayStr());
        } catch (...) {
            LogCaughtException("stamping the word corrections' date");
        }
        done();
    };
    if (fixes.Fixes.isEmpty())
        return stamp();
    auto corrections = std::make_shared<const QList<TSyncRec>>(std::move(fixes.Fixes));
    const TCorrectionSteps steps = CorrectionSteps;
    FThreads.Start<TCorrectionOutcome>(
        [lessonPath, corrections, steps](const std::atomic<bool> &stop) {
            TCorrectionOutcome outcome;
            TLessonStore store(lessonPath);
            store.Connect();
            if (!store.Connected())
                return outcome;
            try {
                outcome = store.ApplyNodeCorrections(*corrections, &stop, steps);
            } catch (...) {
                LogCaughtException("applying the word corrections");
            }
            store.Disconnect();
            return outcome;
        },
        [stamp, done, total = corrections->size()](TCorrectionOutcome outcome) {
            if (!outcome.Committed) {
                // The next exchange asks for them again and applies them all anew.
                qCWarning(lcVorla).noquote() << "the word corrections were not all applied:" << outcome.Kept << "of"
                                             << total << "kept; all are asked for again at the next exchange";
                return done();
            }
            qCInfo(lcVorla).noquote() << "word corrections applied:" << outcome.Applied << "words changed,"
                                      << outcome.NoWord << "for no word of the lesson," << outcome.Failed << "failed,"
                                      << "in" << outcome.Steps << "steps of at most" << outcome.LongestHoldMs << "ms";
            stamp();
        });
}

void TServerExchange::CheckForUpdate(std::function<void(TVersionCheck)> done)
{
    Fetch(CheckVersionRequestUrl(), [done = std::move(done)](const QString &reply) {
        TVersionCheck result = TVersionCheck::UpToDate;
        if (reply.isEmpty()) {
            qCWarning(lcVorla) << "the version check had no reply";
            result = TVersionCheck::Failed;
        } else if (GetParamValue(QStringLiteral("updated"), reply) != u"1") {
            // The Windows updater: nothing is downloaded or run on this platform.
            qCInfo(lcVorla) << "the server offers an updater, not used here:" << reply.left(120);
            result = TVersionCheck::UpdaterOffered;
        }
        if (done)
            done(result);
    });
}

bool TServerExchange::DownloadServerFile(const QString &name, const QString &target)
{
    try {
        const TDownloadResult result = UrlDownloaderSeam().Get().DownloadToFile(DownloadRequestUrl(name), target, FileLimits);
        if (!result.Ok)
            qCWarning(lcVorla) << "download of" << name << "failed:" << result.Error;
        return result.Ok;
    } catch (...) {
        LogCaughtException("downloading a server file");
        return false;
    }
}
