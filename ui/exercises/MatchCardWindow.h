#pragma once

#include "screens/exercises/ExerciseControl.h"
#include "screens/exercises/WordMatch.h"
#include "screens/help/HelpBubble.h"
#include "screens/statistics/StatisticsRefresh.h"
#include "storage/WordRecord.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class TPractiseWordCards;

// One drag-to-match card: the English word, or (the meaning card) its meaning.
// A small borderless window that never takes the keyboard focus. The drag is
// the card's own: a left press grabs it, moves carry it, the release drops it
// and tests it against its partner. A right click plays the word.
class TMatchCardWindow final : public QWidget
{
public:
    // owner: the main window (the card is a tool window over it, which owns it),
    // or none. cards: the set the card belongs to.
    TMatchCardWindow(TPractiseWordCards &cards, qint32 id, bool meaningCard, QWidget *owner);

    // The show step: reads the word, sizes and colours the card, finds it a free
    // place, stamps the word and fades in. False when the card did not join the
    // game (no such word, or no free place left).
    bool ShowCard();
    // The drop: the card moves to topLeft and is tested against its partner.
    void DropAt(QPoint topLeft);

    qint32 WordId() const { return FId; }
    bool IsMeaningCard() const { return FMeaningCard; }
    TMatchCardWindow *Partner() const { return FPartner; }
    void SetPartner(TMatchCardWindow *partner) { FPartner = partner; }
    // Matched (or given up): it no longer counts as an open card and fades out.
    bool IsClosed() const { return FClosed; }
    void CloseCard(const QString &lastWords);
    QColor Color() const;

    QLabel *LabelWord = nullptr; // owned by the card

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void Drop();
    void SetColor(const QColor &color);

    TPractiseWordCards &FCards;
    qint32 FId;
    bool FMeaningCard;
    TWordRecord FWord;
    QPointer<TMatchCardWindow> FPartner;
    bool FDragging = false;
    QPoint FGrab; // where in the card the press was
    bool FClosed = false;
};

// The drag-to-match cards of the program, dealt one word card at a time by
// the exercise controller (each word card brings its meaning card). The
// help topics go to the help bubble, the statistics' refresh to its relay.
class TPractiseWordCards final : public TExerciseExtras
{
public:
    // The controller is only stored (it may be built after the cards); the
    // cards stand over the owner window (none in tests).
    TPractiseWordCards(TMainWindowState &state, TMainWindowPorts &ports, THelpTopics &help,
                       TStatisticsRefresh &statistics, TExerciseControl &control, QWidget *owner = nullptr);
    ~TPractiseWordCards() override;

    void ShowHelpTopic(int topic) override { FHelp.ShowHelpTopic(topic); }
    void HideHelpTopic() override { FHelp.HideHelp(); }
    void RefreshStatistics() override { FStatistics.Refresh(); }
    void DealWordCard(qint32 id) override;
    void CloseWordCards() override;

    // Every card made since the last close, in order (word card before its meaning card).
    QList<TMatchCardWindow *> Cards() const;
    // The open cards other than card.
    QList<QRect> OtherCardRects(const TMatchCardWindow *card) const;
    TWordMatch &Match() { return FMatch; }

private:
    friend class TMatchCardWindow;
    TMatchCardWindow *MakeCard(qint32 id, bool meaningCard);

    TWordMatch FMatch;
    THelpTopics &FHelp;
    TStatisticsRefresh &FStatistics;
    QWidget *FOwner;
    QList<QPointer<TMatchCardWindow>> FCards;
};
