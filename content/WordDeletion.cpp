#include "content/WordDeletion.h"

#include "base/Log.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"

#include <QFileInfo>

QStringList WordSoundStorePaths(const QString &lessonId)
{
    QStringList paths;
    for (const char *accent : {"us", "uk"}) {
        const QString accentText = QString::fromLatin1(accent);
        QString path = GetLessonSoundDbPath(lessonId, accentText);
        if ((path.isEmpty() || !QFileInfo::exists(path)) && IsSampleLesson())
            path = GetCurrentSoundDbPath(accentText);
        paths.append(path);
    }
    return paths;
}

bool DeleteWord(qint32 wordId, const QString &lessonId, TLessonStore &lessonDatabase)
{
    return DeleteWord(wordId, lessonDatabase, WordSoundStorePaths(lessonId));
}

namespace {

// False when the word stays (the lesson could not be opened or refused the deletion).
bool DeleteWordRows(qint32 wordId, TLessonStore &lessonDatabase)
{
    const bool wasOpen = lessonDatabase.Connected();
    if (!wasOpen)
        lessonDatabase.Connect();
    bool deleted = lessonDatabase.Connected();
    if (deleted) {
        try {
            lessonDatabase.DeleteWordRows(wordId);
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "word" << wordId << "not deleted from its lesson:" << e.what();
            deleted = false;
        }
    }
    if (!wasOpen)
        lessonDatabase.Disconnect();
    return deleted;
}

void DeleteSound(qint32 wordId, TLessonStore &store)
{
    try {
        store.DeleteSound(wordId);
    } catch (const std::exception &e) {
        qCWarning(lcVorla).noquote() << "sound of word" << wordId << "not deleted from" << store.DatabaseName() << ":"
                                     << e.what();
    }
}

} // namespace

bool DeleteWord(qint32 wordId, TLessonStore &lessonDatabase, const QStringList &soundStorePaths)
{
    // A word that stays keeps its sounds.
    if (!DeleteWordRows(wordId, lessonDatabase))
        return false;
    for (const QString &path : soundStorePaths) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        TLessonStore store(path);
        store.Connect();
        if (!store.Connected())
            continue; // logged by Connect
        DeleteSound(wordId, store);
        store.Disconnect();
    }
    return true;
}

bool DeleteWord(qint32 wordId, TLessonStore &lessonDatabase, const QList<TLessonStore *> &openSoundStores)
{
    if (!DeleteWordRows(wordId, lessonDatabase))
        return false;
    for (TLessonStore *store : openSoundStores)
        if (store && store->Connected())
            DeleteSound(wordId, *store);
    return true;
}
