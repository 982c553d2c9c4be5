#pragma once

#include "base/Notices.h"
#include "base/Timer.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

// The score pop-up: the points of the last result with their sign, beside the
// word card; with a verdict notice while an exercise runs. It fades out after 3 s.
class TScorePopup final : public QWidget
{
public:
    TScorePopup();
    ~TScorePopup() override;

    // Shows score (hiding it first when it is up); card is the word card's place.
    // mode is the visible quiz window's mode (0: none); verdict asks for the notice.
    void ShowScore(int score, const QRect &card, bool verdict, int mode, TNotices &notices);

    QLabel *LabelScore = nullptr; // owned by the pop-up
    QLabel *LabelSign = nullptr;
    TTimer &HideTimer() { return *FTimer; }

private:
    std::unique_ptr<TTimer> FTimer;
};
