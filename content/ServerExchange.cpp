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
    QByteArray joined;
    joined.reserve(body.size());
    for (const char c : body) {
        if (c != '\r' && c != '\n')
            joined.append(c);
    }
    if (joined.size() % 4 != 0)
        return {};
    for (const char c : std::as_const(joined)) {
        if (!IsBase64Char(c))
            return {};
    }
    const auto decoded = QByteArray::fromBase64Encoding(joined, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QString::fromUtf8(*decoded);
}

QString FetchServerText(const QString &url, const TServerLimits &limits)
{
    THttpOptions options;
    options.Version = THttpOptions::TVersion::Http10;
    options.UserAgent = ProgramUserAgent;
    options.ConnectTimeout = limits.ConnectTimeout;
    options.StallTimeout = limits.StallTimeout;
    options.TotalTimeout = limits.TotalTimeout;
    options.MaxBytes = limits.MaxReplyBytes;
    THttpMemorySink sink;
    const THttpResult result = HttpGet(url.toUtf8(), options, sink);
    if (!result.Complete()) {
        qCWarning(lcVorla) << "the server did not answer:" << result.FailureText();
        return {};
    }
    return DecodeServerReply(sink.Body);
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
    if (GetLastSyncedDate().isEmpty()) {
        FNotices.ShowNotice(QString::fromUtf8(SyncNotice));
        SyncSettingsToServer();
        ApplyServerDataFixes();
        SetLastSyncedDate(TodayStr());
    } else if (GetLastVersionCheckedDate().isEmpty()) {
        CheckForUpdate();
        SetLastVersionCheckedDate(TodayStr());
    }
    return true;
}

void TServerExchange::SyncSettingsToServer()
{
    const QString lesson = GetLesson();
    if (IsSampleLesson() || !LessonIsId(lesson))
        return;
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
    FetchServerText(SyncIniRequestUrl(request), Limits); // the reply says nothing we use
}

void TServerExchange::ApplyServerDataFixes()
{
    const QString lessonId = GetLesson();
    if (!LessonIsId(lessonId) || !FState.MainDatabase)
        return;
    TLessonInfo lesson;
    try {
        FState.MainDatabase->LoadLessonInfo(lessonId, lesson);
    } catch (...) {
        LogCaughtException("reading the lesson for the word corrections");
        return;
    }
    if (lesson.built_in == 0)
        return;

    const QString reply = FetchServerText(FixDataRequestUrl(lesson.code, lesson.lastfixed_date), Limits);
    if (GetParamValue(QStringLiteral("ok"), reply) == u"1")
        return;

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
        if (TLessonStore::NodeColumnName(fix.field).isEmpty()) {
            qCWarning(lcVorla) << "a word correction of an unknown field is skipped:" << fix.field.left(64);
            continue;
        }
        if (!FState.LessonDatabase) {
            qCWarning(lcVorla) << "no word store for the word corrections";
            break;
        }
        try {
            FState.LessonDatabase->UpdateNodeField(fix);
        } catch (...) {
            LogCaughtException("applying a word correction");
        }
    }
    try {
        FState.MainDatabase->SetLessonLastFixedDateByCode(lesson.code, TodayStr());
    } catch (...) {
        LogCaughtException("stamping the word corrections' date");
    }
}

void TServerExchange::CheckForUpdate()
{
    const QString reply = FetchServerText(CheckVersionRequestUrl(), Limits);
    if (reply.isEmpty() || GetParamValue(QStringLiteral("updated"), reply) == u"1")
        return;
    // The Windows updater: nothing is downloaded or run on this platform.
    qCInfo(lcVorla) << "the server offers an updater, not used here:" << reply.left(120);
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
