// The test server on its own, for runs of the real program against it (never run
// as a test). It makes a data root hold a built-in lesson as the current lesson,
// with the day's exchange still to do, and then answers the program's requests to
// the exchange script with a reply of one correction for every word of that
// lesson (a new meaning).
//
// Usage: exchange_test_server ROOT WORDS
//   ROOT   a data root the program has already started in once (VORLA_ROOT=ROOT)
//   WORDS  the lesson's words, and the corrections of the reply
// Prints "port N" when it listens, then every request line with the time it was
// seen (milliseconds since the epoch); runs until it is ended.

#include "support/TestHttpServer.h"

#include "learning/MainWindowState.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/MainDatabase.h"
#include "storage/Savepoint.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

constexpr char LessonId[] = "-5";

bool PrepareRoot(const QString &root, int words)
{
    qputenv(RootEnvironmentVariable, root.toUtf8());
    QString data;
    if (!InitAppDataFolder(data))
        return false;
    LoadDataFolder();
    if (!QFile::exists(GetMainDbPath())) {
        std::fprintf(stderr, "no main database at %s: start the program once in this root\n", qPrintable(GetMainDbPath()));
        return false;
    }
    const QString lessonPath = GetLessonDbPathFor(QString::fromLatin1(LessonId));
    QFile::remove(lessonPath);
    if (!QFile::copy(GetLessonTemplatePath(), lessonPath)) {
        std::fprintf(stderr, "no lesson template at %s\n", qPrintable(GetLessonTemplatePath()));
        return false;
    }
    QFile::setPermissions(lessonPath, QFile::ReadOwner | QFile::WriteOwner);
    TLessonStore lesson(lessonPath);
    lesson.Connect();
    {
        TSavepoint adding(lesson, "words");
        for (int i = 1; i <= words; ++i) {
            TWordRecord word;
            word.id = i;
            word.title = QStringLiteral("word%1").arg(i);
            word.meaning = QStringLiteral("nghĩa %1").arg(i);
            lesson.InsertNode(word);
        }
        adding.Release();
    }
    lesson.Disconnect();
    TMainDatabase main(GetMainDbPath());
    main.Connect();
    main.ExecuteBound(QStringLiteral("DELETE FROM lessons WHERE id = ?"), {QString::fromLatin1(LessonId)});
    main.ExecuteBound(QStringLiteral("INSERT INTO lessons (id, lesson_name, code, built_in, visible, num, lastfixed_date) "
                                     "VALUES (?, ?, ?, 1, 1, ?, ?)"),
                      {QString::fromLatin1(LessonId), QStringLiteral("Bài thử"), QStringLiteral("EN1"), words,
                       QStringLiteral("2026-01-01")});
    main.Close();
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), QString::fromLatin1(LessonId));
    WriteSetting(QString::fromLatin1(SettingKey::LastSyncedDate), QString());
    WriteSetting(QString::fromLatin1(SettingKey::LastVersionCheckedDate), QString());
    return FlushSettings();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ROOT WORDS\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const int words = QString::fromLocal8Bit(argv[2]).toInt();
    if (words <= 0 || !PrepareRoot(root, words))
        return 1;

    TTestHttpServer::IgnoreProxies();
    TTestHttpServer server;
    if (server.Port() == 0)
        return 1;
    QString text;
    for (int i = 1; i <= words; ++i)
        text += QStringLiteral("nid=%1&field=meaning&value=nghĩa mới %1&|").arg(i);
    TTestHttpServer::TReply reply;
    reply.Body = text.toUtf8().toBase64() + "\r\n";
    reply.ContentType = "text/html";
    server.Answer(QString::fromLatin1(ServerScript), reply);
    WriteSetting(QString::fromLatin1(SettingKey::ServerUrl), server.Address());
    if (!FlushSettings())
        return 1;
    std::printf("port %u\n", unsigned(server.Port()));
    std::fflush(stdout);

    qsizetype seen = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QList<QByteArray> lines = server.RequestLines();
        for (; seen < lines.size(); ++seen)
            std::printf("%lld %s\n", QDateTime::currentMSecsSinceEpoch(), lines.at(seen).left(160).constData());
        std::fflush(stdout);
    });
    poll.start(10);
    return app.exec();
}
