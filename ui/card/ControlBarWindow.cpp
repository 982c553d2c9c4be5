#include "ui/card/ControlBarWindow.h"

#include "ui/MouseButtons.h"
#include "ui/WindowLooks.h"
#include "ui/card/WordCardWindow.h"
#include "ui/wordeditor/WordEditorWindow.h"
#include "ui/wordwall/WordWallWindow.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int ImageSize = 18;
constexpr int ImageStride = 20;

} // namespace

TControlBarWindow::TControlBarWindow(TWordCardWindow &card, TMainWindowState &state, TMainWindowPorts &ports,
                                     TLearningLoop &loop, TControlBarMainWindow &mainWindow,
                                     TWordEditorWindow &wordEditor, TWordWallWindow &wall)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus),
      FCard(&card), FMainWindow(mainWindow), FWordEditor(wordEditor), FWall(wall)
{
    setObjectName(QStringLiteral("FormControl"));
    ShowHintsWithoutFocus(this);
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
    FLogic = std::make_unique<TControlBarLogic>(state, ports, *this, *this, &loop);
}

TControlBarWindow::~TControlBarWindow() = default;

// --- Port ---------------------------------------------------------------------------------------

int TControlBarWindow::ShowOver(const QRect &card, const QColor &color, bool wordLoved)
{
    return FLogic->ShowOver(card, color, wordLoved);
}

void TControlBarWindow::PlayCurrentWord()
{
    FLogic->PlayCurrentWord();
}

void TControlBarWindow::StopRepeatTimer()
{
    FLogic->StopRepeatTimer();
}

void TControlBarWindow::StartRepeating()
{
    FLogic->StartRepeating();
}

void TControlBarWindow::StartRepeatTimer()
{
    FLogic->StartRepeatTimer();
}

void TControlBarWindow::Close()
{
    FLogic->Close();
}

void TControlBarWindow::FadeOutAndClose()
{
    FLogic->FadeOutAndClose();
}

QLabel *TControlBarWindow::AddImage(const QString &name, const QString &glyph, const QString &color)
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
void TControlBarWindow::Arrange()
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

void TControlBarWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TControlBarWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    FDragging = false;
}

// --- View -------------------------------------------------------------------------------------

void TControlBarWindow::ShowBar()
{
    show();
    SetTopmostNoActivate(this);
}

void TControlBarWindow::SetBarColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void TControlBarWindow::SetHints(const TBarHints &hints, bool closeShown)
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

void TControlBarWindow::ShowRepeatImages(bool repeating)
{
    ImageStop->setVisible(repeating);
    ImagePlay->setVisible(!repeating);
}

void TControlBarWindow::ShowLoveImages(bool loved)
{
    ImageLove_Yes->setVisible(loved);
    ImageLove_No->setVisible(!loved);
}

void TControlBarWindow::ShowLockImages(bool locked)
{
    ImageLock->setVisible(locked);
    ImageLockRemove->setVisible(!locked);
}

void TControlBarWindow::HideCloseAndAnchors()
{
    FCloseShown = false;
    ImageClose->hide();
    ImageLock->hide();
    ImageLockRemove->hide();
}

void TControlBarWindow::ShowOverWallWord(const QRect &label, const QColor &color, bool loved)
{
    FLogic->ShowOverWallWord(label, color, loved);
}

// --- Host -------------------------------------------------------------------------------------

void TControlBarWindow::SetWallTimersEnabled(bool wordTimer, bool controlTimer)
{
    FWall.Logic().SetTimersEnabled(wordTimer, controlTimer);
}

QColor TControlBarWindow::RecolorWallWord(const TLoveColors &colors)
{
    return FWall.Logic().RecolorHoveredWord(colors);
}

TWordCardView *TControlBarWindow::CardView()
{
    return FCard;
}

void TControlBarWindow::SetCardControlTimerEnabled(bool enabled)
{
    if (FCard)
        FCard->SetControlTimerEnabled(enabled);
}

void TControlBarWindow::OpenWordEditor(bool editMode)
{
    if (editMode)
        FWordEditor.Logic().OpenEditCurrentWord();
    else
        FWordEditor.Logic().OpenAdd();
}

bool TControlBarWindow::IsFullScreenAppInFront() const
{
    return FMainWindow.IsFullScreenAppInFront();
}

void TControlBarWindow::HideMainWindow()
{
    FMainWindow.HideMainWindow();
}

// --- Events -----------------------------------------------------------------------------------

bool TControlBarWindow::eventFilter(QObject *watched, QEvent *event)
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
        const TMouseButton button = MouseButtonOf(mouse);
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
