#include "ui/FormControl.h"

#include "ui/FormVorla.h"
#include "ui/WindowLooks.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int ImageSize = 18;
constexpr int ImageStride = 20;

TMouseButton ButtonOf(const QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return TMouseButton::Left;
    }
}

} // namespace

TFormControl::TFormControl(TFormVorla *card)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus),
      FCard(card)
{
    setObjectName(QStringLiteral("FormControl"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    resize(80, 22);

    PanelControl = AddImage(QStringLiteral("PanelControl"), QString(), QStringLiteral("ffffff"));
    PanelControl->setCursor(Qt::SizeAllCursor);
    ImagePlay = AddImage(QStringLiteral("ImagePlay"), QStringLiteral("▶"), QStringLiteral("ffffff"));
    ImageStop = AddImage(QStringLiteral("ImageStop"), QStringLiteral("■"), QStringLiteral("ff4040"));
    ImageLove_No = AddImage(QStringLiteral("ImageLove_No"), QStringLiteral("♡"), QStringLiteral("ffffff"));
    ImageLove_Yes = AddImage(QStringLiteral("ImageLove_Yes"), QStringLiteral("♥"), QStringLiteral("ff4c8f"));
    ImageEdit = AddImage(QStringLiteral("ImageEdit"), QStringLiteral("✎"), QStringLiteral("ffffff"));
    ImageStopVorla = AddImage(QStringLiteral("ImageStopVorla"), QStringLiteral("⊗"), QStringLiteral("ffffff"));
    ImageLock = AddImage(QStringLiteral("ImageLock"), QStringLiteral("⚓"), QStringLiteral("ffff00"));
    ImageLockRemove = AddImage(QStringLiteral("ImageLockRemove"), QStringLiteral("⚓"), QStringLiteral("c0c0c0"));
    ImageClose = AddImage(QStringLiteral("ImageClose"), QStringLiteral("✕"), QStringLiteral("ffffff"));
    ImageStop->hide();
    ImageLove_Yes->hide();
    ImageLockRemove->hide();
    PanelControl->lower();

    Arrange();
}

TFormControl::~TFormControl() = default;

void TFormControl::Connect(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop *loop)
{
    FLogic = std::make_unique<TControlBarLogic>(state, ports, *this, *this);
    FLogic->AttachLoop(loop);
}

// --- Port ---------------------------------------------------------------------------------------

int TFormControl::ShowOver(const QRect &card, const QColor &color, bool wordLoved)
{
    return FLogic ? FLogic->ShowOver(card, color, wordLoved) : card.width();
}

void TFormControl::PlayCurrentWord()
{
    if (FLogic)
        FLogic->PlayCurrentWord();
}

void TFormControl::StopRepeatTimer()
{
    if (FLogic)
        FLogic->StopRepeatTimer();
}

void TFormControl::StartRepeating()
{
    if (FLogic)
        FLogic->StartRepeating();
}

void TFormControl::StartRepeatTimer()
{
    if (FLogic)
        FLogic->StartRepeatTimer();
}

void TFormControl::Close()
{
    if (FLogic)
        FLogic->Close();
    else
        hide();
}

void TFormControl::FadeOutAndClose()
{
    if (FLogic)
        FLogic->FadeOutAndClose();
    else
        hide();
}

QLabel *TFormControl::AddImage(const QString &name, const QString &glyph, const QString &color)
{
    auto *label = new QLabel(glyph, this); // owned by the bar
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("DejaVu Sans"), 10, QFont::Bold);
    SmoothFont(font);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #%1; background: transparent;").arg(color));
    label->setFocusPolicy(Qt::NoFocus);
    label->installEventFilter(this);
    return label;
}

// The images from the left, each pair at one place; the close image at the right.
void TFormControl::Arrange()
{
    PanelControl->setGeometry(rect());
    const int top = (height() - ImageSize) / 2;
    int left = 2;
    for (const auto &pair : {std::pair{ImagePlay, ImageStop}, std::pair{ImageLove_No, ImageLove_Yes},
                             std::pair{ImageEdit, ImageEdit}, std::pair{ImageStopVorla, ImageStopVorla},
                             std::pair{ImageLock, ImageLockRemove}}) {
        pair.first->setGeometry(left, top, ImageSize, ImageSize);
        pair.second->setGeometry(left, top, ImageSize, ImageSize);
        left += ImageStride;
    }
    ImageClose->setGeometry(width() - ImageSize - 2, top, ImageSize, ImageSize);
    ImageClose->setVisible(FCloseShown);
}

void TFormControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TFormControl::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    FDragging = false;
}

// --- View -------------------------------------------------------------------------------------

void TFormControl::ShowBar()
{
    show();
    SetTopmostNoActivate(this);
}

void TFormControl::SetBarColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void TFormControl::SetHints(const TBarHints &hints, bool closeShown)
{
    PanelControl->setToolTip(hints.Bar);
    ImagePlay->setToolTip(hints.Play);
    ImageStop->setToolTip(hints.Stop);
    ImageLove_No->setToolTip(hints.LoveNo);
    ImageLove_Yes->setToolTip(hints.LoveYes);
    ImageEdit->setToolTip(hints.Edit);
    ImageStopVorla->setToolTip(hints.StopVorla);
    ImageLock->setToolTip(hints.Lock);
    ImageLockRemove->setToolTip(hints.LockRemove);
    ImageClose->setToolTip(hints.Close);
    FCloseShown = closeShown;
    Arrange();
}

void TFormControl::ShowRepeatImages(bool repeating)
{
    ImageStop->setVisible(repeating);
    ImagePlay->setVisible(!repeating);
}

void TFormControl::ShowLoveImages(bool loved)
{
    ImageLove_Yes->setVisible(loved);
    ImageLove_No->setVisible(!loved);
}

void TFormControl::ShowLockImages(bool locked)
{
    ImageLock->setVisible(locked);
    ImageLockRemove->setVisible(!locked);
}

// --- Host -------------------------------------------------------------------------------------

TWordCardView *TFormControl::CardView()
{
    return FCard;
}

void TFormControl::SetCardControlTimerEnabled(bool enabled)
{
    if (FCard)
        FCard->SetControlTimerEnabled(enabled);
}

void TFormControl::OpenWordEditor(bool editMode)
{
    if (OnOpenWordEditor)
        OnOpenWordEditor(editMode);
}

bool TFormControl::IsFullScreenAppInFront() const
{
    return OnFullScreenAppInFront && OnFullScreenAppInFront();
}

void TFormControl::HideMainWindow()
{
    if (OnHideMainWindow)
        OnHideMainWindow();
}

// --- Events -----------------------------------------------------------------------------------

bool TFormControl::eventFilter(QObject *watched, QEvent *event)
{
    if (!FLogic)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        FLogic->MouseEnter();
        break;
    case QEvent::Leave:
        FLogic->MouseLeave();
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == PanelControl) {
            FLogic->PanelDblClick();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const TMouseButton button = ButtonOf(mouse);
        if (watched == PanelControl) {
            // Any button drags bar and card (the card must exist).
            if (FCard) {
                FDragging = true;
                FDragOffset = mouse->position().toPoint();
            }
        } else if (watched == ImagePlay) {
            FLogic->ImagePlayPress(button);
        } else if (watched == ImageStop) {
            FLogic->ImageStopPress(button);
        } else if (watched == ImageLove_No || watched == ImageLove_Yes) {
            FLogic->LoveClick();
        } else if (watched == ImageEdit) {
            FLogic->EditClick();
        } else if (watched == ImageStopVorla) {
            FLogic->StopVorlaClick();
        } else if (watched == ImageLock) {
            FLogic->LockClick();
        } else if (watched == ImageLockRemove) {
            FLogic->LockRemoveClick();
        } else if (watched == ImageClose) {
            FLogic->Close();
        } else {
            break;
        }
        return true;
    }
    case QEvent::MouseMove:
        if (FDragging && watched == PanelControl) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            move(mouse->globalPosition().toPoint() - FDragOffset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (FDragging && watched == PanelControl) {
            FDragging = false;
            FLogic->DragEnded();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
