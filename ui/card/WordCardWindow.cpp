#include "ui/card/WordCardWindow.h"

#include "platform/Desktop.h"
#include "ui/WindowForms.h"
#include "ui/WindowLooks.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace {
const QString Face = QStringLiteral("DejaVu Sans");

QString ScreenText(const QString &text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

TWordCardWindow::TWordCardWindow(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop *loop,
                                 QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                          Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FormVorla"));
    setWindowTitle(QStringLiteral("Vorla: Từ"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    setToolTipDuration(HintPauseMs);
    ShowHintsWithoutFocus(this);

    QFont bold(Face, 40, QFont::Bold);
    QFont plain(Face, 20);
    SmoothFont(bold);
    SmoothFont(plain);
    LabelWord = AddLabel(QStringLiteral("LabelWord"), bold);
    LabelPhonetic = AddLabel(QStringLiteral("LabelPhonetic"), plain);
    LabelMeaning = AddLabel(QStringLiteral("LabelMeaning"), plain);
    LabelNote = AddLabel(QStringLiteral("LabelNote"), plain);
    PanelYeah = AddLabel(QStringLiteral("PanelYeah"), bold);
    PanelYeah->setAlignment(Qt::AlignCenter);
    PanelYeah->setAutoFillBackground(true);
    PanelYeah->setText(QStringLiteral("Yeah!"));
    PanelYeah->hide();

    resize(1, 1);
    ::MoveOffLeft(this);
    FLogic = std::make_unique<TWordCardLogic>(state, ports, *this, loop);
}

TWordCardWindow::~TWordCardWindow() = default;

QLabel *TWordCardWindow::AddLabel(const QString &name, const QFont &font)
{
    auto *label = new QLabel(this); // owned by the card
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    label->setFont(font);
    label->setToolTipDuration(HintPauseMs);
    return label;
}

void TWordCardWindow::SetControlTimerEnabled(bool enabled)
{
    FLogic->TimerControl().SetEnabled(enabled);
}

QLabel *TWordCardWindow::Label(TCardLabel label) const
{
    switch (label) {
    case TCardLabel::Word:
        return LabelWord;
    case TCardLabel::Phonetic:
        return LabelPhonetic;
    case TCardLabel::Meaning:
        return LabelMeaning;
    case TCardLabel::Note:
        return LabelNote;
    case TCardLabel::Yeah:
        return PanelYeah;
    }
    return LabelWord;
}

// --- TWordCard ------------------------------------------------------------------------------

bool TWordCardWindow::IsVisible() const
{
    return FLogic->IsVisible();
}

void TWordCardWindow::ShowNextWord()
{
    FLogic->ShowNextWord();
}

void TWordCardWindow::ShowWordFull(const TWordRecord &word)
{
    FLogic->ShowWordFull(word);
}

void TWordCardWindow::SetDisplayTimerEnabled(bool enabled)
{
    FLogic->SetDisplayTimerEnabled(enabled);
}

void TWordCardWindow::EndDisplayNow()
{
    FLogic->EndDisplayNow();
}

void TWordCardWindow::FadeIn()
{
    FLogic->FadeIn();
}

void TWordCardWindow::CentreOnWorkArea()
{
    FLogic->CentreOnWorkArea();
}

QColor TWordCardWindow::Color() const
{
    return FLogic->Color();
}

// --- TWordCardView --------------------------------------------------------------------------

void TWordCardWindow::SetLabelText(TCardLabel label, const QString &text)
{
    Label(label)->setText(ScreenText(text));
}

void TWordCardWindow::SetLabelFont(TCardLabel label, int pointSize)
{
    QLabel *l = Label(label);
    QFont font = l->font();
    font.setPointSize(std::max(pointSize, 1));
    SmoothFont(font);
    l->setFont(font);
}

void TWordCardWindow::SetLabelColor(TCardLabel label, const QColor &color)
{
    QLabel *l = Label(label);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, color);
    l->setPalette(palette);
}

void TWordCardWindow::SetLabelVisible(TCardLabel label, bool visible)
{
    Label(label)->setVisible(visible);
}

void TWordCardWindow::SetLabelGeometry(TCardLabel label, const QRect &rect)
{
    Label(label)->setGeometry(rect);
}

QSize TWordCardWindow::MeasureText(TCardLabel label, const QString &text) const
{
    const QFontMetrics metrics(Label(label)->font());
    const QString screen = ScreenText(text);
    int width = 0;
    for (const QString &line : screen.split(u'\n')) {
        // Glyphs that reach past their advance (bold, italic) still fit.
        const QRect ink = metrics.boundingRect(line);
        width = std::max({width, metrics.horizontalAdvance(line), ink.x() + ink.width()});
    }
    const QRect box = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, screen);
    return QSize(width, std::max(box.height(), metrics.height()));
}

void TWordCardWindow::SetWordHint(const QString &text)
{
    LabelWord->setToolTip(ScreenText(text));
}

void TWordCardWindow::SetCardHint(const QString &text)
{
    setToolTip(ScreenText(text));
}

void TWordCardWindow::SetCardColor(const QColor &color)
{
    QPalette card = palette();
    card.setColor(QPalette::Window, color);
    setPalette(card);
    QPalette yeah = PanelYeah->palette();
    yeah.setColor(QPalette::Window, color);
    PanelYeah->setPalette(yeah);
}

void TWordCardWindow::SetCardSize(const QSize &size)
{
    resize(size);
}

void TWordCardWindow::PlaceCard()
{
    PlaceWordForm(this);
}

void TWordCardWindow::KeepInWorkArea()
{
    ::KeepInWorkArea(this);
}

void TWordCardWindow::MoveOffLeft()
{
    ::MoveOffLeft(this);
}

void TWordCardWindow::RaiseWithoutFocus()
{
    SetTopmostNoActivate(this);
}

QRect TWordCardWindow::WorkArea() const
{
    return GetWorkArea();
}

void TWordCardWindow::BlendIn()
{
    AnimateFormBlend(this, 4);
}

void TWordCardWindow::BlendOut()
{
    AnimateFormBlend(this, AW_HIDE);
}

QPoint TWordCardWindow::CursorPos() const
{
    return QCursor::pos();
}

// --- Events ---------------------------------------------------------------------------------

void TWordCardWindow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    FLogic->MouseEnter();
}

void TWordCardWindow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    FLogic->MouseLeave();
}

void TWordCardWindow::mouseMoveEvent(QMouseEvent *event)
{
    FLogic->MouseMove();
    event->accept();
}

void TWordCardWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        FLogic->RightClick();
    event->accept();
}

void TWordCardWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FLogic->LabelMeaningDblClick();
    event->accept();
}

void TWordCardWindow::closeEvent(QCloseEvent *event)
{
    FLogic->FormClose();
    event->accept(); // hidden, never destroyed: the card lives as long as the program
}
