#include "screens/panel/StandIns.h"

#include "base/IntegerText.h"
#include "learning/WordSchedule.h"
#include "storage/Settings.h"

// --- Exercise extras ------------------------------------------------------------------------

void TStandInExerciseExtras::DealWordCard(qint32 id)
{
    FState.Session.SetLastScore(3);
    FState.Schedule->SetPracticeResult(id, ptPractised, 1);
}
