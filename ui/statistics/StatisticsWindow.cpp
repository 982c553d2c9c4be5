#include "ui/statistics/StatisticsWindow.h"

#include "platform/Desktop.h"
#include "ui/LoopHoldWhileShown.h"
#include "ui/WindowLooks.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>

namespace {

// The layout: a head row, the totals on the left, the three groups of the day,
// the week and the month on the right, the lesson manager's button below.
constexpr int kMargin = 10;
constexpr int kHeadTop = 10;
constexpr int kHeadHeight = 34;
constexpr int kBodyTop = 58;
constexpr int kTotalRowHeight = 53;
constexpr int kTotalRowStep = 57;
constexpr int kTotalCaptionWidth = 110;
constexpr int kTotalPanelLeft = 124;
constexpr int kTotalPanelWidth = 120;
constexpr int kGroupLeft = 262;
constexpr int kGroupWidth = 156;
constexpr int kGroupStep = 166;
constexpr int kGroupHeadHeight = 30;
constexpr int kGroupCaptionHeight = 20;
constexpr int kGroupValueHeight = 46;
constexpr int kFooterTop = 298;

QColor HighlightedText()
{
    return QGuiApplication::palette().color(QPalette::HighlightedText);
}

} // namespace

TStatisticsWindow::TStatisticsWindow(TMainWindowState &state, TLoopHolds &holds, TStatisticsLinks links)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FormStat"));
    setWindowTitle(StatisticsTexts::WindowCaption());
    setFixedSize(StatWindowWidth, StatWindowHeight);
    BuildLayout();
    // Centred on the work area.
    const QRect area = GetWorkArea();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    new TLoopHoldWhileShown(*this, holds, TLoopHold::Statistics); // owned by the window
    FLogic = std::make_unique<TStatistics>(state, *this, std::move(links));
}

TStatisticsWindow::~TStatisticsWindow() = default;

QLabel *TStatisticsWindow::AddLabel(const QString &name, const QRect &place, int points, bool bold)
{
    auto *label = new QLabel(this); // owned by the window
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("DejaVu Sans"), points, bold ? QFont::Bold : QFont::Normal);
    SmoothFont(font);
    label->setFont(font);
    return label;
}

void TStatisticsWindow::Colour(QLabel *label, const QColor &background, const QColor &text)
{
    QPalette palette = label->palette();
    if (background.isValid()) {
        label->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, background);
    }
    palette.setColor(QPalette::WindowText, text.isValid() ? text : HighlightedText());
    label->setPalette(palette);
}

void TStatisticsWindow::BuildLayout()
{
    using C = TStatControl;
    QMap<C, QRect> places;
    // The head row.
    places[C::LabelLessonName] = QRect(kMargin, kHeadTop, 420, kHeadHeight);
    places[C::PanelDays] = QRect(436, kHeadTop, 100, kHeadHeight);
    places[C::PanelPercent] = QRect(542, kHeadTop, 80, kHeadHeight);
    places[C::PanelPoint] = QRect(628, kHeadTop, 86, kHeadHeight);
    // The totals, with their captions on the left.
    const C totals[] = {C::PanelTotalAll, C::PanelViewed, C::PanelLearned, C::PanelRemain};
    const char *const totalCaptions[] = {"LabelTotalAllCaption", "LabelViewedCaption", "LabelLearnedCaption",
                                         "LabelRemainCaption"};
    for (int row = 0; row < 4; ++row)
        places[totals[row]] =
            QRect(kTotalPanelLeft, kBodyTop + row * kTotalRowStep, kTotalPanelWidth, kTotalRowHeight);
    // The groups: head, then caption and value of shown, learned and not learned.
    const C groups[3][3] = {{C::LabelViewedToday, C::LabelLearnedToday, C::LabelRemainToday},
                            {C::LabelViewedWeek, C::LabelLearnedWeek, C::LabelRemainWeek},
                            {C::LabelViewedMonth, C::LabelLearnedMonth, C::LabelRemainMonth}};
    const char *const groupCaptions[3][4] = {
        {"LabelViewedTodayCaption", "LabelReflectionTodayCaption", "LabelLearnedTodayCaption", "LabelNotLearnedDay"},
        {"LabelViewedWeekCaption", "LabelReflectionWeekCaption", "LabelLearnedWeekCaption", "LabelNotLearnedWeek"},
        {"LabelViewedMonthCaption", "LabelReflectionMonthCaption", "LabelLearnedmonthCaption",
         "LabelNotLearnedMonth"}};
    QHash<QString, QRect> captionPlaces;
    for (int g = 0; g < 3; ++g) {
        const int left = kGroupLeft + g * kGroupStep;
        captionPlaces[QString::fromLatin1(groupCaptions[g][0])] = QRect(left, kBodyTop, kGroupWidth, kGroupHeadHeight);
        int top = kBodyTop + kGroupHeadHeight;
        for (int row = 0; row < 3; ++row) {
            captionPlaces[QString::fromLatin1(groupCaptions[g][row + 1])] =
                QRect(left, top, kGroupWidth, kGroupCaptionHeight);
            top += kGroupCaptionHeight;
            places[groups[g][row]] = QRect(left, top, kGroupWidth, kGroupValueHeight);
            top += kGroupValueHeight;
        }
    }
    for (int row = 0; row < 4; ++row)
        captionPlaces[QString::fromLatin1(totalCaptions[row])] =
            QRect(kMargin, kBodyTop + row * kTotalRowStep, kTotalCaptionWidth, kTotalRowHeight);

    for (const TStatCaptionLook &look : StatisticsCaptions()) {
        const bool head = look.Text.startsWith(u"TRONG");
        QLabel *label = AddLabel(look.Name, captionPlaces.value(look.Name), head ? 11 : 8, true);
        label->setText(look.Text);
        if (!look.Background.isValid())
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Colour(label, look.Background, look.TextColor);
    }
    for (const TStatCounterLook &look : StatisticsCounters()) {
        const bool head = look.ListKind < 0;
        const bool total = look.Background == StatisticsCounter(C::PanelTotalAll).Background && !head;
        QLabel *label = AddLabel(look.Name, places.value(look.Control), head ? 11 : (total ? 22 : 20), true);
        if (look.Control == C::LabelLessonName) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setIndent(8);
        }
        label->setToolTip(look.Hint);
        label->setText(QStringLiteral("0"));
        Colour(label, look.Background, look.Text);
        if (look.ListKind >= 0)
            label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        FCounters.insert(look.Control, label);
        FControlOf.insert(label, look.Control);
    }

    LabelClose = AddLabel(QStringLiteral("LabelClose"), QRect(720, kHeadTop, 28, kHeadHeight), 12, true);
    LabelClose->setText(StatisticsTexts::CloseCaption());
    LabelClose->setToolTip(StatisticsTexts::CloseHint());
    LabelClose->setCursor(Qt::PointingHandCursor);
    Colour(LabelClose, StatCloseBackground, StatCloseText);
    LabelClose->installEventFilter(this);

    BtnLessonMgmt = new QPushButton(StatisticsTexts::LessonManagerButton(), this); // owned by the window
    BtnLessonMgmt->setObjectName(QStringLiteral("btnLessonMgmt"));
    BtnLessonMgmt->setGeometry(kMargin, kFooterTop, 160, 28);
    connect(BtnLessonMgmt, &QPushButton::clicked, this, [this] { FLogic->LessonManagerClick(); });
}

void TStatisticsWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // A light frame, a thin rule under the head row and the group columns' shadow.
    painter.setPen(QColor(0xd0, 0xd0, 0xd0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawLine(kMargin, kBodyTop - 7, width() - kMargin, kBodyTop - 7);
    const int bottom = kBodyTop + kGroupHeadHeight + 3 * (kGroupCaptionHeight + kGroupValueHeight);
    for (int g = 0; g < 3; ++g) {
        const int left = kGroupLeft + g * kGroupStep;
        painter.fillRect(QRect(left + 3, bottom, kGroupWidth, 3), QColor(0xe6, 0xe6, 0xe6));
    }
}

void TStatisticsWindow::ShowWindow()
{
    show();
    raise();
}

void TStatisticsWindow::CloseWindow()
{
    hide();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
}

void TStatisticsWindow::ShowFigures(const TStatisticsFigures &figures)
{
    for (auto it = FCounters.cbegin(); it != FCounters.cend(); ++it)
        it.value()->setText(StatisticsFigure(figures, it.key()));
}

void TStatisticsWindow::SetStayOnTop()
{
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, true); // hides a visible window
    if (visible)
        show();
}

bool TStatisticsWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label)
        return QWidget::eventFilter(watched, event);
    const bool isClose = label == LabelClose;
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        const bool entering = event->type() == QEvent::Enter;
        if (isClose) {
            Colour(label, {}, entering ? StatCloseHoverText : StatCloseText);
        } else {
            const TStatCounterLook &look = StatisticsCounter(FControlOf.value(label));
            const QColor text = entering ? look.EnterText : look.LeaveText;
            if (text.isValid())
                Colour(label, {}, text);
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (isClose)
                FLogic->CloseClick();
            else
                FLogic->CounterClick(FControlOf.value(label));
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
