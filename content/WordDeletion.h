#pragma once

#include <QString>
#include <QList>
#include <QStringList>

class TLessonStore;

// Deleting one word of a lesson: its row, its journal and schedule rows, and its sound
// in both of the lesson's sound stores.

// The lesson's US and UK sound store files, in that order. For the sample lesson while
// it is current, a store missing under the lesson id is the sample lesson's own.
QStringList WordSoundStorePaths(const QString &lessonId);

// Deletes the word from the lesson's word store (opened for the deletion when it is
// closed, and then closed again; a store that was open stays open) and from each sound
// store file that exists, each on a connection of its own, so that a store also open
// elsewhere (the workbook import's) sees the deletion too. False, with the sounds
// kept, when the word's rows did not go (logged); a sound store that fails is
// logged and passed over.
bool DeleteWord(qint32 wordId, const QString &lessonId, TLessonStore &lessonDatabase);
// The same with the sound stores named.
bool DeleteWord(qint32 wordId, TLessonStore &lessonDatabase, const QStringList &soundStorePaths);
// The same with the sound stores open already (the workbook import's own connections;
// null or closed ones are passed over): the deletion joins whatever transaction the
// connections are in.
bool DeleteWord(qint32 wordId, TLessonStore &lessonDatabase, const QList<TLessonStore *> &openSoundStores);
