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

QString DecodeServerReply(const QByteArray &body)
{
    QByteArray joined = body;
    joined.removeIf([](char c) { return c == '\r' || c == '\n'; });
    if (joined.size() % 4 != 0)
        return {};
    for (const char c : std::as_const(joined)) {
        if (!IsBase64Char(c))
            return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(joined, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    // Text is UTF-8: anything else (Latin-1, UTF-16 with its NULs) is no reply
    // of the server's, and nothing of it may reach a word or a box.
    if ((*decoded).contains('\0'))
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return {};
    return text;
}

QString FetchServerText(const QString &url, const TServerLimits &limits, const std::atomic<bool> *stop)
{
    THttpOptions options;
    options.Version = THttpOptions::TVersion::Http10;
    options.UserAgent = ProgramUserAgent;
    options.ConnectTimeout = limits.ConnectTimeout;
    options.StallTimeout = limits.StallTimeout;
    options.TotalTimeout = limits.TotalTimeout;
    options.MaxBytes = limits.MaxReplyBytes;
    options.LowSpeedTime = limits.LowSpeedTime;
    options.Abort = stop;
    THttpMemorySink sink;
    const THttpResult result = HttpGet(url.toUtf8(), options, sink);
    if (!result.Complete()) {
        qCWarning(lcVorla) << "the server did not answer:" << result.FailureText();
        return {};
    }
    if (stop && stop->load())
        return {}; // nobody waits for it any more
    return DecodeServerReply(sink.Body);
}

QString FetchServerTextWhileHandlingEvents(const QString &url, const TServerLimits &limits)
{
    return RunWhileHandlingEvents<QString>(
        [url, limits](const std::atomic<bool> &stop) { return FetchServerText(url, limits, &stop); });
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

QStringList SplitFixItems(const QString &reply)
{
    if (reply.isEmpty())
        return {};
    QStringList items = reply.split(u'|');
    if (items.last().isEmpty())
        items.removeLast();
    return items;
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
    Fetch(FixDataRequestUrl(lesson.code, lesson.lastfixed_date),
          [this, lessonId, lessonPath, code, finish](const QString &reply) {
              ApplyFixes(lessonId, lessonPath, code, reply);
              finish();
          });
}

void TServerExchange::ApplyFixes(const QString &lessonId, const QString &lessonPath, const QString &code,
                                 const QString &reply)
{
    if (GetParamValue(QStringLiteral("ok"), reply) == u"1")
        return;
    // The corrections are the asked lesson's: after a switch they would land in
    // another lesson's words.
    if (GetLesson() != lessonId || !FState.LessonDatabase || FState.LessonDatabase->DatabaseName() != lessonPath) {
        qCWarning(lcVorla) << "the word corrections came after a lesson switch: not applied";
        return;
    }
    for (const QString &item : SplitFixItems(reply)) {
        bool numeric = false;
        TSyncRec fix;
        fix.nid = GetParamValue(QStringLiteral("nid"), item).toInt(&numeric);
        fix.field = GetParamValue(QStringLiteral("field"), item);
        fix.value = GetParamValue(QStringLiteral("value"), item);
        if (!numeric || fix.nid <= 0) {
            qCWarning(lcVorla) << "a word correction without a word id is skipped:" << item.left(80);
            continue;
        }
        if (TLessonStore::CorrectableNodeColumn(fix.field).isEmpty()) {
            qCWarning(lcVorla) << "a word correction of a field that cannot change is skipped:" << fix.field.left(64);
            continue;
        }
        try {
            FState.LessonDatabase->UpdateNodeField(fix);
        } catch (...) {
            LogCaughtException("applying a word correction");
        }
    }
    try {
        if (FState.MainDatabase)
            FState.MainDatabase->SetLessonLastFixedDateByCode(code, TodayStr());
    } catch (...) {
        LogCaughtException("stamping the word corrections' date");
    }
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
