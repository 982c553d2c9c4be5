#include "ui/notices/PopupLabel.h"

#include "screens/notices/NoticePlacement.h"
#include "ui/WindowLooks.h"

#include <QLabel>
#include <QMouseEvent>

TPopupLabel::TPopupLabel(const QString &name, int hideAfterMs, QSize margins)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus),
      FMargins(margins), FHideTimer(hideAfterMs)
{
    setObjectName(name);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    LabelInfo = new QLabel(this); // owned by the pop-up
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    // Notices carry lesson names and other outside text: never read as markup.
    LabelInfo->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("DejaVu Sans"), 11);
    SmoothFont(font);
    LabelInfo->setFont(font);
    QPalette palette = LabelInfo->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    LabelInfo->setPalette(palette);
    LabelInfo->move(FMargins.width() / 2, FMargins.height() / 2);
    FHideTimer.OnHide = [this] { TimerHideTimer(); };
}

TPopupLabel::~TPopupLabel() = default;

void TPopupLabel::SetText(const QString &text, const QColor &color)
{
    LabelInfo->setText(NoticeDisplayText(text));
    LabelInfo->adjustSize();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    resize(LabelInfo->width() + FMargins.width(), LabelInfo->height() + FMargins.height());
}

void TPopupLabel::Popup()
{
    if (IsOpen())
        return;
    FFadingOut = false;
    FHideTimer.Appeared();
    AnimateFormBlend(this, AW_BLEND);
}

void TPopupLabel::ClosePopup()
{
    FHideTimer.Closed();
    hide();
}

bool TPopupLabel::IsOpen() const
{
    return isVisible() && !FFadingOut;
}

QColor TPopupLabel::Color() const
{
    return palette().color(QPalette::Window);
}

void TPopupLabel::TimerHideTimer()
{
    FFadingOut = true;
    AnimateFormBlend(this, AW_HIDE | AW_BLEND);
}

void TPopupLabel::enterEvent(QEnterEvent *event)
{
    // The label lies inside the pop-up: the pop-up's own enter and leave cover both.
    FHideTimer.MouseEntered();
    QWidget::enterEvent(event);
}

void TPopupLabel::leaveEvent(QEvent *event)
{
    FHideTimer.MouseLeft();
    QWidget::leaveEvent(event);
}

void TPopupLabel::mousePressEvent(QMouseEvent *event)
{
    // Clicks on the label come here too: a plain label does not take them.
    ClosePopup();
    event->accept();
}

void TPopupLabel::hideEvent(QHideEvent *event)
{
    FFadingOut = false;
    FHideTimer.Closed();
    QWidget::hideEvent(event);
}
