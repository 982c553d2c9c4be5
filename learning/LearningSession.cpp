#include "learning/LearningSession.h"

#include <algorithm>
#include <limits>

namespace {

void RemoveFromHistory(QStringList &history, qint32 &position, const QString &id)
{
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        if (history.at(i) != id)
            continue;
        history.removeAt(i);
        if (i < position)
            --position;
    }
    position = std::clamp(position, qint32(0), qint32(std::max<qsizetype>(history.size() - 1, 0)));
}

} // namespace

void TLearningSession::ForgetWord(qint32 id)
{
    const QString text = QString::number(id);
    CurrentListIds.removeAll(text);
    RemoveFromHistory(LearnHistory, LearnHistoryPos, text);
    RemoveFromHistory(ReviewHistory, ReviewHistoryPos, text);
}

void TLearningSession::SetLastScore(int score)
{
    FLastScore = qint8(std::clamp(score, int(std::numeric_limits<qint8>::min()),
                                  int(std::numeric_limits<qint8>::max())));
}

quint8 TLearningSession::CountAllRemembered()
{
    if (FAllRememberedCount < std::numeric_limits<quint8>::max())
        ++FAllRememberedCount;
    return FAllRememberedCount;
}
