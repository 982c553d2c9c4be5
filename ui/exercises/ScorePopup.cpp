#include "ui/exercises/ScorePopup.h"

#include "learning/QuizScoring.h"
#include "ui/WindowLooks.h"

#include <QLabel>

namespace {
constexpr int kSize = 35;
constexpr int kShowMs = 3000;
}

TScorePopup::TScorePopup()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus),
      FTimer(CreateTimer())
{
    setObjectName(QStringLiteral("FormScore"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSize, kSize);
    setStyleSheet(QStringLiteral("TScorePopup { background-color: #f9f9f9; }"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xf9, 0xf9, 0xf9));
    setPalette(palette);
    LabelScore = new QLabel(this); // owned by the pop-up
    LabelScore->setObjectName(QStringLiteral("LabelScore"));
    LabelSign = new QLabel(this); // owned by the pop-up
    LabelSign->setObjectName(QStringLiteral("LabelSign"));
    FTimer->SetInterval(kShowMs);
    FTimer->OnTimer = [this] {
        FTimer->SetEnabled(false);
        AnimateFormBlend(this, AW_HIDE);
    };
}

TScorePopup::~TScorePopup() = default;

void TScorePopup::ShowScore(int score, const QRect &card, bool verdict, int mode, TNotices &notices)
{
    if (isVisible())
        hide();
    if (verdict) {
        const QuizScoring::TVerdict v = QuizScoring::Verdict(score, mode);
        switch (v.Kind) {
        case TNoticeKind::Error: notices.ShowError(v.Text); break;
        case TNoticeKind::Warning: notices.ShowWarning(v.Text); break;
        case TNoticeKind::Notice: notices.ShowNotice(v.Text); break;
        case TNoticeKind::Info: notices.ShowInfo(v.Text); break;
        }
    }
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
    const QString color = score < 0 ? QStringLiteral("#666666") : QStringLiteral("#3f4f73");
    LabelSign->setText(score < 0 ? QStringLiteral("-") : QStringLiteral("+"));
    QFont signFont(QStringLiteral("DejaVu Sans"), 12);
    SmoothFont(signFont);
    LabelSign->setFont(signFont);
    LabelSign->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    LabelSign->adjustSize();
    const QString number = QString::number(std::abs(score));
    const bool twoDigits = number.size() == 2;
    QFont font(QStringLiteral("DejaVu Sans"), twoDigits ? 13 : 19); // the sizes that fit 35 pixels here
    SmoothFont(font);
    LabelScore->setFont(font);
    LabelScore->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    LabelScore->setText(number);
    LabelScore->adjustSize();
    LabelScore->move(twoDigits ? 8 : 11, (kSize - LabelScore->height()) / 2);
    LabelSign->move(twoDigits ? 0 : 2, 9);
    // Beside the card: left of and above it, or by its own size to the right
    // of and below the card's corner when there is no room.
    int left = card.left() - width() - 30;
    if (left < 0)
        left = card.left() + width() + 30;
    int top = card.top() - height() - 30;
    if (top < 0)
        top = card.top() + height() + 30;
    move(left, top);
    SetTopmostNoActivate(this);
    AnimateFormBlend(this, AW_BLEND);
}
