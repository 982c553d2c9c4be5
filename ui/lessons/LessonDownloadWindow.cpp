#include "ui/lessons/LessonDownloadWindow.h"

#include "base/Log.h"
#include "screens/lessons/WorkerDownloadStarter.h"
#include "ui/lessons/PlacedControls.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace {

constexpr int ClientWidth = 380;
constexpr int ClientHeight = 175;
const QString Background = QStringLiteral("#82a0c0");
const QString ButtonColor = QStringLiteral("#368aca");
const QString ButtonHoverColor = QStringLiteral("#05c1ff");

QString ButtonStyle(const QString &color)
{
    return QStringLiteral("color: white; font-weight: bold; background: ") + color;
}

} // namespace

TLessonDownloadWindow::TLessonDownloadWindow(TLearningSession &session, TDownloadStarter *starter)
    : TControlsOnFirstUse(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    if (!starter) {
        FOwnStarter = std::make_unique<TWorkerDownloadStarter>();
        starter = FOwnStarter.get();
    }
    setObjectName(QStringLiteral("FormDownload"));
    setWindowTitle(QStringLiteral("Đang tải dữ liệu...Xin vui lòng chờ..."));
    setWindowModality(Qt::ApplicationModal);
    setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    resize(ClientWidth, ClientHeight);
    // The look and the controls come on first use (EnsureControls): the window is
    // made at start but seldom opened.
    FDownload = std::make_unique<TLessonDownload>(*this, *starter, session);
}

// The workers stop before the starter goes.
TLessonDownloadWindow::~TLessonDownloadWindow()
{
    FDownload.reset();
}

void TLessonDownloadWindow::BuildControls()
{
    setStyleSheet(QStringLiteral("QDialog#FormDownload { background: ") + Background + QStringLiteral("; }"));
    PanelData = new QWidget(this); // owned by the window
    PanelData->setObjectName(QStringLiteral("PanelData"));
    PanelData->setGeometry(10, 8, 360, 44);
    LabelDownloadData = PlacedLabel(PanelData, QStringLiteral("LabelDownloadData"), QStringLiteral("Download bài học"),
                              QRect(0, 0, 360, 18));
    ProgressBarData = PlacedBar(PanelData, QStringLiteral("ProgressBarData"), QRect(0, 22, 360, 16));

    PanelSound = new QWidget(this);
    PanelSound->setObjectName(QStringLiteral("PanelSound"));
    PanelSound->setGeometry(10, 56, 360, 112);
    LabelDownloadSound = PlacedLabel(PanelSound, QStringLiteral("LabelDownloadSound"), QStringLiteral("Download âm thanh "),
                               QRect(0, 0, 130, 18));
    LabelAccent = PlacedLabel(PanelSound, QStringLiteral("LabelAccent"), QString(), QRect(130, 0, 120, 18));
    LabelAccent->setStyleSheet(QStringLiteral("font-weight: bold;"));
    LabelHelp = PlacedLabel(PanelSound, QStringLiteral("LabelHelp"), QStringLiteral("?"), QRect(340, 0, 18, 18));
    LabelHelp->setAlignment(Qt::AlignCenter);
    LabelHelp->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: #368aca;"));
    ProgressBarSound = PlacedBar(PanelSound, QStringLiteral("ProgressBarSound"), QRect(0, 22, 360, 16));
    LabelNote = PlacedLabel(PanelSound, QStringLiteral("LabelNote"),
                      QStringLiteral("Vorla đang tự động download dữ liệu để tạo bài học mặc định.\nKhi cần, bạn có "
                                     "thể thêm bất cứ bài học nào ở Menu/Quản lý bài học"),
                      QRect(0, 44, 360, 64));
    LabelNote->setWordWrap(true);
    LabelNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = LabelNote->font();
    small.setPointSize(8);
    LabelNote->setFont(small);

    PanelDone = new QWidget(this);
    PanelDone->setObjectName(QStringLiteral("PanelDone"));
    PanelDone->setGeometry(0, 0, ClientWidth, ClientHeight);
    PanelDone->setAutoFillBackground(true);
    QPalette palette = PanelDone->palette();
    palette.setColor(QPalette::Window, QColor(0x82, 0xa0, 0xc0));
    PanelDone->setPalette(palette);
    LabelDone = PlacedLabel(PanelDone, QStringLiteral("LabelDone"), QStringLiteral("Đã tải xong bài học:"),
                      QRect(10, 8, 360, 18));
    LabelLesson = PlacedLabel(PanelDone, QStringLiteral("LabelLesson"), QString(), QRect(10, 28, 360, 24));
    QFont big = LabelLesson->font();
    big.setPointSize(12);
    big.setBold(true);
    LabelLesson->setFont(big);
    LabelLesson->setStyleSheet(QStringLiteral("color: white;"));
    LabelThank = PlacedLabel(PanelDone, QStringLiteral("LabelThank"),
                       QStringLiteral("Cám ơn bạn đã sử dụng Vorla. Vorla sẽ bắt đầu học\nsau 30 giây hoặc nhấp OK "
                                      "để học ngay.\nChúc bạn học tốt!"),
                       QRect(10, 56, 360, 56));
    LabelThank->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PanelOK = PlacedLabel(PanelDone, QStringLiteral("PanelOK"), QStringLiteral("Bắt đầu học sau 30 giây"),
                    QRect(10, 128, 250, 32));
    PanelLearnNow = PlacedLabel(PanelDone, QStringLiteral("PanelLearnNow"), QStringLiteral("OK"), QRect(270, 128, 100, 32));
    for (QLabel *button : {PanelOK, PanelLearnNow}) {
        button->setAlignment(Qt::AlignCenter);
        button->setToolTip(QStringLiteral("Click để bắt đầu học"));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(ButtonStyle(ButtonColor));
        button->installEventFilter(this);
    }
    PanelDone->hide();
}

bool TLessonDownloadWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PanelOK || watched == PanelLearnNow) {
        auto *button = static_cast<QLabel *>(watched);
        if (event->type() == QEvent::Enter)
            button->setStyleSheet(ButtonStyle(ButtonHoverColor));
        else if (event->type() == QEvent::Leave)
            button->setStyleSheet(ButtonStyle(ButtonColor));
        else if (event->type() == QEvent::MouseButtonPress)
            FDownload->LearnNow();
    }
    return QDialog::eventFilter(watched, event);
}

TDownloadOutcome TLessonDownloadWindow::DownloadLesson(const TDownloadLesson &lesson)
{
    if (isVisible()) {
        qCWarning(lcVorla).noquote() << "Có sự cố về download dữ liệu và âm thanh!";
        FLastResult = 0;
        return {};
    }
    EnsureControls();
    resize(ClientWidth, ClientHeight);
    PanelDone->resize(ClientWidth, ClientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
    show();
    FDownload->Start(lesson);
    FLastResult = isVisible() ? exec() : 0;
    return FDownload->Outcome();
}

void TLessonDownloadWindow::ShowAccent(const QString &label, const QString &hint)
{
    EnsureControls();
    LabelAccent->setText(label);
    LabelHelp->setToolTip(hint);
}

void TLessonDownloadWindow::SetDataProgress(int percent)
{
    EnsureControls();
    ProgressBarData->setValue(percent);
}

void TLessonDownloadWindow::SetSoundProgress(int percent)
{
    EnsureControls();
    ProgressBarSound->setValue(percent);
}

void TLessonDownloadWindow::ShowDownloading()
{
    EnsureControls();
    PanelOK->setStyleSheet(ButtonStyle(ButtonColor));
    PanelLearnNow->setStyleSheet(ButtonStyle(ButtonColor));
    PanelOK->setText(QStringLiteral("Bắt đầu học sau 30 giây"));
    PanelDone->hide();
}

void TLessonDownloadWindow::ShowDone(const QString &lessonName)
{
    EnsureControls();
    LabelLesson->setText(lessonName);
    LabelLesson->adjustSize();
    if (PanelDone->width() < LabelLesson->width()) {
        PanelDone->resize(LabelLesson->width() + 20, PanelDone->height());
        resize(PanelDone->width(), height());
    }
    PanelDone->move(0, 0);
    PanelDone->show();
    PanelDone->raise();
}

void TLessonDownloadWindow::SetCountdownCaption(const QString &caption)
{
    EnsureControls();
    PanelOK->setText(caption);
}

void TLessonDownloadWindow::CloseWindow()
{
    close();
}

void TLessonDownloadWindow::closeEvent(QCloseEvent *event)
{
    FDownload->WindowClosed();
    QDialog::closeEvent(event);
}

void TLessonDownloadWindow::reject()
{
    FDownload->WindowClosed();
    QDialog::reject();
}
