#include "storage/TitleLookup.h"

#include "base/Log.h"
#include "base/TextHelpers.h"
#include "storage/LessonStore.h"
#include "storage/SqliteStatement.h"
#include "storage/WordStemmer.h"

#include <sqlite3.h>

TTitleLookup::TTitleLookup(TLessonStore &lesson) : FLesson(lesson) {}

TTitleLookup::~TTitleLookup() = default;

qint32 TTitleLookup::IdOf(const QString &title)
{
    if (!FQuery)
        FQuery = FLesson.PrepareStatement(QStringLiteral("SELECT id FROM nodes WHERE title = ? LIMIT 1"));
    FQuery->BindString(1, title);
    const qint32 id = FQuery->Step() == SQLITE_ROW ? FQuery->ColumnInt(0) : 0;
    FQuery->Reset(); // holds no read between look-ups
    return id;
}

qint32 TTitleLookup::FindIdByTitleOrStem(const QString &text)
{
    const QString word = NormalizeSpaces(text);
    qint32 id = 0;
    try {
        id = IdOf(word);
    } catch (...) {
        // As the store's FindIdByTitle: an engine error reads as no word.
        LogCaughtException("word store query failed");
    }
    if (id != 0)
        return id;
    const QString stem = ::StemWord(word, [this](const QString &form) { return IdOf(form) != 0; });
    if (stem == word)
        return 0;
    try {
        return IdOf(NormalizeSpaces(stem));
    } catch (...) {
        LogCaughtException("word store query failed");
        return 0;
    }
}
