#include "learning/LearningSession.h"

#include <algorithm>
#include <limits>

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
