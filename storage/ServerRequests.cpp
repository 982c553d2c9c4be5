#include "storage/ServerRequests.h"

#include "base/Log.h"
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
