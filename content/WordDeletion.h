#pragma once

#include <QString>
#include <QtGlobal>

class TVorlaDatabase;

// Deletes a word from a lesson: its rows in the word store (the word, its journal
// entries, its schedule rows, in that order) on the lesson's open connection, then its
// sound in the lesson's US and UK sound stores, each opened on a connection of its own
// (the sample lesson's own stores in the program's "dat" folder when it is current and
// the lesson has none). A caller holding a write transaction on a sound store must
// commit it first, or the deletion waits for it in vain and the sound stays. Errors
// are logged and skipped; the result is always true.
bool DeleteWord(qint32 wordId, const QString &lessonId, TVorlaDatabase &lessonDb);
