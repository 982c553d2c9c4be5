#include "ui/panel/MainPanelWindow.h"

#include "base/Colors.h"
#include "base/Log.h"
#include "platform/Desktop.h"
#include "platform/WindowManager.h"
#include "screens/hotkeys/ProgramCommands.h"
#include "screens/help/HelpBubble.h"
#include "storage/Settings.h"
#include "ui/WindowLooks.h"
#include "ui/notices/ListBanner.h"
#include "ui/notices/NoticePopup.h"
#include "ui/panel/DisplayWindow.h"
#include "ui/statistics/StatisticsWindow.h"
#include "ui/wordeditor/WordEditorWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QToolTip>

// --- Window pieces ------------------------------------------------------------------------------

// The full-screen colour behind the panel, shown while the window has a colour
// (see ApplyFormColor). It takes neither the focus nor a taskbar button; its
// right button opens the panel's menu. The window manager raises a window that
// is clicked, focus or not: after any press on it, the program's open windows
// go back above it (a window out of sight, with no taskbar button to bring it
// back, could hold the learning loop).
class TFormBackdrop final : public QWidget
{
public:
    explicit TFormBackdrop(std::function<void()> menu)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus), FMenu(std::move(menu))
    {
        setObjectName(QStringLiteral("FormBackdrop"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(true);
    }
    void SetColor(const QColor &color)
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, color);
        setPalette(palette);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        RaiseWindowsOver(this);
        if (event->button() == Qt::RightButton && FMenu)
            FMenu();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Some window managers raise on the release.
        RaiseWindowsOver(this);
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> FMenu;
};

namespace {

const QString PlayColor = QStringLiteral("00ff00");
const QString StopColor = QStringLiteral("ff0000");
const QString HeldColor = QStringLiteral("f3ca3d");
const QString HoverGlyphColor = QStringLiteral("ffff00");
const QString PanelMainColor = QStringLiteral("2b3436");

// The panel's geometry, in the panel's own pixels.
constexpr int PanelWidth = 522;
constexpr int PanelHeight = 118;
constexpr int HeadHeight = 20;
constexpr int BlockTop = 22;
constexpr int BlockWidth = 94;
constexpr int BlockHeight = 62;
constexpr int BlockStride = 96;
constexpr int RecordTop = 86;
constexpr int RowHeight = 32;
constexpr int ExerciseWidth = 58;
constexpr int ExerciseStride = 64;
constexpr int CounterWidth = 58;
constexpr int CounterHeight = 24;
constexpr int LearnedTop = 24;
constexpr int TotalWordsTop = 7;

QFont PanelFont(int points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"), points, bold ? QFont::Bold : QFont::Normal);
    SmoothFont(font);
    return font;
}

QIcon TrayImage()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(HexToColor(QStringLiteral("368aca")));
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    painter.setFont(PanelFont(16, true));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("V"));
    return QIcon(pixmap);
}

// The loudspeaker of automatic pronunciation: sound waves when on, a red cross when off.
QPixmap SpeakerImage(bool on)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({{3, 9}, {7, 9}, {12, 4}, {12, 20}, {7, 15}, {3, 15}}));
    QPen pen(Qt::white, 2);
    painter.setBrush(Qt::NoBrush);
    if (on) {
        painter.setPen(pen);
        painter.drawArc(QRectF(9, 8, 6, 8), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(9, 4, 12, 16), -60 * 16, 120 * 16);
    } else {
        pen.setColor(QColor(0xff, 0x5a, 0x5a));
        painter.setPen(pen);
        painter.drawLine(15, 8, 21, 16);
        painter.drawLine(21, 8, 15, 16);
    }
    return pixmap;
}

// Labels whose width follows their text.
bool SizedToText(const QString &name)
{
    static const QStringList names{
        QStringLiteral("LabelDisplay"),   QStringLiteral("LabelMode"),        QStringLiteral("LabelDelay"),
        QStringLiteral("LabelSpeedWord"), QStringLiteral("LabelSpeedWin"),    QStringLiteral("LabelSpeedNum"),
        QStringLiteral("LabelTotalWords"), QStringLiteral("LabelLoved_Count"), QStringLiteral("LabelLearned_Count")};
    return names.contains(name);
}

} // namespace

// --- Creation -----------------------------------------------------------------------------------

TMainPanelWindow::TMainPanelWindow(const TMainPanelLinks &links)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), FLinks(links)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Vorla"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    ShowHintsWithoutFocus(this);
    setFixedSize(PanelWidth, PanelHeight);
    setAutoFillBackground(true);

    FBackdrop = std::make_unique<TFormBackdrop>([this] { PopupMenu(); });
    BuildPanel();
    connect(CheckBoxShowPhonetic, &QCheckBox::toggled, this,
            [this](bool checked) { FLinks.Controls.ShowPhoneticClick(checked); });

    PopupMenuTray = new QMenu(this); // owned by the form
    PopupMenuTray->setObjectName(QStringLiteral("PopupMenuTray"));
    TrayIcon1 = new QSystemTrayIcon(TrayImage(), this); // owned by the form
    TrayIcon1->setContextMenu(PopupMenuTray);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            RestoreFromTray();
        else if (reason == QSystemTrayIcon::Context)
            FLinks.Loop.PauseForMenu();
    });
}

TMainPanelWindow::~TMainPanelWindow() = default;

QLabel *TMainPanelWindow::AddControl(QWidget *parent, const QString &name, const QRect &place, const QString &caption,
                              int points, bool bold)
{
    auto *label = new QLabel(caption, parent); // owned by its parent
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place);
    label->setFont(PanelFont(points, bold));
    Register(label);
    SetColors(label, {QString(), QStringLiteral("ffffff")});
    return label;
}

QLabel *TMainPanelWindow::AddImage(QWidget *parent, const QString &name, const QRect &place, const QString &glyph,
                            const QString &color, int points)
{
    QLabel *image = AddControl(parent, name, place, glyph, points);
    SetColors(image, {QString(), color});
    return image;
}

void TMainPanelWindow::Register(QWidget *control)
{
    control->installEventFilter(this);
    control->setFocusPolicy(Qt::NoFocus);
    FControls.insert(control->objectName(), control);
}

// The panel's controls at their places. What shows, and in which colour, is
// the layout's to say (SetUpControls, ArrangeMainPanel).
void TMainPanelWindow::BuildPanel()
{
    const QString white = QStringLiteral("ffffff");
    const auto block = [this](const char *name, int index, int width = BlockWidth) {
        return AddControl(this, QString::fromLatin1(name), QRect(index * BlockStride, BlockTop, width, BlockHeight));
    };
    const auto caption = [this](QWidget *panel, const char *name) {
        return AddControl(panel, QString::fromLatin1(name), QRect(0, 2, BlockWidth, 14), QString(), 8, true);
    };
    const auto pair = [this](QWidget *parent, const char *plain, const char *hover, const QRect &place,
                             const QString &glyph, const QString &color, const QString &hoverColor, int points) {
        AddImage(parent, QString::fromLatin1(plain), place, glyph, color, points);
        AddImage(parent, QString::fromLatin1(hover), place, glyph, hoverColor, points)->hide();
    };

    // ImageMain: the dark frame behind the blocks.
    PanelMain = AddControl(this, QStringLiteral("PanelMain"), rect());
    SetColors(PanelMain, {PanelMainColor, white});

    PanelHead = AddControl(this, QStringLiteral("PanelHead"), QRect(0, 0, PanelWidth, HeadHeight));
    LabelLeft = AddControl(PanelHead, QStringLiteral("LabelLeft"), QRect(4, 0, 22, HeadHeight), QStringLiteral("<"), 10, true);
    LabelRight = AddControl(PanelHead, QStringLiteral("LabelRight"), QRect(28, 0, 22, HeadHeight), QStringLiteral(">"), 10, true);
    AddControl(PanelHead, QStringLiteral("LabelMenu"), QRect(PanelWidth - 106, 0, 52, HeadHeight), QStringLiteral("Menu"), 9, true);
    QLabel *minimize = AddControl(PanelHead, QStringLiteral("PanelMinimize"), QRect(PanelWidth - 50, 2, 22, 16));
    AddControl(minimize, QStringLiteral("LabelMinimize"), QRect(0, 0, 22, 16), QStringLiteral("_"), 9, true);
    AddControl(PanelHead, QStringLiteral("LabelClose"), QRect(PanelWidth - 24, 0, 22, HeadHeight), QStringLiteral("X"), 10, true);

    PanelStep = block("PanelStep", 0);
    PanelStep->setFont(PanelFont(26, true));
    PanelControl = AddControl(PanelStep, QStringLiteral("PanelControl"), QRect(4, 40, 18, 18), QString(), 7);

    QLabel *display = block("PanelDisplay", 1);
    caption(display, "LabelCaptionDisplay");
    AddControl(display, QStringLiteral("LabelDisplay"), QRect(36, 30, 20, 28), QStringLiteral("A"), 18, true);
    LabelMode = AddControl(display, QStringLiteral("LabelMode"), QRect(60, 38, 28, 16), QString(), 9, true);
    AddControl(display, QStringLiteral("LabelDelay"), QRect(74, 2, 14, 14), QString(), 8, true)->hide();

    QLabel *speed = block("PanelSpeed", 2);
    caption(speed, "LabelCaptionSpeed");
    AddImage(speed, QStringLiteral("ImageSpeedNormal"), QRect(27, 18, 40, 20), QStringLiteral("▶"), QStringLiteral("368aca"), 12);
    AddImage(speed, QStringLiteral("ImageSpeedFast"), QRect(27, 18, 40, 20), QStringLiteral("▶▶"), QStringLiteral("ff4c8f"), 12)->hide();
    for (const char *number : {"LabelSpeedWord", "LabelSpeedWin", "LabelSpeedNum"})
        AddControl(speed, QString::fromLatin1(number), QRect(5, 38, 20, 20), QStringLiteral("0"), 12, true);

    PanelLoved = block("PanelLoved", 3);
    caption(PanelLoved, "LabelCaptionLoved");
    LabelLoved_Count = AddControl(PanelLoved, QStringLiteral("LabelLoved_Count"), QRect(0, 20, 20, 24), QStringLiteral("0"), 16, true);
    AddImage(PanelLoved, QStringLiteral("ImageLoveOff"), QRect(74, 42, 18, 18), QStringLiteral("♡"), QStringLiteral("9aa5b1"), 12)->hide();
    AddImage(PanelLoved, QStringLiteral("ImageLoveOn"), QRect(72, 40, 18, 18), QStringLiteral("♥"), QStringLiteral("f463c4"), 12)->hide();

    PanelStat = block("PanelStat", 4);
    caption(PanelStat, "LabelCaptionLearned");
    LabelLearned_Count = AddControl(PanelStat, QStringLiteral("LabelLearned_Count"), QRect(0, LearnedTop, 20, 24), QStringLiteral("0"), 16, true);
    pair(PanelStat, "ImageStat", "ImageStatHover", QRect(70, 44, 22, 16), QStringLiteral("▁▃▆"), QStringLiteral("368aca"),
         QStringLiteral("ff5a15"), 8);

    PanelConfig = AddControl(this, QStringLiteral("PanelConfig"), QRect(5 * BlockStride, BlockTop, PanelWidth - 5 * BlockStride, BlockHeight));
    pair(PanelConfig, "ImageConfig", "ImageConfigHover", QRect(9, 4, 24, 24), QStringLiteral("⚙"), white, HoverGlyphColor, 14);
    pair(PanelConfig, "ImageClose", "ImageCloseHover", QRect(9, 34, 24, 24), QStringLiteral("✕"), white, HoverGlyphColor, 14);
    pair(PanelConfig, "ImageExit", "ImageExitHover", QRect(9, 34, 24, 24), QStringLiteral("↩"), white, HoverGlyphColor, 14);

    QLabel *record = AddControl(this, QStringLiteral("PanelRecord"), QRect(0, RecordTop, PanelWidth, RowHeight));
    pair(record, "ImageList", "ImageListHover", QRect(6, 4, 24, 24), QStringLiteral("☰"), white, HoverGlyphColor, 14);
    LabelTotalWords = AddControl(record, QStringLiteral("LabelTotalWords"), QRect(34, TotalWordsTop, 20, 18), QStringLiteral("0"), 11, true);
    QLabel *speaker = AddControl(record, QStringLiteral("ImageSpeaker"), QRect(110, 4, 24, 24));
    speaker->setPixmap(SpeakerImage(true));
    QLabel *speakerOff = AddControl(record, QStringLiteral("ImageSpeakerOff"), QRect(110, 4, 24, 24));
    speakerOff->setPixmap(SpeakerImage(false));
    speakerOff->hide();
    AddImage(record, QStringLiteral("ImageRepeatOn"), QRect(142, 4, 24, 24), QStringLiteral("↻"), white, 14);
    AddImage(record, QStringLiteral("ImageRepeatOff"), QRect(142, 4, 24, 24), QStringLiteral("↻"), QStringLiteral("86b6dc"), 14)->hide();
    AddImage(record, QStringLiteral("ImageNoRandom"), QRect(174, 4, 24, 24), QStringLiteral("⇉"), white, 14);
    AddImage(record, QStringLiteral("ImageRandom"), QRect(174, 4, 24, 24), QStringLiteral("⇄"), white, 14)->hide();
    CheckBoxShowPhonetic = new QCheckBox(QStringLiteral("/ə/"), record); // owned by the strip
    CheckBoxShowPhonetic->setObjectName(QStringLiteral("CheckBoxShowPhonetic"));
    CheckBoxShowPhonetic->setGeometry(212, 6, 64, 20);
    CheckBoxShowPhonetic->setFont(PanelFont(10, true));
    Register(CheckBoxShowPhonetic);
    SetColors(CheckBoxShowPhonetic, {QString(), white});
    pair(record, "ImageRecord", "ImageRecord_Hover", QRect(288, 4, 24, 24), QStringLiteral("●"), QStringLiteral("ff3b3b"),
         QStringLiteral("ff8a8a"), 14);

    // The exercise row and its counter and clock; the layout places and shows them.
    struct TExercise
    {
        const char *Panel;
        const char *Caption;
        const char *Image;
        const char *Glyph;
        const char *Flag;
    };
    const TExercise exercises[] = {
        {"PanelWordMatch", "", nullptr, nullptr, "LabelAutoPractise"},
        {"PanelSeeing", "", "ImageSeeing", "◉", "LabelAutoSeeing"},
        {"PanelHearing", "", "ImageHearing", "♫", "LabelAutoHearing"},
        {"PanelTesting", "", "ImageTesting", "✓", "LabelAutoTesting"},
        {"PanelExit", "■", nullptr, nullptr, nullptr},
    };
    int left = 0;
    for (const TExercise &exercise : exercises) {
        QLabel *panel = AddControl(this, QString::fromLatin1(exercise.Panel),
                                   QRect(left, PanelHeight - RowHeight, ExerciseWidth, RowHeight),
                                   QString::fromUtf8(exercise.Caption), 13, true);
        if (exercise.Image)
            AddImage(panel, QString::fromLatin1(exercise.Image), panel->rect(), QString::fromUtf8(exercise.Glyph), white, 14);
        if (exercise.Flag)
            AddControl(panel, QString::fromLatin1(exercise.Flag), QRect(ExerciseWidth - 12, 0, 11, 13), QStringLiteral("a"), 8, true);
        panel->hide();
        left += ExerciseStride;
    }
    PanelTestWordNum = AddControl(this, QStringLiteral("PanelTestWordNum"), QRect(0, 0, CounterWidth, CounterHeight),
                                  QStringLiteral("0/0"), 10, true);
    PanelTestWordNum->hide();
    AddControl(this, QStringLiteral("PanelElapse"), QRect(CounterWidth + 6, 0, CounterWidth, CounterHeight),
               QStringLiteral("00:00"), 10, true)
        ->hide();
}

void TMainPanelWindow::ShowMainWindow()
{
    if (!FLinks.Loop.InTrayMode())
        show();
    FLinks.Life.FormShow();
}

QWidget &TMainPanelWindow::Backdrop() const
{
    return *FBackdrop;
}

// --- Events -----------------------------------------------------------------------------------

bool TMainPanelWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        Hover(watched, true);
        break;
    case QEvent::Leave:
        Hover(watched, false);
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == PanelHead || watched == PanelConfig) {
            PanelHeadDblClick();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (PanelControlPress(watched, mouse))
            return true;
        if (mouse->button() == Qt::RightButton) {
            PopupMenu();
            return true;
        }
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QString name = watched->objectName();
        if (watched == PanelControl) {
            FLinks.Loop.PanelControlClick();
        } else if (watched == LabelLeft) {
            FLinks.Loop.ShowPreviousWord();
        } else if (watched == LabelRight) {
            FLinks.Loop.ShowNextWord();
        } else if (name == u"LabelMenu") {
            PopupMenu();
        } else if (name == u"LabelMinimize" || name == u"PanelMinimize") {
            if (FLinks.Steps.IsStepWindowVisible())
                FLinks.Steps.HideStepWindow();
            MinimizeToTray();
        } else if (name == u"ImageConfig" || name == u"ImageConfigHover") {
            if (FCommands)
                FCommands->ImageConfigHoverClick();
            else if (FPreferences)
                FPreferences->TogglePreferences();
        } else if (name == u"ImageRecord" || name == u"ImageRecord_Hover") {
            if (FCommands)
                FCommands->ImageRecordClick();
        } else if (name == u"LabelClose" || name.startsWith(u"ImageClose") || name.startsWith(u"ImageExit")) {
            FLinks.Life.ImageCloseHoverClick();
        } else if (name == u"LabelTotalWords") {
            FLinks.Lists.OpenLessonWords();
        } else if (name == u"LabelLearned_Count" || name == u"LabelCaptionLearned") {
            FLinks.Lists.OpenLearnedWords();
        } else if (name == u"LabelLoved_Count" || name == u"LabelCaptionLoved") {
            FLinks.Lists.OpenLovedWords();
        } else if (name == u"ImageList" || name == u"ImageListHover") {
            FLinks.Lists.OpenTodayWords();
        } else if (name == u"ImageStat" || name == u"ImageStatHover") {
            if (FCommands)
                FCommands->ImageStatClick();
            else
                FLinks.Statistics.Logic().Toggle();
        } else if (name == u"PanelExit") {
            FLinks.Life.StopExerciseClick();
        } else if (ExerciseClick(name)) {
        } else {
            return false;
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainPanelWindow::Hover(QObject *watched, bool entering)
{
    const QString name = watched->objectName();
    QWidget *control = FControls.value(name);
    if (control != watched)
        return;
    // A control hidden under the mouse is left without the mouse having moved.
    if (!entering && control->isHidden())
        return;
    if (name == u"LabelSpeedWord" || name == u"LabelSpeedWin") {
        // The speed notice stays while the mouse rests on a speed number.
        if (entering)
            FLinks.Notices.HideTimer().MouseEntered();
        else
            FLinks.Notices.HideTimer().MouseLeft();
        return;
    }
    const TPanelLooks looks = HoverLooks(name, entering, Activity());
    if (!looks.IsEmpty())
        ApplyLooks(looks);
    if (watched != PanelStep)
        return;
    if (entering) {
        ShowStepWindow();
        if (FLinks.Loop.InTrayMode())
            FLinks.Steps.ShowTrayStart();
        FLinks.Steps.HoldCountDown(true);
    } else if (StepLeaveRestartsCountDown(FLinks.Loop.HasUserStarted(), GetStartAutoRun())) {
        FLinks.Steps.HoldCountDown(false);
    }
}

void TMainPanelWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        PopupMenu();
}

void TMainPanelWindow::PopupMenu()
{
    FLinks.Loop.PopupMenuPaused([this] { PopupMenuTray->exec(QCursor::pos()); });
}

void TMainPanelWindow::closeEvent(QCloseEvent *event)
{
    if (!FClosed) {
        FClosed = true;
        FLinks.Life.FormClose();
    }
    event->accept();
    QCoreApplication::quit();
}

void TMainPanelWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ShowBackdrop();
}

void TMainPanelWindow::ShowBackdrop()
{
    if (FWindowColor.isEmpty() || FBackdrop->isVisible())
        return;
    FBackdrop->setGeometry(GetWorkArea());
    FBackdrop->show();
    // It comes up over the windows of the program that are open: they go back
    // above it (the panel and the others that stay on top are above it anyway).
    RaiseWindowsOver(FBackdrop.get());
    raise();
}

void TMainPanelWindow::hideEvent(QHideEvent *event)
{
    FBackdrop->hide();
    QWidget::hideEvent(event);
}

// --- Looks ------------------------------------------------------------------------------------

void TMainPanelWindow::ApplyLooks(const TPanelLooks &looks)
{
    // Shown controls first: a hover image then comes up before its plain image
    // goes from under the mouse.
    QList<QWidget *> hidden;
    for (auto it = looks.Items().cbegin(); it != looks.Items().cend(); ++it) {
        QWidget *control = FControls.value(it.key());
        if (!control) {
            qCWarning(lcVorla) << "the panel has no control named" << it.key();
            continue;
        }
        const TControlLook &look = it.value();
        if (look.Color || look.FontColor) {
            TColors colors = FColors.value(control);
            if (look.Color)
                colors.Background = *look.Color;
            if (look.FontColor)
                colors.Text = *look.FontColor;
            SetColors(control, colors);
        }
        if (look.Caption) {
            if (auto *label = qobject_cast<QLabel *>(control)) {
                label->setText(*look.Caption);
                if (SizedToText(it.key()))
                    label->adjustSize();
            }
        }
        ApplyControlPlace(control, look, hidden);
    }
    for (QWidget *control : std::as_const(hidden))
        control->hide();
    UpdateMask();
}

void TMainPanelWindow::SetColors(QWidget *control, const TColors &colors)
{
    // Every layout names the colours of every control; a style sheet set again
    // unchanged would still be parsed and the control polished again.
    if (const auto known = FColors.constFind(control); known != FColors.cend() && *known == colors)
        return;
    FColors.insert(control, colors);
    const QString background =
        colors.Background.isEmpty() ? QStringLiteral("transparent") : QStringLiteral("#") + colors.Background;
    control->setStyleSheet(QStringLiteral("background:%1;color:%2;").arg(background, CssColor(colors.Text)));
}

QString TMainPanelWindow::CssColor(const QString &color) const
{
    if (color == QLatin1String(SystemWindowTextColor))
        return palette().color(QPalette::WindowText).name();
    if (color == QLatin1String(SystemInfoBackgroundColor))
        return QToolTip::palette().color(QPalette::ToolTipBase).name();
    return QStringLiteral("#") + (color.isEmpty() ? QStringLiteral("ffffff") : color);
}

// Where the window has no colour, only its visible controls take the mouse
// and show; the rest of the panel's rectangle is see-through.
void TMainPanelWindow::UpdateMask()
{
    if (!FWindowColor.isEmpty()) {
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    QRegion shown;
    for (QWidget *control : std::as_const(FControls))
        if (control->parentWidget() == this && control->isVisibleTo(this))
            shown += control->geometry();
    if (shown.isEmpty())
        shown = QRect(0, 0, 1, 1); // an empty mask would clear the mask
    if (mask() != shown)
        setMask(shown);
}

TPanelMetrics TMainPanelWindow::Metrics() const
{
    TPanelMetrics metrics;
    metrics.MainHeight = PanelMain->height();
    metrics.ExerciseRowHeight = RowHeight;
    for (const QString &name : ExerciseRow())
        metrics.ExerciseWidths.append(FControls.value(name)->width());
    metrics.TestCounter = PanelTestWordNum->size();
    metrics.StepLeft = 0;
    metrics.StepWidth = PanelStep->width();
    metrics.ConfigLeft = PanelConfig->x();
    return metrics;
}

TPanelActivity TMainPanelWindow::Activity() const
{
    return ReadPanelActivity(FLinks.Holds.IsHeldBy(TLoopHold::WordWall));
}

// --- The panel --------------------------------------------------------------------------------

void TMainPanelWindow::ShowPlayState(TPlayState state)
{
    // Every tick shows the state: restyle only on a change.
    if (FShownPlayState == int(state))
        return;
    FShownPlayState = int(state);
    const QString &color = state == TPlayState::Playing ? PlayColor : state == TPlayState::Stopped ? StopColor : HeldColor;
    SetColors(PanelControl, {color, QStringLiteral("000000")});
    PanelControl->setText(state == TPlayState::Playing ? QStringLiteral("▶") : QStringLiteral("■"));
    if (state != TPlayState::Held)
        PanelControl->setToolTip(state == TPlayState::Playing ? QStringLiteral("Play") : QStringLiteral("Stop"));
}

void TMainPanelWindow::SetStepCaption(const QString &caption)
{
    PanelStep->setText(caption);
}

void TMainPanelWindow::SetUpControls()
{
    ApplyLooks(FixedPanelLooks());
    TrayIcon1->setToolTip(NoticeDisplayText(QStringLiteral("Chuột trái: Bảng điều khiển\r\nChuột phải: Menu")));
}

void TMainPanelWindow::ArrangeMainPanel()
{
    for (QWidget *control : std::as_const(FControls))
        control->setToolTipDuration(HintPauseMs);
    ApplyFormColor();
    const TPanelState state = ReadPanelState(FLinks.Holds.IsHeldBy(TLoopHold::WordWall));
    TPanelLooks looks = ArrangedPanelLooks(state, Metrics());
    // The toggles of automatic pronunciation and the phonetic line show their
    // settings with every layout.
    looks.Merge(SpeakerIconLooks(GetSoundOn()));
    looks.Merge(PhoneticLooks(GetShowPhonetic()));
    ApplyLooks(looks);
    // The layout coloured the play indicator; the next tick restyles it only on a change.
    FShownPlayState = -1;
    if (PanelControl->isVisibleTo(this))
        ShowPlayState(state.Playing ? TPlayState::Playing : TPlayState::Stopped);
    CentreCounter(LabelLoved_Count, PanelLoved, std::nullopt);
    CentreCounter(LabelLearned_Count, PanelStat, LearnedTop);
    CentreCounter(LabelTotalWords, PanelStat, TotalWordsTop);
    // An open display window follows the step (its automatic choice).
    if (FFormDisplay)
        FFormDisplay->UpdateDisplayAutoCaption();
    update();
    // The learning and reviewing layouts raise their help topics.
    if (const int topic = PanelHelpTopic(state.Activity, FLinks.State.Session.FirstRun); FHelp && topic)
        FHelp->ShowHelpTopic(topic);
}

void TMainPanelWindow::CentreCounter(QLabel *label, const QWidget *box, std::optional<int> top)
{
    // Measured in the learned counter's font, as the two counters share it.
    const QFontMetrics metrics(label == LabelTotalWords ? label->font() : LabelLearned_Count->font());
    const QSize text(metrics.horizontalAdvance(label->text()), metrics.height());
    label->resize(text);
    label->move((box->width() - text.width()) / 2, top.value_or((box->height() - text.height()) / 2));
}

void TMainPanelWindow::UpdateStepCaption()
{
    PanelStep->setText(StepCaption(IsLearningStep()));
}

void TMainPanelWindow::UpdateLovedCount()
{
    ApplyLooks(LovedCountLooks(ReadSetting(QString::fromLatin1(SettingKey::Loved), QString::fromLatin1(SettingDefault::Loved)),
                               IsReviewingStep(), GetOnlyLoved()));
    CentreCounter(LabelLoved_Count, PanelLoved, std::nullopt);
}

void TMainPanelWindow::UpdateLearnedCount()
{
    ApplyLooks(LearnedCountLooks(
        ReadSetting(QString::fromLatin1(SettingKey::Learned), QString::fromLatin1(SettingDefault::Learned))));
    CentreCounter(LabelLearned_Count, PanelStat, LearnedTop);
}

void TMainPanelWindow::UpdateTotalWords()
{
    ApplyLooks(TotalWordsLooks(GetTotalWords()));
    CentreCounter(LabelTotalWords, PanelStat, TotalWordsTop);
}

void TMainPanelWindow::UpdateCounters()
{
    UpdateLovedCount();
    UpdateLearnedCount();
}

void TMainPanelWindow::ApplyFormColor()
{
    TFormColorInput input;
    input.LearningStep = IsLearningStep();
    input.PractisingOrTesting = GetPractising() || GetTesting();
    input.Color = ReadSetting(QString::fromLatin1(SettingKey::Color), QString());
    input.TrayMode = FLinks.Loop.InTrayMode();
    input.UserStarted = FLinks.Loop.HasUserStarted();
    const TFormColorPlan plan = FormColorPlan(input);
    // A colour that is not one raises the conversion error, before anything changed.
    const QColor color = plan.Color.isEmpty() ? TransparentKeyColor() : HexToColor(plan.Color);
    FWindowColor = plan.Color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    FBackdrop->SetColor(color);
    if (plan.RestoreFromTray)
        RestoreFromTray();
    if (FWindowColor.isEmpty())
        FBackdrop->hide();
    else if (isVisible())
        ShowBackdrop();
    UpdateMask();
}

void TMainPanelWindow::PlaceControlPanel()
{
    const QRect work = GetWorkArea();
    if (work.isEmpty())
        return;
    move(ControlPanelPlace(GetControlPanelPosition(), work, size(), GetTaskbarHeight()));
    if (FLinks.Steps.IsStepWindowVisible())
        ShowStepWindow();
    if (FPreferences)
        FPreferences->PlaceBesideControlPanel();
}

void TMainPanelWindow::PanelHeadDblClick()
{
    ToggleControlPanelPosition();
    PlaceControlPanel();
}

void TMainPanelWindow::ShowDisplayMode(const QString &display, const QString &mode)
{
    // A delay outside 0..60 left in the file shows as it is read: 0.
    ApplyLooks(DisplayBlockLooks(display, mode, QString::number(ReadDelay(GetShowMeaningAfter()).Seconds),
                                 QString::number(ReadDelay(GetShowWordAfter()).Seconds)));
    FLinks.Controls.DisplayBlockShown();
}

void TMainPanelWindow::ShowSpeed(const TSpeedInput &speeds, const QString &summary)
{
    ApplyLooks(SpeedBlockLooks(speeds, summary));
}

void TMainPanelWindow::ShowWordArrows(bool previousShown)
{
    LabelLeft->setVisible(previousShown);
    LabelRight->setVisible(true);
}

void TMainPanelWindow::ShowListCaption(const QString &title)
{
    if (!FListBanner)
        FListBanner = std::make_unique<TListBanner>();
    FListBanner->ClosePopup();
    FListBanner->SetText(title, HexToColor(QString::fromLatin1(ListBannerColor)));
    FListBanner->setGeometry(ListBannerRect(FListBanner->Label()->size()));
    if (!FLinks.Holds.IsHeldBy(TLoopHold::WordTable))
        FListBanner->Popup();
}

// --- The step window --------------------------------------------------------------------------

void TMainPanelWindow::ShowStepWindow()
{
    FLinks.Steps.ShowStepWindow();
}

void TMainPanelWindow::PlaceStepWindowAbovePanel()
{
    if (FLinks.State.MainFormShown || !FLinks.Loop.InTrayMode()) {
        const QSize stepSize = FLinks.Steps.StepWindowGeometry().size();
        const QPoint place = StepWindowPlace(geometry(), stepSize, FLinks.Holds.IsHeldBy(TLoopHold::WordWall));
        FLinks.Steps.PlaceStepWindow(place);
        if (FLinks.Notices.isVisible())
            FLinks.Notices.move(FLinks.Notices.x(), NoticeTopAboveStepWindow(place.y(), FLinks.Notices.height(),
                                                                 FLinks.Steps.IsHearingPanelVisible()));
    }
    ApplyStepWindowStyle();
}

void TMainPanelWindow::ApplyStepWindowStyle()
{
    TStepStyleInput input;
    input.NoticeVisible = FLinks.Notices.isVisible();
    input.CompletionVisible = FLinks.Steps.IsCompletionVisible();
    input.WindowColored = !FWindowColor.isEmpty();
    input.PreferencesVisible = FPreferences && FPreferences->IsPreferencesVisible();
    // The display window has no place in it yet.
    FLinks.Steps.StyleStepWindow(StepWindowStaysOnTop(input));
}

// --- Questions --------------------------------------------------------------------------------

bool TMainPanelWindow::IsStatusOpen() const
{
    return FLinks.Notices.isVisible();
}

TNoticeAnchors TMainPanelWindow::NoticeAnchors() const
{
    TNoticeAnchors anchors;
    anchors.WorkArea = GetWorkArea();
    anchors.Container = geometry();
    // The display window and the quiz have no window yet:
    // they never decide the place.
    if (FLinks.WordEditor.isVisible())
        anchors.WordEditorTop = FLinks.WordEditor.y();
    if (FLinks.Steps.IsStepWindowVisible()) {
        anchors.StepWindowTop = FLinks.Steps.StepWindowGeometry().y();
        anchors.StepHearingPanelVisible = FLinks.Steps.IsHearingPanelVisible();
    }
    if (FPreferences)
        anchors.PreferencesTop = FPreferences->PreferencesTop();
    anchors.WordWallOpen = FLinks.Holds.IsHeldBy(TLoopHold::WordWall);
    if (PanelTestWordNum && PanelTestWordNum->isVisibleTo(this))
        anchors.TestCounterHeight = PanelTestWordNum->height();
    anchors.MainWindowVisible = isVisible();
    anchors.TrayMode = FLinks.Loop.InTrayMode();
    return anchors;
}

bool TMainPanelWindow::IsFullScreenAppInFront() const
{
    return IsFullScreenWindowInFront(quintptr(winId()));
}

// --- Tray -------------------------------------------------------------------------------------

bool TMainPanelWindow::IsSystemTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TMainPanelWindow::ShowTrayBalloon(const QString &title, const QString &text)
{
    if (TrayIcon1->isVisible())
        TrayIcon1->showMessage(title, NoticeDisplayText(text), QSystemTrayIcon::Information);
}

int TMainPanelWindow::MainPanelWidth() const
{
    return PanelMain->width();
}

void TMainPanelWindow::ShowTrayIcon(bool visible)
{
    TrayIcon1->setVisible(visible && IsSystemTrayAvailable());
}

void TMainPanelWindow::MinimizeToTray()
{
    // With no tray on the desktop the panel stays, so the user keeps a window.
    if (!IsSystemTrayAvailable())
        return;
    TrayIcon1->show();
    hide();
}

void TMainPanelWindow::RestoreFromTray()
{
    show();
    raise();
    if (!FLinks.Loop.HasUserStarted())
        ShowStepWindow();
}

void TMainPanelWindow::CloseMainWindow()
{
    // Also from the tray, where the window is hidden: the shut-down runs once.
    if (!FClosed) {
        FClosed = true;
        FLinks.Life.FormClose();
    }
    hide();
    FLinks.Notices.ClosePopup();
    if (FListBanner)
        FListBanner->ClosePopup();
    QCoreApplication::quit();
}

void TMainPanelWindow::DisplayModeChanged(const QString &mode)
{
    LabelMode->setText(mode);
    LabelMode->adjustSize();
}

// --- Speed, delay, display and toggles ---------------------------------------------------------

bool TMainPanelWindow::PanelControlPress(QObject *watched, const QMouseEvent *mouse)
{
    const QString name = watched->objectName();
    if (FControls.value(name) != watched)
        return false;
    const TMouseButton button = mouse->button() == Qt::RightButton    ? TMouseButton::Right
                                : mouse->button() == Qt::MiddleButton ? TMouseButton::Middle
                                                                      : TMouseButton::Left;
    const auto text = [watched] { return static_cast<const QLabel *>(watched)->text(); };
    // The numbers take every button.
    static const QHash<QString, TSpeedLabel> numbers{{QStringLiteral("LabelSpeedNum"), TSpeedLabel::Divisor},
                                                     {QStringLiteral("LabelSpeedWord"), TSpeedLabel::DisplayTime},
                                                     {QStringLiteral("LabelSpeedWin"), TSpeedLabel::Interval}};
    if (numbers.contains(name)) {
        FLinks.Controls.AdjustSpeedLabel(numbers.value(name), button, text());
        return true;
    }
    if (name == u"LabelDelay") {
        FLinks.Controls.AdjustDelay(button, text());
        return true;
    }
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (name == u"ImageSpeedNormal" || name == u"ImageSpeedFast" || name == u"LabelCaptionSpeed")
        FLinks.Controls.ToggleSpeedMode();
    else if (name == u"LabelDisplay" || name == u"LabelCaptionDisplay")
        LabelDisplayClick();
    else if (name == u"ImageSpeaker")
        FLinks.Controls.SpeakerClick();
    else if (name == u"ImageSpeakerOff")
        FLinks.Controls.SpeakerOffClick();
    else if (name == u"ImageRepeatOn" || name == u"ImageRepeatOff")
        FLinks.Controls.RepeatClick();
    else if (name == u"ImageRandom" || name == u"ImageNoRandom")
        FLinks.Controls.RandomClick();
    else if (name == u"ImageLoveOff")
        FLinks.Controls.LovedOnlyClick(true);
    else if (name == u"ImageLoveOn")
        FLinks.Controls.LovedOnlyClick(false);
    else
        return false;
    return true;
}

void TMainPanelWindow::ReloadDisplayWindow()
{
    if (FFormDisplay && FFormDisplay->isVisible())
        FFormDisplay->LoadDisplaySettings();
}

void TMainPanelWindow::LabelDisplayClick()
{
    if (!FFormDisplay) {
        FFormDisplay = std::make_unique<TDisplayWindow>(FLinks.Controls, [this] {
            return FLinks.State.SoundDatabase && QFileInfo::exists(FLinks.State.SoundDatabase->DatabaseName());
        });
    }
    FFormDisplay->move(x() + BlockStride, y() - FFormDisplay->height());
    if (FFormDisplay->isVisible()) {
        FFormDisplay->CloseWindows();
        QToolTip::hideText();
        if (FHelp)
            FHelp->HideHelp();
        return;
    }
    FFormDisplay->show();
    if (FHelp)
        FHelp->ShowHelpTopic(DisplayHelpTopic);
}

void TMainPanelWindow::ShowSoundOnlyBanner(bool shown)
{
    if (!shown) {
        // Asked at every tick of the loop: the panel is repainted only when the
        // banner goes (a repaint of the whole panel each second would cost CPU
        // for nothing to see).
        if (FSoundOnlyBanner && FSoundOnlyBanner->isVisible()) {
            FSoundOnlyBanner->hide();
            update();
        }
        return;
    }
    if (!FSoundOnlyBanner) {
        // A window of its own: it sits above the panel, outside the panel's window.
        FSoundOnlyBanner = std::make_unique<QLabel>(
            QStringLiteral("Chỉ nghe - Bạn hãy nhắm mắt hình dung & phản xạ"), nullptr,
            Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        FSoundOnlyBanner->setObjectName(QStringLiteral("PanelSoundOnly"));
        FSoundOnlyBanner->setAttribute(Qt::WA_ShowWithoutActivating);
        FSoundOnlyBanner->setTextFormat(Qt::PlainText);
        FSoundOnlyBanner->setToolTip(QStringLiteral("Bạn đang ở chế độ chỉ nghe phát âm"));
        FSoundOnlyBanner->setFont(PanelFont(11, true));
        FSoundOnlyBanner->setStyleSheet(QStringLiteral("color: #ffffff; background: #c0392b; padding: 4px;"));
        FSoundOnlyBanner->adjustSize();
    }
    FSoundOnlyBanner->move(x(), y() - FSoundOnlyBanner->height() - 5);
    FSoundOnlyBanner->show();
}

void TMainPanelWindow::ShowSpeakerState(bool soundOn)
{
    FControls.value(QStringLiteral("ImageSpeaker"))->setVisible(soundOn);
    FControls.value(QStringLiteral("ImageSpeakerOff"))->setVisible(!soundOn);
}

void TMainPanelWindow::ShowRepeatState(bool repeat)
{
    QWidget *on = FControls.value(QStringLiteral("ImageRepeatOn"));
    QWidget *off = FControls.value(QStringLiteral("ImageRepeatOff"));
    on->setVisible(repeat);
    off->setVisible(!repeat);
    on->setToolTip(QStringLiteral("Lặp: Bật"));
    off->setToolTip(QStringLiteral("Lặp: Tắt"));
}

void TMainPanelWindow::ShowRandomState(bool random)
{
    QWidget *randomImage = FControls.value(QStringLiteral("ImageRandom"));
    QWidget *ordered = FControls.value(QStringLiteral("ImageNoRandom"));
    randomImage->setVisible(random);
    ordered->setVisible(!random);
    randomImage->setToolTip(QStringLiteral("Hiển thị: ngẫu nhiên"));
    ordered->setToolTip(QStringLiteral("Hiển thị: theo thứ tự"));
}

void TMainPanelWindow::ShowDelayInDisplayWindow(const QString &mode, int seconds)
{
    if (FFormDisplay)
        FFormDisplay->ShowDelay(mode, seconds);
}

QWidget *TMainPanelWindow::SoundOnlyBanner() const
{
    return FSoundOnlyBanner.get();
}

// --- Exercises and the step windows ---------------------------------------------------------

void TMainPanelWindow::ShowWordCounter(int number, int total, int type)
{
    PanelTestWordNum->setText(QStringLiteral("%1/%2").arg(number).arg(total));
    PanelTestWordNum->move(TestCounterPlace(type, Metrics()));
    PanelTestWordNum->setVisible(ShowsWordCounter(Activity()));
    UpdateMask(); // the see-through panel shows only its visible controls
}

void TMainPanelWindow::HideWordCounter()
{
    PanelTestWordNum->hide();
    UpdateMask();
}

void TMainPanelWindow::ShowClock(bool visible, const QString &text)
{
    if (QWidget *clock = FControls.value(QStringLiteral("PanelElapse"))) {
        if (auto *label = qobject_cast<QLabel *>(clock))
            label->setText(text);
        if (clock->isVisibleTo(this) != visible) {
            clock->setVisible(visible);
            UpdateMask(); // the see-through panel shows only its visible controls
        }
    }
}

void TMainPanelWindow::ShowAutoFlag(int type, bool on)
{
    static const char *const labels[] = {"LabelAutoPractise", "LabelAutoTesting", "LabelAutoHearing",
                                         "LabelAutoSeeing"};
    static const char *const hints[] = {"Tự động ghép từ đúng: ", "Tự động kiểm tra: ", "Tự động phản xạ Nghe: ",
                                        "Tự động phản xạ Nhìn: "};
    if (type < 1 || type > 4)
        return;
    QWidget *label = FControls.value(QString::fromLatin1(labels[type - 1]));
    if (!label)
        return;
    label->setStyleSheet(QStringLiteral("color: #%1;").arg(on ? QStringLiteral("00ff00") : QStringLiteral("e3dfdf")));
    FColors.remove(label); // the next layout colours it again, whatever it names
    label->setToolTip(QString::fromUtf8(hints[type - 1]) + (on ? QStringLiteral("Bật") : QStringLiteral("Tắt")));
}

bool TMainPanelWindow::ExerciseClick(const QString &name)
{
    if (name == u"PanelWordMatch") {
        FLinks.Exercises.StartPractise();
        FLinks.Steps.HideStepWindow();
    } else if (name == u"PanelTesting" || name == u"ImageTesting") {
        FLinks.Exercises.StartTest();
    } else if (name == u"PanelHearing" || name == u"ImageHearing") {
        FLinks.Exercises.StartHearingPractise();
    } else if (name == u"PanelSeeing" || name == u"ImageSeeing") {
        FLinks.Exercises.StartSeeingPractise();
    } else if (name == u"LabelAutoPractise") {
        FLinks.Exercises.ToggleAutoFlag(1);
    } else if (name == u"LabelAutoTesting") {
        FLinks.Exercises.ToggleAutoFlag(2);
    } else if (name == u"LabelAutoHearing") {
        FLinks.Exercises.ToggleAutoFlag(3);
    } else if (name == u"LabelAutoSeeing") {
        FLinks.Exercises.ToggleAutoFlag(4);
    } else if (name == u"PanelStep" && PanelStep) {
        FLinks.Exercises.PanelStepClick(PanelStep->text());
    } else {
        return false;
    }
    return true;
}
