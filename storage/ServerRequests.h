#pragma once

#include <QByteArray>
#include <QString>

// The maker's web server and the addresses of the requests sent to it. Its
// scheme and host come from one place, the setting ServerUrl.

// The script that answers word-sound requests with the mp3 bytes.
inline constexpr char WordSoundScript[] = "/addon/vorla2.php";

// The script of every other task: "?task=<name>" and the task's keys in a fixed order.
inline constexpr char ServerScript[] = "/addon/vorla.php";
// The version sent with the version check (the build stamp).
inline constexpr char ServerCheckVersion[] = "20170102";

// The server's address from ServerUrl: "https://" or "http://", a host and an
// optional port, with no path, query or trailing '/'. A setting that is not
// such an address is logged and the default (HTTPS) is used instead.
QString GetServerAddress();

// GetServerAddress() + script + "?" + query (the query as given, already encoded).
QString ServerRequestUrl(const QString &script, const QString &query);

// The word-sound request: WordSoundScript with the keys in this order: accent,
// app=vorla, task=download_sound, lang=en, file=encodedTitle (EncodeServerParam
// of the word's title). Empty when accent is not "us" or "uk" (any letter case;
// sent in lower case), or when encodedTitle holds more than letters, digits and
// %-escapes.
QString WordSoundRequestUrl(const QString &accent, const QString &encodedTitle);

// A word-sound reply is an mp3 file: it begins with an ID3 tag or with an MPEG
// audio frame header (frame sync; version, layer, bit rate and sample rate not
// reserved). head: the first bytes (fewer than 4 never match).
bool HasMp3Signature(const QByteArray &head);
// The same for the beginning of a file; false when it cannot be read.
bool IsMp3File(const QString &path);

// Plain values below go as they are when made of letters, digits and "-._~"
// (all the server uses); any other character is percent-encoded, so that a
// value from outside cannot add a key or end the query.

// The daily settings upload; encodedIni is EncodeServerParam of the settings
// file's text, the others go plain.
struct TSyncIniRequest
{
    QString EncodedIni;
    QString FontSize;
    QString WordPerDay;
    bool RunReview = false;
    QString Display;
    bool SoundOn = false;
    QString Accent;
    QString Lesson;
    qint32 Uid = 0;
};
QString SyncIniRequestUrl(const TSyncIniRequest &request);
// task=fix_data&lesson_code=..&lastfixed_date=.. (plain).
QString FixDataRequestUrl(const QString &lessonCode, const QString &lastFixedDate);
// task=check_version&version=ServerCheckVersion.
QString CheckVersionRequestUrl();
// A help page: task=help&hid=pageId.
QString HelpPageUrl(int pageId);
// task=download&file=name.
QString DownloadRequestUrl(const QString &fileName);
// The download workers' form: stream=1&task=download&file=name.
QString StreamDownloadRequestUrl(const QString &fileName);

// Lesson creation on the server: task=create_lesson with uid, name
// (EncodeServerParam of the lesson name), code (empty for an ordinary
// workbook), built_in and share as "1" or "0", in that order.
QString CreateLessonRequestUrl(const QString &uid, const QString &lessonName, const QString &code,
                               bool builtIn, bool share);
// task=update_lesson_num&lid=..&num=.. (the lesson's word count).
QString UpdateLessonNumRequestUrl(const QString &lessonId, qint32 wordCount);
