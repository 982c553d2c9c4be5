#pragma once

// Dealing the quiz's questions: what a question shows and asks for one word, and the
// four options of a test question. The word itself comes from the schedule (its next
// practice word); the options from today's list.

#include "base/RandomSource.h"
#include "learning/QuizScoring.h"
#include "storage/ScheduleStore.h"
#include "storage/WordRecord.h"

#include <QString>

#include <array>

// One option of a test question.
struct TQuizOption
{
    qint32 Id = 0;
    QString Meaning;
    bool Filled = false;
};

// A dealt test question: the four options and the position (0..3) of the right one.
struct TTestQuestion
{
    std::array<TQuizOption, 4> Options;
    int RightPosition = 0;
};

// Deals a test question over today's list: the word's meaning lands at a random
// position; every other option takes a random word of today's list not used yet
// in the question (once more when its meaning is already among those shown). When
// no word is left the remaining wrong options stay unfilled (they keep what they
// showed); the right one is placed all the same.
TTestQuestion DealTestQuestion(TScheduleStore &store, const TWordRecord &word, const QString &today,
                               TRandomSource &random);

// What a question of the quiz shows and asks for one word.
struct TQuizQuestion
{
    QString Prompt;
    QString Hint;    // seeing: the meaning and the part of speech
    int Entries = 0; // the typed entries the word asks for
    TTestQuestion Test; // the test's options
};

// Deals the word's question in the mode. soundPlayed: its sound played as the
// question came (it is played in the hearing and the test, not in the seeing).
// The random numbers are drawn in this order: the hearing entries (the test draws
// them too), then the test's right position.
TQuizQuestion DealQuizQuestion(TQuizMode mode, const TWordRecord &word, bool soundPlayed, TScheduleStore &store,
                               const QString &today, TRandomSource &random);

// The automatic test of the learning loop asks one question: an option clicked or
// the time-out ends it, an answer by key goes on to the next word like any test.
bool AnswerEndsQuiz(bool autoTest, bool byKey);
