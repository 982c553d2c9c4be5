#include "storage/ServerRequests.h"

#include "base/Log.h"
#include "base/TextHelpers.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

// scheme://host[:port] of a valid server setting, or empty.
QString AddressOf(const QString &setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()
        || (!url.path().isEmpty() && url.path() != u"/"))
        return {};
    QUrl address;
    address.setScheme(scheme);
    address.setHost(url.host());
    address.setPort(url.port());
    return address.toString(QUrl::FullyEncoded);
}

} // namespace

QString GetServerAddress()
{
    const QString setting = GetServerUrl();
    const QString address = AddressOf(setting);
    if (!address.isEmpty())
        return address;
    qCWarning(lcVorla) << "the server setting is no http(s) address; the default is used:" << setting;
    return AddressOf(QString::fromLatin1(SettingDefault::ServerUrl));
}

QString ServerRequestUrl(const QString &script, const QString &query)
{
    return GetServerAddress() + script + u'?' + query;
}

QString WordSoundRequestUrl(const QString &accent, const QString &encodedTitle)
{
    static const QRegularExpression encoded(QStringLiteral("^(?:[A-Za-z0-9]|%[0-9A-F]{2})*$"));
    const QString voice = AccentFileId(accent);
    if (voice.isEmpty() || !encoded.match(encodedTitle).hasMatch())
        return {};
    return ServerRequestUrl(QString::fromLatin1(WordSoundScript),
                            QStringLiteral("accent=") + voice
                                + QStringLiteral("&app=vorla&task=download_sound&lang=en&file=") + encodedTitle);
}

namespace {

QString BoolValue(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// A plain value: letters, digits and "-._~" as they are (every value the
// server expects is made of those), anything else percent-encoded, so that a
// value can never add a key or end the query.
QString Plain(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString ScriptUrl(const QString &query)
{
    return ServerRequestUrl(QString::fromLatin1(ServerScript), query);
}

} // namespace

QString SyncIniRequestUrl(const TSyncIniRequest &r)
{
    return ScriptUrl(QStringLiteral("task=sync_ini&ini=") + r.EncodedIni + QStringLiteral("&fontsize=") + Plain(r.FontSize)
                     + QStringLiteral("&wordperday=") + Plain(r.WordPerDay) + QStringLiteral("&runreview=")
                     + BoolValue(r.RunReview) + QStringLiteral("&display=") + Plain(r.Display)
                     + QStringLiteral("&soundon=") + BoolValue(r.SoundOn) + QStringLiteral("&accent=") + Plain(r.Accent)
                     + QStringLiteral("&lesson=") + Plain(r.Lesson) + QStringLiteral("&uid=") + QString::number(r.Uid));
}

QString FixDataRequestUrl(const QString &lessonCode, const QString &lastFixedDate)
{
    return ScriptUrl(QStringLiteral("task=fix_data&lesson_code=") + Plain(lessonCode)
                     + QStringLiteral("&lastfixed_date=") + Plain(lastFixedDate));
}

QString CheckVersionRequestUrl()
{
    return ScriptUrl(QStringLiteral("task=check_version&version=") + QLatin1String(ServerCheckVersion));
}

QString HelpPageUrl(int pageId)
{
    return ScriptUrl(QStringLiteral("task=help&hid=") + QString::number(pageId));
}

QString DownloadRequestUrl(const QString &fileName)
{
    return ScriptUrl(QStringLiteral("task=download&file=") + Plain(fileName));
}

QString StreamDownloadRequestUrl(const QString &fileName)
{
    return ScriptUrl(QStringLiteral("stream=1&task=download&file=") + Plain(fileName));
}

bool HasMp3Signature(const QByteArray &head)
{
    if (head.size() < 4)
        return false;
    if (head.startsWith("ID3"))
        return true;
    const auto first = quint8(head.at(0));
    const auto second = quint8(head.at(1));
    const auto third = quint8(head.at(2));
    const int version = (second >> 3) & 0x03;    // 01 is reserved
    const int layer = (second >> 1) & 0x03;      // 00 is reserved
    const int bitrate = third >> 4;              // 1111 is invalid
    const int sampleRate = (third >> 2) & 0x03;  // 11 is reserved
    return first == 0xFF && (second & 0xE0) == 0xE0 && version != 0x01 && layer != 0x00
           && bitrate != 0x0F && sampleRate != 0x03;
}

bool IsMp3File(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && HasMp3Signature(file.read(4));
}

QString CreateLessonRequestUrl(const QString &uid, const QString &lessonName, const QString &code,
                               bool builtIn, bool share)
{
    return ScriptUrl(QStringLiteral("task=create_lesson&uid=") + Plain(uid) + QStringLiteral("&name=")
                     + EncodeServerParam(lessonName) + QStringLiteral("&code=") + Plain(code)
                     + QStringLiteral("&built_in=") + (builtIn ? u'1' : u'0') + QStringLiteral("&share=")
                     + (share ? u'1' : u'0'));
}

QString UpdateLessonNumRequestUrl(const QString &lessonId, qint32 wordCount)
{
    return ScriptUrl(QStringLiteral("task=update_lesson_num&lid=") + Plain(lessonId) + QStringLiteral("&num=")
                     + QString::number(wordCount));
}
