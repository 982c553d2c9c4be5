#include "support/LessonWorld.h"

#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/MainDatabase.h"
#include "storage/Settings.h"
#include "support/LessonFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

TLessonWorld::TLessonWorld()
    : TInjectedSeams(QDateTime(QDate(2024, 3, 14), QTime(10, 20, 30)))
{
    qputenv(RootEnvironmentVariable, Root.path().toUtf8());
    QString data;
    InitAppDataFolder(data);
    LoadDataFolder();
    SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder());
    QDir().mkpath(DataFolder());
    QFile::copy(GetMainDbTemplatePath(), GetMainDbPath());
    QFile::setPermissions(GetMainDbPath(), QFile::ReadOwner | QFile::WriteOwner);
}

TLessonWorld::~TLessonWorld()
{
    State.Schedule.reset();
    State.LessonDatabase.reset();
    State.SoundDatabase.reset();
    State.MainDatabase.reset();
    qunsetenv(RootEnvironmentVariable);
    LoadDataFolder();
}

void TLessonWorld::AddLesson(qint32 id, const QString &name, int words, const QStringList &accents, int soundBytes)
{
    {
        TMainDatabase catalogue(GetMainDbPath());
        catalogue.Connect();
        TLessonInfo lesson;
        lesson.id = id;
        lesson.lesson_name = name;
        lesson.code = QStringLiteral("L%1").arg(-qint64(id));
        lesson.ord = id;
        lesson.visible = 1;
        catalogue.SaveLessonInfo(lesson, 0);
        catalogue.Close();
    }
    if (words < 0)
        return;
    const QString idText = QString::number(id);
    {
        TLessonFixture file(GetLessonDbPathFor(idText));
        QList<QVariantMap> rows;
        for (int i = 1; i <= words; ++i)
            rows.append({{QStringLiteral("id"), i},
                         {QStringLiteral("title"), QStringLiteral("%1-w%2").arg(id).arg(i)},
                         {QStringLiteral("meaning"), QStringLiteral("nghĩa %1").arg(i)}});
        file.Add(rows);
    }
    for (const QString &accent : accents) {
        const QString path = GetLessonSoundDbPath(idText, accent);
        QFile::remove(path);
        QFile::copy(GetSoundTemplatePath(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        TLessonStore store(path);
        store.Connect();
        store.Execute(QStringLiteral("BEGIN"));
        for (int i = 1; i <= words; ++i) {
            QByteArray bytes(soundBytes, char('a' + i % 26));
            bytes.prepend(QByteArray::number(i));
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            store.AddSoundFromStream(i, &buffer);
        }
        store.Execute(QStringLiteral("COMMIT"));
        store.Disconnect();
    }
}

void TLessonWorld::Start(const QString &lesson)
{
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), lesson);
    Life.InitializeMainWindow();
}

QString TLessonWorld::Catalogue(const QString &sql, const QVariantList &values)
{
    return State.MainDatabase->QueryValue(sql, values);
}
