#include "ui/PopupLabelForm.h"

#include "learning/NoticePlacement.h"
#include "ui/WindowLooks.h"

#include <QLabel>
#include <QMouseEvent>

TPopupLabelForm::TPopupLabelForm(const QString &name, int hideAfterMs, QSize margins)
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

TPopupLabelForm::~TPopupLabelForm() = default;

void TPopupLabelForm::SetText(const QString &text, const QColor &color)
{
    LabelInfo->setText(NoticeDisplayText(text));
    LabelInfo->adjustSize();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    resize(LabelInfo->width() + FMargins.width(), LabelInfo->height() + FMargins.height());
}

void TPopupLabelForm::Popup()
{
    if (IsOpen())
        return;
    FFadingOut = false;
    FHideTimer.Appeared();
    AnimateFormBlend(this, AW_BLEND);
}

void TPopupLabelForm::ClosePopup()
{
    FHideTimer.Closed();
    hide();
}

bool TPopupLabelForm::IsOpen() const
{
    return isVisible() && !FFadingOut;
}

QColor TPopupLabelForm::Color() const
{
    return palette().color(QPalette::Window);
}

void TPopupLabelForm::TimerHideTimer()
{
    FFadingOut = true;
    AnimateFormBlend(this, AW_HIDE | AW_BLEND);
}

void TPopupLabelForm::enterEvent(QEnterEvent *event)
{
    // The label lies inside the pop-up: the pop-up's own enter and leave cover both.
    FHideTimer.MouseEntered();
    QWidget::enterEvent(event);
}

void TPopupLabelForm::leaveEvent(QEvent *event)
{
    FHideTimer.MouseLeft();
    QWidget::leaveEvent(event);
}

void TPopupLabelForm::mousePressEvent(QMouseEvent *event)
{
    // Clicks on the label come here too: a plain label does not take them.
    ClosePopup();
    event->accept();
}

void TPopupLabelForm::hideEvent(QHideEvent *event)
{
    FFadingOut = false;
    FHideTimer.Closed();
    QWidget::hideEvent(event);
}
