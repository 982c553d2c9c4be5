#include "ui/wordwall/WordWallWindow.h"

#include "base/Colors.h"
#include "platform/Desktop.h"
#include "screens/notices/NoticePlacement.h"
#include "storage/Settings.h"
#include "ui/ChildMask.h"
#include "ui/MouseButtons.h"
#include "ui/WindowLooks.h"
#include "ui/wordwall/MatchViewWindow.h"

#include <QCheckBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolTip>

namespace {

// The wall's row, in its own pixels.
constexpr int RowHeight = 40;
constexpr int BlockWidth = 94;
constexpr int SquareWidth = 40;
constexpr int OptionHeight = 22;
constexpr int ShowMeaningWidth = 110;
constexpr int HideLearnedWidth = 79;
constexpr int MatchWidth = 60;
constexpr int BoxSize = 16;
constexpr int BoxLabelLeft = 22;
// The word label's text stands this far inside its edges.
constexpr int WordPadding = 1;

QFont ControlFont(int points, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"), points, bold ? QFont::Bold : QFont::Normal);
    SmoothFont(font);
    return font;
}

QColor ColorOf(const QString &color)
{
    if (color == QLatin1String(SystemInfoBackgroundColor))
        return QToolTip::palette().color(QPalette::ToolTipBase);
    return HexToColor(color);
}

// A word's label: which word it shows, by the logic's number.
constexpr char SerialProperty[] = "wallSerial";

} // namespace

TWordWallWindow::TWordWallWindow(const TWordWallLinksUi &links)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool), FLinks(links)
{
    setObjectName(QStringLiteral("FormWordList"));
    setWindowTitle(QStringLiteral("Đọc Tất"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, TransparentKeyColor());
    setPalette(palette);

    const auto block = [this](const char *name, int width, int height = RowHeight) {
        return AddControl(this, QString::fromLatin1(name), QRect(0, 0, width, height));
    };
    QLabel *strip = block(WallControlStrip, BlockWidth);
    AddControl(strip, QStringLiteral("LabelPlay"), QRect(2, 4, 30, 32), QString(), 12, true);
    AddControl(strip, QStringLiteral("LabelStop"), QRect(2, 4, 30, 32), QString(), 12, true);
    AddControl(strip, QStringLiteral("ImageNoRandom"), QRect(36, 8, 24, 24), QStringLiteral("⇉"), 14);
    AddControl(strip, QStringLiteral("ImageRandom"), QRect(36, 8, 24, 24), QStringLiteral("⇄"), 14);
    AddControl(strip, QStringLiteral("ImageRepeatOn"), QRect(64, 8, 24, 24), QStringLiteral("↻"), 14);
    AddControl(strip, QStringLiteral("ImageRepeatOff"), QRect(64, 8, 24, 24), QStringLiteral("↻"), 14);
    SetColors(FControls.value(QStringLiteral("ImageRepeatOff")), QString(), QStringLiteral("86b6dc"));

    QLabel *speed = block(WallSpeedPanel, BlockWidth);
    AddControl(speed, QStringLiteral("ImageSpeedNormalWL"), QRect(50, 8, 40, 24), QStringLiteral("▶"), 12);
    AddControl(speed, QStringLiteral("ImageSpeedFastWL"), QRect(50, 8, 40, 24), QStringLiteral("▶▶"), 12);
    SetColors(FControls.value(QStringLiteral("ImageSpeedNormalWL")), QString(), QStringLiteral("368aca"));
    SetColors(FControls.value(QStringLiteral("ImageSpeedFastWL")), QString(), QStringLiteral("ff4c8f"));
    AddControl(speed, QStringLiteral("LabelSpeedWinWL"), QRect(24, 8, 24, 24), QStringLiteral("3"), 12, true);
    AddControl(speed, QStringLiteral("LabelSpeedNumWL"), QRect(5, 8, 24, 24), QStringLiteral("3"), 12, true);

    QLabel *number = block(WallNumberPanel, BlockWidth);
    AddControl(number, QStringLiteral("LabelWordListNum"), QRect(0, 2, BlockWidth, 18), QStringLiteral("0"), 10, true);
    AddControl(number, QStringLiteral("LabelWordListTotal"), QRect(0, 20, BlockWidth, 18), QStringLiteral("0"), 9);

    QLabel *record = block(WallRecordPanel, SquareWidth);
    AddControl(record, QStringLiteral("ImageRecord"), QRect(0, 0, SquareWidth, RowHeight), QStringLiteral("●"), 16);
    SetColors(FControls.value(QStringLiteral("ImageRecord")), QString(), QStringLiteral("ffffff"));

    QLabel *exit = block(WallExitPanel, SquareWidth);
    SetColors(exit, QStringLiteral("2b3436"), QStringLiteral("ffffff"));
    AddControl(exit, QStringLiteral("LabelClose"), QRect(0, 0, SquareWidth, RowHeight), QString(), 14, true);

    QLabel *meaning = block(WallShowMeaningPanel, ShowMeaningWidth, OptionHeight);
    AddCheckBox(meaning, QStringLiteral("CheckBoxShowMeaning"), QRect(3, 3, BoxSize, BoxSize), QString());
    AddControl(meaning, QStringLiteral("LabelShowMeaning"), QRect(BoxLabelLeft, 0, ShowMeaningWidth - BoxLabelLeft, OptionHeight),
               QString(), 7);
    QLabel *hide = block(WallHideLearnedPanel, HideLearnedWidth, OptionHeight);
    AddCheckBox(hide, QStringLiteral("CheckBoxHideLearned"), QRect(3, 3, BoxSize, BoxSize), QString());
    AddControl(hide, QStringLiteral("LabelHideLearned"), QRect(BoxLabelLeft, 0, HideLearnedWidth - BoxLabelLeft, OptionHeight),
               QString(), 7);

    QLabel *match = block(WallMatchPanel, MatchWidth);
    AddControl(match, QStringLiteral("LabelWordListPercentMatch"), QRect(0, 4, 44, 32), QString(), 14, true);
    AddControl(match, QStringLiteral("LabelPercent"), QRect(44, 10, 14, 20), QString(), 9, true);
    match->hide();

    for (const char *name : {"LabelShowMeaning", "LabelHideLearned"})
        static_cast<QLabel *>(FControls.value(QString::fromLatin1(name)))->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(static_cast<QCheckBox *>(FControls.value(QStringLiteral("CheckBoxShowMeaning"))), &QCheckBox::toggled, this,
            [this](bool checked) { FLogic->ShowMeaningToggled(checked); });
    connect(static_cast<QCheckBox *>(FControls.value(QStringLiteral("CheckBoxHideLearned"))), &QCheckBox::toggled, this,
            [this](bool checked) { FLogic->HideLearnedToggled(checked); });

    FLinks.Panel.installEventFilter(this); // the row follows the panel
    FLogic = std::make_unique<TWordWall>(FLinks.State, FLinks.Ports, FLinks.Loop, FLinks.Holds, *this, FLinks.Bar,
                                         FLinks.Links);
}

TWordWallWindow::~TWordWallWindow()
{
    FLinks.Panel.removeEventFilter(this);
    // The logic goes first: it may still ask its window to free the words.
    FLogic.reset();
}

QLabel *TWordWallWindow::AddControl(QWidget *parent, const QString &name, const QRect &place, const QString &caption,
                                    int points, bool bold)
{
    auto *label = new QLabel(caption, parent); // owned by its parent
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place);
    label->setFont(ControlFont(points, bold));
    SetColors(label, QString(), QStringLiteral("ffffff"));
    Register(label);
    return label;
}

QCheckBox *TWordWallWindow::AddCheckBox(QWidget *parent, const QString &name, const QRect &place,
                                        const QString &caption)
{
    auto *box = new QCheckBox(caption, parent); // owned by its parent
    box->setObjectName(name);
    box->setGeometry(place);
    Register(box);
    return box;
}

void TWordWallWindow::Register(QWidget *control)
{
    control->installEventFilter(this);
    control->setFocusPolicy(Qt::NoFocus);
    FControls.insert(control->objectName(), control);
}

void TWordWallWindow::SetColors(QWidget *control, const QString &background, const QString &text)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    if (!background.isEmpty()) {
        palette.setColor(QPalette::Window, ColorOf(background));
        control->setAutoFillBackground(true);
    }
    if (!text.isEmpty()) {
        const QColor color = ColorOf(text);
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
    }
    control->setPalette(palette);
}

QFont TWordWallWindow::WordFont(int points) const
{
    return ControlFont(std::max(points, 1), false);
}

// --- View ---------------------------------------------------------------------------------------

void TWordWallWindow::ShowWall()
{
    // Above the other windows only while the main window has a colour.
    const bool onTop = !IsColorUnset();
    if (onTop != windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    setGeometry(GetWorkArea());
    PlaceRow();
    UpdateMask();
    show();
    raise();
    activateWindow();
}

void TWordWallWindow::HideWall()
{
    hide();
}

QRect TWordWallWindow::WorkArea() const
{
    return GetWorkArea();
}

QPoint TWordWallWindow::CursorPos() const
{
    return QCursor::pos();
}

void TWordWallWindow::ApplyLooks(const TPanelLooks &looks)
{
    QList<QWidget *> hidden;
    for (auto it = looks.Items().cbegin(); it != looks.Items().cend(); ++it) {
        QWidget *control = FControls.value(it.key());
        if (!control)
            continue; // a control the wall does not have
        const TControlLook &look = it.value();
        SetColors(control, look.Color.value_or(QString()), look.FontColor.value_or(QString()));
        if (look.Caption) {
            if (auto *label = qobject_cast<QLabel *>(control))
                label->setText(*look.Caption);
        }
        ApplyControlPlace(control, look, hidden);
        // The hide-learned caption fills its panel.
        if (look.Width && it.key() == QLatin1String(WallHideLearnedPanel))
            FControls.value(QStringLiteral("LabelHideLearned"))->resize(*look.Width - BoxLabelLeft, OptionHeight);
    }
    for (QWidget *control : std::as_const(hidden))
        control->hide();
    CentreCounters();
    UpdateMask();
}

void TWordWallWindow::CentreCounters()
{
    const auto fit = [this](const char *name) {
        auto *label = static_cast<QLabel *>(FControls.value(QString::fromLatin1(name)));
        label->resize(label->fontMetrics().horizontalAdvance(label->text()) + 2, label->height());
        return label;
    };
    // The counters centred in their panel; the speed numbers stand where the layout put them.
    for (const char *name : {"LabelWordListNum", "LabelWordListTotal"}) {
        QLabel *label = fit(name);
        label->move((label->parentWidget()->width() - label->width()) / 2, label->y());
    }
    fit("LabelSpeedWinWL");
    fit("LabelSpeedNumWL");
}

QSize TWordWallWindow::MeasureWord(const QString &text, int fontSize, int maxWidth) const
{
    const QFontMetrics metrics(WordFont(fontSize));
    const int width = metrics.horizontalAdvance(text) + 2 * WordPadding;
    return {std::min(width, maxWidth), metrics.height() + 2 * WordPadding};
}

void TWordWallWindow::PlaceWord(const TWallWord &word)
{
    auto *label = new QLabel(this); // owned by the wall until the page clears
    label->setObjectName(QStringLiteral("clone_") + QString::number(word.Serial) + QStringLiteral("LabelWord"));
    label->setProperty(SerialProperty, word.Serial);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setContentsMargins(WordPadding, WordPadding, WordPadding, WordPadding);
    label->setFont(WordFont(word.FontSize));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, word.Colors.Background);
    palette.setColor(QPalette::WindowText, word.Colors.Text);
    label->setPalette(palette);
    const QFontMetrics metrics(label->font());
    const int room = word.Place.width() - 2 * WordPadding;
    label->setText(metrics.horizontalAdvance(word.Text) > room ? metrics.elidedText(word.Text, Qt::ElideRight, room)
                                                              : word.Text);
    label->setToolTip(NoticeDisplayText(word.Hint));
    label->setToolTipDuration(FHintPause);
    label->setGeometry(QRect(mapFromGlobal(word.Place.topLeft()), word.Place.size()));
    label->installEventFilter(this);
    label->show();
    FWords.insert(word.Serial, label);
    UpdateMask();
}

void TWordWallWindow::HideWord(int serial)
{
    if (QLabel *label = FWords.value(serial)) {
        label->hide();
        UpdateMask();
    }
}

void TWordWallWindow::RecolorWord(int serial, const TWallWordColors &colors)
{
    if (QLabel *label = FWords.value(serial)) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, colors.Background);
        palette.setColor(QPalette::WindowText, colors.Text);
        label->setPalette(palette);
    }
}

void TWordWallWindow::FreeWords()
{
    qDeleteAll(FWords);
    FWords.clear();
    UpdateMask();
}

void TWordWallWindow::SetHintPause(int milliseconds)
{
    FHintPause = milliseconds;
    for (QLabel *label : std::as_const(FWords))
        label->setToolTipDuration(milliseconds);
    for (QWidget *control : std::as_const(FControls))
        control->setToolTipDuration(milliseconds);
}

void TWordWallWindow::HideMatchView()
{
    if (FMatchView)
        FMatchView->hide();
}

void TWordWallWindow::ToggleMatchView()
{
    if (!FMatchView)
        FMatchView = std::make_unique<TMatchViewWindow>(this);
    if (FMatchView->isVisible()) {
        FMatchView->hide();
        return;
    }
    const QWidget *panel = FControls.value(QString::fromLatin1(WallMatchPanel));
    const auto *percent = static_cast<QLabel *>(FControls.value(QStringLiteral("LabelWordListPercentMatch")));
    FMatchView->ShowReport(percent->text(), FLogic->MatchHtml());
    FMatchView->show();
    // Placed by its outer size, known once it shows.
    FMatchView->move(
        MatchViewPlace(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()), FMatchView->frameGeometry().size()));
    FMatchView->raise();
}

void TWordWallWindow::PlaceRow()
{
    const auto size = [this](const char *name) { return FControls.value(QString::fromLatin1(name))->size(); };
    TWallRowSizes sizes;
    sizes.Strip = size(WallControlStrip);
    sizes.Speed = size(WallSpeedPanel);
    sizes.Number = size(WallNumberPanel);
    sizes.Record = size(WallRecordPanel);
    sizes.Exit = size(WallExitPanel);
    sizes.ShowMeaning = size(WallShowMeaningPanel);
    sizes.HideLearned = size(WallHideLearnedPanel);
    sizes.Match = size(WallMatchPanel);
    const QHash<QString, QRect> places = WallRowPlaces(FLinks.Panel.geometry(), sizes, GetControlPanelPosition());
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        FControls.value(it.key())->move(mapFromGlobal(it.value().topLeft()));
    UpdateMask();
}

void TWordWallWindow::UpdateMask()
{
    ApplyChildMask(this);
}

// --- Events -------------------------------------------------------------------------------------

void TWordWallWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        FLogic->PressF5();
        return;
    case Qt::Key_Escape:
        FLogic->PressEsc();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool TWordWallWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &FLinks.Panel) {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible())
            PlaceRow();
        return false;
    }
    const QVariant serial = watched->property(SerialProperty);
    if (serial.isValid())
        return WordEvent(serial.toInt(), event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave: {
        const TPanelLooks looks = WallHoverLooks(watched->objectName(), event->type() == QEvent::Enter);
        if (!looks.IsEmpty())
            ApplyLooks(looks);
        break;
    }
    case QEvent::MouseButtonPress:
        if (ControlPress(watched, static_cast<QMouseEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TWordWallWindow::ControlPress(QObject *watched, const QMouseEvent *mouse)
{
    const QString name = watched->objectName();
    const TMouseButton button = MouseButtonOf(mouse);
    const auto shown = [this](const char *label) {
        return static_cast<QLabel *>(FControls.value(QString::fromLatin1(label)))->text();
    };
    if (name == u"LabelSpeedWinWL") {
        FLinks.Controls.AdjustSpeedLabel(TSpeedLabel::WallInterval, button, shown("LabelSpeedWinWL"));
        return true;
    }
    if (name == u"LabelSpeedNumWL") {
        FLinks.Controls.AdjustSpeedLabel(TSpeedLabel::WallDivisor, button, shown("LabelSpeedNumWL"));
        return true;
    }
    if (button != TMouseButton::Left)
        return false;
    if (name == u"LabelPlay")
        FLogic->PlayClick();
    else if (name == u"LabelStop")
        FLogic->StopClick();
    else if (name == u"ImageNoRandom" || name == u"ImageRandom")
        FLogic->RandomClick();
    else if (name == u"ImageRepeatOn" || name == u"ImageRepeatOff")
        FLogic->RepeatClick();
    else if (name == u"ImageSpeedNormalWL" || name == u"ImageSpeedFastWL")
        FLinks.Controls.ToggleSpeedMode();
    else if (name == QLatin1String(WallRecordPanel) || name == u"ImageRecord")
        FLogic->RecordClick();
    else if (name == u"LabelClose")
        FLogic->CloseClick();
    else if (name == QLatin1String(WallMatchPanel) || name == u"LabelWordListPercentMatch" || name == u"LabelPercent")
        ToggleMatchView();
    else
        return false;
    return true;
}

bool TWordWallWindow::WordEvent(int serial, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        FLogic->WordMouseEnter(serial);
        return false;
    case QEvent::Leave:
        FLogic->WordMouseLeave();
        return false;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            FLogic->WordRightPress();
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // The release of a double click's second press plays nothing more.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (!FWords.value(serial) || FWords.value(serial)->property("afterDoubleClick").toBool()) {
                if (QLabel *label = FWords.value(serial))
                    label->setProperty("afterDoubleClick", false);
                return true;
            }
            FLogic->WordClick(serial);
            return true;
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (QLabel *label = FWords.value(serial))
                label->setProperty("afterDoubleClick", true);
            FLogic->WordDblClick(serial);
            return true;
        }
        return false;
    default:
        return false;
    }
}
