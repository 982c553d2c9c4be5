#include "storage/CatalogueRelist.h"

#include "base/IntegerText.h"
#include "base/Log.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/MainDatabase.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

constexpr int LongestName = 1000;

// A name read from a damaged file that came back whole: text, not bytes of noise.
bool IsReadableName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.size() > LongestName)
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control
               || c.category() == QChar::Other_NotAssigned || c.isNonCharacter();
    });
}

// The old catalogue's row of the lesson, when it still reads.
std::optional<TLessonInfo> ReadOldRow(TMainDatabase &old, qint32 id)
{
    if (!old.Connected())
        return std::nullopt;
    TLessonInfo row;
    try {
        old.LoadLessonInfo(QString::number(id), row);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "the row of lesson" << id << "does not read in the damaged catalogue:" << e.what();
        return std::nullopt;
    }
    if (row.id != id)
        return std::nullopt; // no such row
    if (!IsReadableName(row.lesson_name)) {
        qCWarning(lcVorla) << "the row of lesson" << id << "in the damaged catalogue holds no readable name";
        return std::nullopt;
    }
    return row;
}

// What the lesson file itself tells: its words, points and whether all are learned.
struct TLessonFileFacts
{
    std::optional<qint32> Words;
    qint32 Points = 0;
    bool Done = false;
};

TLessonFileFacts ReadLessonFile(const QString &path)
{
    TLessonFileFacts facts;
    TLessonStore store(path);
    store.Connect();
    if (!store.Connected())
        return facts;
    facts.Words = store.WordCountIfReadable();
    if (facts.Words) {
        facts.Points = TryTextToInt(store.GetTotalPoints()).value_or(0);
        try {
            facts.Done = !store.HasUnlearnedWord();
        } catch (...) {
            LogCaughtException("the done flag of a lesson file not read");
        }
    }
    store.Disconnect();
    return facts;
}

// A row of our own for a lesson whose old row is lost.
TLessonInfo NewRow(qint32 id, qint32 currentLesson)
{
    TLessonInfo row;
    row.id = id;
    row.lesson_name = RelistedLessonName(id);
    row.visible = 1;
    row.ord = id;
    if (id < 0) {
        row.code = QStringLiteral("L") + QString::number(-qint64(id));
    } else {
        row.code = QStringLiteral("U") + QString::number(id);
        row.remote = 1;
    }
    if (id == currentLesson) {
        // The settings hold what the lost row said of the current lesson.
        row.remote = ReadSetting(QString::fromLatin1(SettingKey::LessonRemote), QString()) == u"1" ? 1 : 0;
        row.uid = TryTextToInt(ReadSetting(QString::fromLatin1(SettingKey::Uid), QString())).value_or(0);
    }
    return row;
}

} // namespace

QList<qint32> LessonFileIds(const QString &folder)
{
    QList<qint32> ids;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        if (!file.fileName().endsWith(QLatin1String(".dat"))) // the filter ignores letter case
            continue;
        const QString base = file.fileName().chopped(4);
        const std::optional<qint32> id = TryTextToInt(base);
        if (id && *id != 0 && QString::number(*id) == base && file.isFile())
            ids << *id;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString RelistedLessonName(qint32 id)
{
    return QStringLiteral("Bài học ") + QString::number(id);
}

TRelistedLessons RelistLessonFiles(TMainDatabase &catalogue, const QString &oldCatalogue)
{
    TRelistedLessons result;
    const QList<qint32> ids = LessonFileIds(DataFolder());
    if (ids.isEmpty())
        return result;

    TMainDatabase old;
    if (!oldCatalogue.isEmpty()) {
        old.SetDatabaseName(oldCatalogue);
        old.SetReadOnly(true);
        old.Connect();
        try {
            // The engine refuses every read of a file shorter than its head says (a cut
            // file) unless the schema is writable; nothing can be written read-only.
            if (old.Connected())
                old.Execute(QStringLiteral("PRAGMA writable_schema = ON"));
        } catch (...) {
            LogCaughtException("the damaged catalogue is read as it is");
        }
    }
    const qint32 currentLesson = TryTextToInt(GetLesson()).value_or(0);

    QList<TLessonInfo> rows;
    QStringList temporaryNames;
    QList<qint32> listed;
    for (const qint32 id : ids) {
        try {
            if (catalogue.HasLessonRow(id))
                continue;
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "the new catalogue does not read:" << e.what();
            result.Failed = true;
            return result;
        }
        const std::optional<TLessonInfo> oldRow = ReadOldRow(old, id);
        TLessonInfo row = oldRow ? *oldRow : NewRow(id, currentLesson);
        const TLessonFileFacts facts = ReadLessonFile(GetLessonDbPathFor(QString::number(id)));
        if (facts.Words) {
            row.num = *facts.Words;
            row.point = facts.Points;
            row.is_done = facts.Done ? 1 : 0;
        } else {
            qCWarning(lcVorla) << "lesson file" << id << "does not read; it is listed all the same";
        }
        qCInfo(lcVorla).noquote() << "lesson" << id << "listed again as" << row.lesson_name
                                  << (oldRow ? "(its row read from the damaged catalogue)" : "(its row was lost)");
        rows << row;
        if (row.lesson_name == QLatin1String(DeletedLessonName))
            continue;
        listed << id;
        if (!oldRow)
            temporaryNames << row.lesson_name;
    }
    old.Close();
    if (rows.isEmpty())
        return result;
    try {
        catalogue.RestoreLessonRows(rows);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "the lessons were not listed again:" << e.what();
        result.Failed = true;
        return result;
    }
    result.Listed = listed;
    result.TemporaryNames = temporaryNames;
    return result;
}
