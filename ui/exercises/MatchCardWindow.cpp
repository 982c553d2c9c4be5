#include "ui/exercises/MatchCardWindow.h"

#include "base/Colors.h"
#include "base/IntegerText.h"
#include "storage/SettingRanges.h"
#include "base/MessageBoxes.h"
#include "storage/Settings.h"
#include "ui/WindowForms.h"
#include "ui/WindowLooks.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

const QColor MeaningCardColor = HexToColor(QStringLiteral("368aca"));
const QColor WrongPlaceColor = QColor(255, 0, 0);

int CardFontSize()
{
    // Read straight from the settings file, as the reviewing card's size.
    const QString text = ReadSetting(QString::fromLatin1(SettingKey::FontSize_Reviewing), QStringLiteral("15"));
    return FontSizeRange.Clamp(TryTextToInt(text).value_or(15));
}

} // namespace

TMatchCardWindow::TMatchCardWindow(TPractiseWordCards &cards, qint32 id, bool meaningCard, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      FCards(cards), FId(id), FMeaningCard(meaningCard)
{
    setObjectName(QStringLiteral("FormPractiseWord"));
    ShowHintsWithoutFocus(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setCursor(Qt::SizeAllCursor); // the four-way move cursor while the mouse is over it
    LabelWord = new QLabel(this); // owned by the card
    LabelWord->setObjectName(QStringLiteral("LabelWord"));
    LabelWord->setAttribute(Qt::WA_TransparentForMouseEvents); // a press on the text grabs the card
    SetColor(meaningCard ? MeaningCardColor : GetDefaultCardColor());
}

QColor TMatchCardWindow::Color() const
{
    return palette().color(QPalette::Window);
}

void TMatchCardWindow::SetColor(const QColor &color)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, color);
    setPalette(colours);
    QPalette text = LabelWord->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    LabelWord->setPalette(text);
}

bool TMatchCardWindow::ShowCard()
{
    TWordMatch &match = FCards.Match();
    match.CheckSoundStore();
    LabelWord->move(WordMatch::LabelInset, WordMatch::LabelInset);
    LabelWord->show();
    FWord = match.ReadWord(FId);
    if (FWord.id <= 0) {
        FClosed = true;
        ShowInfoBox(QStringLiteral("Đã luyện xong"));
        MoveOffLeft(this);
        return false;
    }
    if (!FMeaningCard)
        FId = FWord.id;
    const QString text = FMeaningCard ? FWord.meaning : FWord.title;
    if (!FWord.pos.isEmpty())
        setToolTip(FWord.pos);
    setWindowTitle(text);
    LabelWord->setText(text);

    const int fontSize = CardFontSize();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(fontSize);
    SmoothFont(font);
    LabelWord->setFont(font);
    LabelWord->adjustSize();
    LabelWord->move(WordMatch::LabelPlace(fontSize));
    resize(WordMatch::CardSize(LabelWord->size(), fontSize));

    const WordMatch::TCardPlace place = WordMatch::PlaceCard(size(), FCards.OtherCardRects(this), [this] {
        PlaceWordForm(this);
        return frameGeometry().topLeft();
    });
    move(place.Place);
    if (!place.Free) {
        if (FMeaningCard) {
            // The pair stays whole: the meaning card shows where it is and can still be matched.
            show();
            match.NoRoom(false);
        } else {
            // A word card without room gets no partner; its word waits for a later deal.
            FClosed = true;
            match.NoRoom(true);
        }
        return false;
    }
    match.StampDealt(FId);
    AnimateFormBlend(this, AW_BLEND);
    if (!FMeaningCard) {
        TMatchCardWindow *partner = FCards.MakeCard(FId, true);
        FPartner = partner;
        partner->SetPartner(this);
        partner->ShowCard();
    }
    return true;
}

void TMatchCardWindow::mousePressEvent(QMouseEvent *event)
{
    if (FClosed)
        return;
    if (event->button() == Qt::RightButton) {
        FCards.Match().PlayWord(FWord);
        return;
    }
    FDragging = true;
    FGrab = event->position().toPoint();
}

void TMatchCardWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (FDragging)
        move(event->globalPosition().toPoint() - FGrab);
}

void TMatchCardWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FDragging || event->button() == Qt::RightButton)
        return;
    FDragging = false;
    move(event->globalPosition().toPoint() - FGrab);
    Drop();
}

void TMatchCardWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept(); // a double click does nothing
}

void TMatchCardWindow::DropAt(QPoint topLeft)
{
    move(topLeft);
    Drop();
}

void TMatchCardWindow::Drop()
{
    if (FClosed)
        return;
    TMatchCardWindow *partner = FPartner;
    if (!partner || partner->IsClosed()
        || !WordMatch::IsOnPartner(frameGeometry(), partner->frameGeometry())) {
        SetColor(WrongPlaceColor); // stays where it was dropped and can be dragged again
        return;
    }
    // Both close before the match is counted: the controller may end the
    // practice (and release every card) from inside.
    CloseCard(QStringLiteral("Cool!"));
    partner->CloseCard(QStringLiteral("Cool!"));
    FCards.Match().Matched(FId);
}

void TMatchCardWindow::CloseCard(const QString &lastWords)
{
    if (FClosed)
        return;
    FClosed = true;
    FDragging = false;
    LabelWord->setText(lastWords);
    LabelWord->adjustSize();
    AnimateFormBlend(this, AW_HIDE | AW_BLEND); // hidden when the fade ends
}

// --- The set of cards ----------------------------------------------------------------------

TPractiseWordCards::TPractiseWordCards(TMainWindowState &state, TMainWindowPorts &ports, THelpTopics &help,
                                       TStatisticsRefresh &statistics, TExerciseControl &control, QWidget *owner)
    : FMatch(state, ports, control), FHelp(help), FStatistics(statistics), FOwner(owner)
{
}

TPractiseWordCards::~TPractiseWordCards()
{
    for (const QPointer<TMatchCardWindow> &card : std::as_const(FCards))
        delete card.data(); // null when its owner window went first
}

TMatchCardWindow *TPractiseWordCards::MakeCard(qint32 id, bool meaningCard)
{
    // Owned by the owner window when there is one, else by this set (deleted at
    // the close or with the set).
    auto *card = new TMatchCardWindow(*this, id, meaningCard, FOwner);
    FCards.append(card);
    return card;
}

void TPractiseWordCards::DealWordCard(qint32 id)
{
    MakeCard(id, false)->ShowCard();
}

void TPractiseWordCards::CloseWordCards()
{
    // A card may be inside its own handler: hidden now, released later.
    const QList<QPointer<TMatchCardWindow>> cards = std::exchange(FCards, {});
    for (const QPointer<TMatchCardWindow> &card : cards) {
        if (!card)
            continue;
        card->hide();
        card->deleteLater();
    }
}

QList<TMatchCardWindow *> TPractiseWordCards::Cards() const
{
    QList<TMatchCardWindow *> cards;
    for (const QPointer<TMatchCardWindow> &card : FCards)
        if (card)
            cards.append(card.data());
    return cards;
}

QList<QRect> TPractiseWordCards::OtherCardRects(const TMatchCardWindow *card) const
{
    QList<QRect> rects;
    for (TMatchCardWindow *other : Cards())
        if (other != card && !other->IsClosed() && other->isVisible())
            rects.append(other->frameGeometry());
    return rects;
}
