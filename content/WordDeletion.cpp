#include "content/WordDeletion.h"

#include "base/Log.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "storage/VorlaDatabase.h"

#include <QFileInfo>

namespace {

// The lesson's sound store for the accent; the sample lesson, while current, keeps its
// own stores under the setting Lesson.
QString SoundStorePath(const QString &lessonId, const QString &accent)
{
    const QString store = GetLessonSoundDbPath(lessonId, accent);
    if (IsSampleLesson() && (store.isEmpty() || !QFileInfo::exists(store)))
        return GetCurrentSoundDbPath(accent);
    return store;
}

} // namespace

bool DeleteWord(qint32 wordId, const QString &lessonId, TVorlaDatabase &lessonDb)
{
    try {
        lessonDb.DeleteWordRows(wordId);
    } catch (...) {
        LogCaughtException("word rows not deleted");
    }
    for (const char *accent : {"us", "uk"}) {
        const QString path = SoundStorePath(lessonId, QString::fromLatin1(accent));
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        try {
            TVorlaDatabase store(path);
            store.Connect();
            if (store.Connected())
                store.DeleteSound(wordId);
            store.Disconnect();
        } catch (...) {
            LogCaughtException("word sound not deleted");
        }
    }
    return true;
}
