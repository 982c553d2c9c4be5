#include "learning/QuizDealing.h"

#include <QList>

namespace {

QString Quoted(QString meaning)
{
    meaning.remove(u'"');
    return u'"' + meaning + u'"';
}

} // namespace

TTestQuestion DealTestQuestion(TScheduleStore &store, const TWordRecord &word, const QString &today,
                               TRandomSource &random)
{
    TTestQuestion question;
    question.RightPosition = random.Random(4);
    QList<qint32> excluded{word.id};
    QString shown = Quoted(word.meaning);
    bool wordsLeft = true;
    for (int position = 0; position < 4; ++position) {
        TQuizOption &option = question.Options[size_t(position)];
        if (position == question.RightPosition) {
            option = {word.id, store.WordMeaning(word.id), true};
            continue;
        }
        // Once no wrong choice is left the other options stay unfilled, but the
        // right one is still placed.
        QString id = wordsLeft ? store.RandomDayWordIdExcept(today, excluded) : QString();
        wordsLeft = !id.isEmpty();
        if (!wordsLeft)
            continue;
        QString meaning = store.WordMeaning(id.toInt());
        if (shown.contains(meaning)) {
            // Once more, taken without a further test.
            id = store.RandomDayWordIdExcept(today, excluded);
            wordsLeft = !id.isEmpty();
            if (!wordsLeft)
                continue;
            meaning = store.WordMeaning(id.toInt());
        }
        option = {id.toInt(), meaning, true};
        excluded.append(option.Id);
        shown += u',' + Quoted(meaning);
    }
    return question;
}

TQuizQuestion DealQuizQuestion(TQuizMode mode, const TWordRecord &word, bool soundPlayed, TScheduleStore &store,
                               const QString &today, TRandomSource &random)
{
    TQuizQuestion question;
    if (mode == qmSeeing) {
        question.Prompt = word.meaning;
        question.Hint = word.meaning;
        if (!word.pos.isEmpty())
            question.Hint += QStringLiteral("\n\r") + word.pos;
        question.Entries = 1;
        return question;
    }
    question.Prompt = QuizScoring::HiddenPrompt(word.title, soundPlayed);
    question.Entries = QuizScoring::HearingEntries(int(word.title.size()), [&](int n) { return random.Random(n); });
    if (mode == qmTest)
        question.Test = DealTestQuestion(store, word, today, random);
    return question;
}

bool AnswerEndsQuiz(bool autoTest, bool byKey)
{
    return autoTest && !byKey;
}
