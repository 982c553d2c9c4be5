#include "ui/MainForm.h"

#include "base/Colors.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/ProcessExit.h"
#include "platform/Desktop.h"
#include "platform/WindowManager.h"
#include "storage/Settings.h"
#include "ui/ErrorSnapshot.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QSystemTrayIcon>

namespace {
const QString PlayColor = QStringLiteral("00ff00");
const QString StopColor = QStringLiteral("ff0000");
const QString HeldColor = QStringLiteral("f3ca3d");

QString Css(const QString &background, const QString &text)
{
    return QStringLiteral("background:#%1;color:#%2;").arg(background, text);
}

QIcon TrayImage()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(HexToColor(QStringLiteral("368aca")));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("V"));
    return QIcon(pixmap);
}
} // namespace

TMainForm::TMainForm(TExceptionHooks &hooks)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vorla"));
    setAttribute(Qt::WA_ShowWithoutActivating);

    FCard = std::make_unique<TStandInWordCard>(FState, FNotices);
    FControlBar = std::make_unique<TStandInControlBar>(*FCard);
    FSteps = std::make_unique<TStandInStepWindows>(FState);
    FExercises = std::make_unique<TStandInExercises>(FState);
    FPorts.reset(new TMainWindowPorts{*this, *FCard, *FControlBar, FSound, *FSteps, *FExercises, FWindows,
                                      FExchange, FNotices, *this});
    FLoop = std::make_unique<TLearningLoop>(FState, *FPorts);
    FLife = std::make_unique<TMainWindowLife>(FState, *FPorts, *FLoop);
    FSteps->OnStart = [this] { FLoop->StepStart(); };

    // The main window's own hook: reached only while no word card exists.
    FHook = hooks.Add([this](const std::exception &error) {
        ShowErrorBox(QStringLiteral("Vorla phát hiện lỗi: ") + QString::fromUtf8(error.what()));
        TMainWindowLife::RecoverSettingsAfterError(error);
        SaveActiveFormSnapshot(this);
        Halt(1);
        return true;
    });
    // The word card's hook comes later and runs first: it recovers the
    // settings and ends the process at once.
    FCardHook = hooks.Add([](const std::exception &error) {
        qCCritical(lcVorla) << "unhandled error:" << error.what();
        TMainWindowLife::RecoverSettingsAfterError(error);
        Halt(1);
        return true;
    });

    auto *layout = new QHBoxLayout(this); // owned by the form
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    PanelControl = AddLabel(QStringLiteral("PanelControl"), QString(), 40);
    PanelStep = AddLabel(QStringLiteral("PanelStep"), QStringLiteral("L"), 40);
    LabelDisplay = AddLabel(QStringLiteral("LabelDisplay"), QStringLiteral("A"), 48);
    LabelMode = AddLabel(QStringLiteral("LabelMode"), QString(), 40);
    LabelLeft = AddLabel(QStringLiteral("LabelLeft"), QStringLiteral("<"), 28);
    LabelRight = AddLabel(QStringLiteral("LabelRight"), QStringLiteral(">"), 28);
    LabelMenu = AddLabel(QStringLiteral("LabelMenu"), QStringLiteral("Menu"), 56);
    LabelMinimize = AddLabel(QStringLiteral("LabelMinimize"), QStringLiteral("_"), 28);
    LabelClose = AddLabel(QStringLiteral("LabelClose"), QStringLiteral("X"), 28);
    setFixedSize(sizeHint().width(), 40);

    PopupMenuTray = new QMenu(this); // owned by the form
    PopupMenuTray->addAction(QStringLiteral("Thoát"), this, [this] { FLife->ImageCloseHoverClick(); });
    TrayIcon1 = new QSystemTrayIcon(TrayImage(), this); // owned by the form
    TrayIcon1->setContextMenu(PopupMenuTray);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            RestoreFromTray();
        else if (reason == QSystemTrayIcon::Context)
            FLoop->PauseForMenu();
    });

    const auto shortcut = [this](QKeySequence key, auto action) {
        auto *s = new QShortcut(key, this); // owned by the form
        s->setContext(Qt::ApplicationShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::Key_Space), [this] { FLoop->ReplayCurrentWord(); });
    shortcut(QKeySequence(Qt::Key_Right), [this] { FLoop->ShowNextWord(); });
    shortcut(QKeySequence(Qt::Key_Left), [this] { FLoop->ShowPreviousWord(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { FLife->ImageCloseHoverClick(); });
}

TMainForm::~TMainForm() = default;

QLabel *TMainForm::AddLabel(const QString &name, const QString &text, int width)
{
    auto *label = new QLabel(text, this); // owned by the form
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(width, 40);
    label->setFont(QFont(QStringLiteral("DejaVu Sans"), 11, QFont::Bold));
    label->installEventFilter(this);
    layout()->addWidget(label);
    return label;
}

bool TMainForm::FormCreate()
{
    return FLife->FormCreate();
}

void TMainForm::ShowMainWindow()
{
    if (!FLoop->InTrayMode())
        show();
    FLife->FormShow();
}

// --- Events -----------------------------------------------------------------------------------

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::RightButton) {
        PopupMenu();
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (watched == PanelControl)
        FLoop->PanelControlClick();
    else if (watched == LabelLeft)
        FLoop->ShowPreviousWord();
    else if (watched == LabelRight)
        FLoop->ShowNextWord();
    else if (watched == LabelMenu)
        PopupMenu();
    else if (watched == LabelMinimize)
        MinimizeToTray();
    else if (watched == LabelClose)
        FLife->ImageCloseHoverClick();
    else
        return false;
    return true;
}

void TMainForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        PopupMenu();
}

void TMainForm::PopupMenu()
{
    FLoop->PopupMenuPaused([this] { PopupMenuTray->exec(QCursor::pos()); });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!FClosed) {
        FClosed = true;
        FLife->FormClose();
    }
    event->accept();
    QCoreApplication::quit();
}

// --- The panel --------------------------------------------------------------------------------

void TMainForm::ShowPlayState(TPlayState state)
{
    // Every tick shows the state: restyle only on a change.
    if (FShownPlayState == int(state))
        return;
    FShownPlayState = int(state);
    const QString &color = state == TPlayState::Playing ? PlayColor : state == TPlayState::Stopped ? StopColor : HeldColor;
    PanelControl->setStyleSheet(Css(color, QStringLiteral("000000")));
    PanelControl->setText(state == TPlayState::Playing ? QStringLiteral("▶") : QStringLiteral("■"));
    if (state != TPlayState::Held)
        PanelControl->setToolTip(state == TPlayState::Playing ? QStringLiteral("Play") : QStringLiteral("Stop"));
}

void TMainForm::SetStepCaption(const QString &caption)
{
    PanelStep->setText(caption);
}

void TMainForm::SetUpControls()
{
    setStyleSheet(QStringLiteral("TMainForm{background:#22292b;}"));
    PanelStep->setText(QStringLiteral("L"));
    PanelStep->setStyleSheet(Css(QStringLiteral("368aca"), QStringLiteral("ffffff")));
    LabelDisplay->setStyleSheet(Css(QStringLiteral("368aca"), QStringLiteral("ffffee")));
    LabelDisplay->setToolTip(QStringLiteral("Kiểu hiển thị"));
    LabelMode->setStyleSheet(Css(QStringLiteral("22292b"), QStringLiteral("ffffee")));
    LabelLeft->setToolTip(QStringLiteral("Từ trước (<-)"));
    LabelRight->setToolTip(QStringLiteral("Từ tiếp theo (->)"));
    for (QLabel *label : {LabelLeft, LabelRight, LabelMinimize, LabelClose})
        label->setStyleSheet(Css(QStringLiteral("22292b"), QStringLiteral("ffffff")));
    LabelMenu->setStyleSheet(Css(QStringLiteral("22292b"), QStringLiteral("12576f")));
    LabelMenu->setToolTip(QStringLiteral("Menu"));
    LabelClose->setToolTip(QStringLiteral("Thoát"));
    TrayIcon1->setToolTip(QStringLiteral("Chuột trái: Bảng điều khiển\r\nChuột phải: Menu"));
}

void TMainForm::ArrangeMainPanel()
{
    PanelStep->setText(IsReviewingStep() ? QStringLiteral("R") : QStringLiteral("L"));
}

void TMainForm::PlaceControlPanel()
{
    const QRect work = GetWorkArea();
    if (!work.isEmpty())
        move(work.left(), work.bottom() + 1 - height());
}

void TMainForm::ShowDisplayMode(const QString &display, const QString &mode)
{
    LabelDisplay->setText(display);
    LabelMode->setText(display == u"A" ? mode : QString());
}

void TMainForm::ShowSpeed(const QString &summary)
{
    PanelControl->setToolTip(summary);
}

void TMainForm::UpdateCounters()
{
}

void TMainForm::ShowWordArrows(bool previousShown)
{
    LabelLeft->setVisible(previousShown);
    LabelRight->setVisible(true);
}

bool TMainForm::IsFullScreenAppInFront() const
{
    return IsFullScreenWindowInFront(quintptr(winId()));
}

bool TMainForm::IsSystemTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TMainForm::ShowTrayIcon(bool visible)
{
    TrayIcon1->setVisible(visible && IsSystemTrayAvailable());
}

void TMainForm::MinimizeToTray()
{
    // With no tray on the desktop the panel stays, so the user keeps a window.
    if (!IsSystemTrayAvailable())
        return;
    TrayIcon1->show();
    hide();
}

void TMainForm::RestoreFromTray()
{
    show();
    raise();
    if (!FLoop->HasUserStarted())
        FSteps->ShowStepWindow();
}

void TMainForm::CloseMainWindow()
{
    // Also from the tray, where the window is hidden: the shut-down runs once.
    if (!FClosed) {
        FClosed = true;
        FLife->FormClose();
    }
    hide();
    QCoreApplication::quit();
}

void TMainForm::DisplayModeChanged(const QString &mode)
{
    LabelMode->setText(mode);
}
