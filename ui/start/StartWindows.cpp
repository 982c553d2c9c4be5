#include "ui/start/StartWindows.h"

#include "platform/Desktop.h"
#include "screens/notices/NoticePlacement.h"
#include "ui/LoopHoldWhileShown.h"
#include "ui/WindowLooks.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QSize HelloSize(390, 105);
constexpr QSize StartSize(756, 448);
constexpr QSize StartButtonSize(161, 58);
const QColor LinkGrey(128, 128, 128);
const QColor LinkBlue(0, 0, 255);

QFont Font(int points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"), points);
    font.setBold(bold);
    SmoothFont(font);
    return font;
}

// The START picture: a rounded orange button; the hover picture is brighter
// with a white rim.
QPixmap StartButtonPicture(bool hover)
{
    QPixmap picture(StartButtonSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(StartButtonSize)).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, hover ? QColor(0xff, 0xa0, 0x4a) : QColor(0xf4, 0x7f, 0x2a));
    fill.setColorAt(1, hover ? QColor(0xf9, 0x5d, 0x1b) : QColor(0xd4, 0x4f, 0x0c));
    painter.setBrush(fill);
    painter.setPen(hover ? QPen(Qt::white, 3) : QPen(QColor(0xa8, 0x3c, 0x06), 1.5));
    painter.drawRoundedRect(box, 14, 14);
    painter.setPen(Qt::white);
    painter.setFont(Font(20, true));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("START!"));
    return picture;
}

// One word card of the background picture.
void PaintCard(QPainter &painter, const QRectF &box, const QString &word, const QString &meaning, qreal opacity)
{
    painter.save();
    painter.setOpacity(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawRoundedRect(box, 8, 8);
    painter.setPen(QColor(0x28, 0x31, 0x33));
    painter.setFont(Font(15, true));
    painter.drawText(box.adjusted(12, 6, -12, -box.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, word);
    painter.setPen(QColor(0x36, 0x8a, 0xca));
    painter.setFont(Font(11));
    painter.drawText(box.adjusted(12, box.height() / 2, -12, -6), Qt::AlignLeft | Qt::AlignVCenter, meaning);
    painter.restore();
}

const QString StartHint = QStringLiteral("Click START! để học...\r\nTip: Khi phản xạ, nhấp đôi chuột vào từ để đánh dấu "
                                         "NHỚ!\r\nTừ được đánh dấu NHỚ sẽ không phản xạ nữa.");

} // namespace

// --- The splash -------------------------------------------------------------------------------

TSplashWindow::TSplashWindow(std::function<void()> openStartScreen)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus),
      FLogic(*this, std::move(openStartScreen))
{
    setObjectName(QStringLiteral("FormHello"));
    setWindowTitle(QStringLiteral("Tôi là Vorla"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("PanelHello"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    palette.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(palette);
    panel->setGeometry(QRect(QPoint(0, 0), HelloSize));
    LabelHello = new QLabel(NoticeDisplayText(SplashGreeting()), panel);
    LabelHello->setObjectName(QStringLiteral("LabelHello"));
    LabelHello->setTextFormat(Qt::PlainText);
    LabelHello->setWordWrap(true);
    LabelHello->setAlignment(Qt::AlignCenter);
    LabelHello->setFont(Font(12, true));
    LabelHello->setGeometry(panel->rect().adjusted(12, 8, -12, -8));
    // The window takes the panel's size, centred in the work area.
    resize(HelloSize);
    const QRect work = GetWorkArea();
    move(work.x() + (work.width() - width()) / 2, work.y() + (work.height() - height()) / 2);
}

TSplashWindow::~TSplashWindow() = default;

void TSplashWindow::ShowSplash()
{
    show();
    raise();
}

// --- The start screen -------------------------------------------------------------------------

TStartWindow::TStartWindow(TMainWindowState &state, TNotices &notices, TLoopHolds &holds, TStartScreenHost host)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      FLogic(state, notices, *this, std::move(host))
{
    setObjectName(QStringLiteral("FormStart"));
    setWindowTitle(QStringLiteral("Vorla"));
    setFixedSize(StartSize);
    ShowHintsWithoutFocus(this);
    new TLoopHoldWhileShown(*this, holds, TLoopHold::StartWindow); // owned by the window

    const QPoint startPlace((StartSize.width() - StartButtonSize.width()) / 2, 318);
    ImageStart = new QLabel(this);
    ImageStart->setObjectName(QStringLiteral("ImageStart"));
    ImageStart_Hover = new QLabel(this);
    ImageStart_Hover->setObjectName(QStringLiteral("ImageStart_Hover"));
    for (QLabel *picture : {ImageStart, ImageStart_Hover}) {
        picture->setPixmap(StartButtonPicture(picture == ImageStart_Hover));
        picture->setGeometry(QRect(startPlace, StartButtonSize));
        picture->setToolTip(NoticeDisplayText(StartHint));
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
    }
    // The hover picture lies over the plain one, hidden.
    ImageStart_Hover->raise();
    ImageStart_Hover->hide();

    LabelVersion = MakeLink(QStringLiteral("LabelVersion"),
                            QStringLiteral("Click để kiểm tra và cập nhật phiên bản mới nhất (nếu có)"));
    LabelWebsite = MakeLink(QStringLiteral("LabelWebsite"),
                            QStringLiteral("Click để vào trang web của Vorla: ") + MakerWebSiteUrl());
    LabelWebsite->setText(MakerWebSiteUrl().mid(QStringLiteral("https://").size()));
    LabelWebsite->adjustSize();
    ShowVersion(ProgramVersionText());
}

TStartWindow::~TStartWindow() = default;

QLabel *TStartWindow::MakeLink(const QString &name, const QString &hint)
{
    auto *link = new QLabel(this);
    link->setObjectName(name);
    link->setToolTip(hint);
    link->setTextFormat(Qt::PlainText);
    link->setFont(Font(9));
    link->setMargin(2);
    link->setAutoFillBackground(true);
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    PaintLink(link, false);
    return link;
}

void TStartWindow::PaintLink(QLabel *link, bool underMouse)
{
    QPalette palette = link->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, underMouse ? LinkBlue : LinkGrey);
    link->setPalette(palette);
}

void TStartWindow::ShowVersion(const QString &version)
{
    LabelVersion->setText(version);
    LabelVersion->adjustSize();
    // Both links at the lower left, side by side.
    LabelVersion->move(10, height() - LabelVersion->height() - 10);
    LabelWebsite->move(LabelVersion->geometry().right() + 9, LabelVersion->y());
}

void TStartWindow::paintEvent(QPaintEvent *)
{
    // The background picture, drawn here.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(0x0f, 0x30, 0x57));
    sky.setColorAt(1, QColor(0x36, 0x8a, 0xca));
    painter.fillRect(rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 18));
    painter.drawEllipse(QPointF(640, 40), 220, 220);
    painter.drawEllipse(QPointF(80, 420), 160, 160);

    PaintCard(painter, QRectF(470, 70, 210, 64), QStringLiteral("remember"), QStringLiteral("nhớ, ghi nhớ"), 0.95);
    PaintCard(painter, QRectF(520, 160, 190, 64), QStringLiteral("practice"), QStringLiteral("luyện tập"), 0.8);
    PaintCard(painter, QRectF(440, 250, 170, 56), QStringLiteral("learn"), QStringLiteral("học"), 0.6);

    painter.setPen(Qt::white);
    painter.setFont(Font(54, true));
    painter.drawText(QRect(48, 60, 380, 90), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vorla"));
    painter.setPen(QColor(0xff, 0xd5, 0x4f));
    painter.setFont(Font(15, true));
    painter.drawText(QRect(52, 150, 380, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Giỏi tiếng Anh"));
    painter.setPen(Qt::white);
    painter.setFont(Font(11));
    painter.drawText(QRect(52, 186, 380, 80), Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("Từ vựng hiện lên trong lúc bạn làm việc, học tập và giải trí: "
                                    "xem, nghe và nhớ từng từ một cách nhẹ nhàng."));
}

void TStartWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FLogic.Shown();
}

void TStartWindow::mousePressEvent(QMouseEvent *event)
{
    // The window and its background picture are START too.
    if (event->button() == Qt::LeftButton)
        FLogic.StartClicked();
    event->accept();
}

bool TStartWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == ImageStart && type == QEvent::Enter) {
        ImageStart_Hover->show();
    } else if (watched == ImageStart_Hover && type == QEvent::Leave) {
        ImageStart_Hover->hide();
    } else if (watched == LabelVersion || watched == LabelWebsite) {
        auto *link = static_cast<QLabel *>(watched);
        if (type == QEvent::Enter || type == QEvent::Leave) {
            PaintLink(link, type == QEvent::Enter);
        } else if (type == QEvent::MouseButtonPress) {
            if (link == LabelVersion)
                FLogic.VersionClicked();
            else
                FLogic.WebsiteClicked();
            return true;
        }
    } else if ((watched == ImageStart || watched == ImageStart_Hover) && type == QEvent::MouseButtonPress) {
        FLogic.StartClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Both -------------------------------------------------------------------------------------

TStartWindows::TStartWindows(TMainWindowState &state, TNotices &notices, TLoopHolds &holds, TStartScreenHost host)
    : FState(state), FNotices(notices), FHolds(holds), FHost(std::move(host))
{
}

TStartWindows::~TStartWindows() = default;

void TStartWindows::ShowWelcome()
{
    FSplash = std::make_unique<TSplashWindow>([this] { ShowStartScreen(); });
    FSplash->Logic().Show();
}

void TStartWindows::ShowStartScreen()
{
    if (!FStart)
        FStart = std::make_unique<TStartWindow>(FState, FNotices, FHolds, FHost);
    if (FStart->isVisible())
        FStart->hide();
    FStart->show();
    FStart->raise();
    FStart->activateWindow();
}
