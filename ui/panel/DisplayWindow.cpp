#include "ui/panel/DisplayWindow.h"

#include "base/Log.h"
#include "screens/panel/SpeedControls.h"
#include "storage/Settings.h"
#include "ui/PopupControls.h"
#include "ui/WindowLooks.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

constexpr int WindowWidth = 300;
constexpr int WindowHeight = 176;
constexpr int RowHeight = 24;
constexpr int FirstRow = 22;
const QString Background = QStringLiteral("2e2e2d");

QLabel *AddLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place, int points = 9)
{
    auto *label = new QLabel(text, parent); // owned by the window
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    label->setFont(PopupFont(points));
    SetPopupTextColor(label, QStringLiteral("ffffff"));
    return label;
}

void SetWindowColor(QWidget *window)
{
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0x2e, 0x2e, 0x2d));
    window->setPalette(palette);
}

constexpr Qt::WindowFlags PopupFlags =
    Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;

} // namespace

// --- Auto-type window -------------------------------------------------------------------------

TAutoChoiceWindow::TAutoChoiceWindow(TPanelControls &controls, QWidget *owner) : QWidget(owner, PopupFlags), FControls(controls)
{
    setObjectName(QStringLiteral("FormAuto"));
    ShowHintsWithoutFocus(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    SetWindowColor(this);
    resize(WindowWidth - 100, WindowHeight);
    AddLabel(this, QStringLiteral("LabelHeading"), QStringLiteral("Phản xạ logic tự động lần lượt:"),
             QRect(8, 4, 180, 18), 8);
    const QStringList names{QStringLiteral("ChkAutoEV"), QStringLiteral("ChkAutoVE"), QStringLiteral("ChkAutoE"),
                            QStringLiteral("ChkAutoV"), QStringLiteral("ChkAutoS")};
    const QStringList modes = AutoModes();
    for (int i = 0; i < modes.size(); ++i) {
        auto *box = new QCheckBox(AutoModeLabel(modes.at(i)), this); // owned by the window
        box->setObjectName(names.at(i));
        box->setGeometry(12, FirstRow + 6 + i * RowHeight, 170, 20);
        box->setFont(PopupFont(10));
        box->setFocusPolicy(Qt::NoFocus);
        SetPopupTextColor(box, QStringLiteral("ffffff"));
        box->installEventFilter(this);
        Boxes << box;
    }
    LabelClose = AddLabel(this, QStringLiteral("LabelClose"), QStringLiteral("X"), QRect(width() - 18, 2, 14, 16), 10);
    LabelClose->setToolTip(QStringLiteral("Đóng"));
    LabelClose->installEventFilter(this);
    LoadFlags();
}

void TAutoChoiceWindow::LoadFlags()
{
    const QList<bool> flags = TPanelControls::AutoModeFlags();
    for (int i = 0; i < Boxes.size(); ++i) {
        const QSignalBlocker blocker(Boxes.at(i));
        Boxes.at(i)->setChecked(flags.value(i));
    }
}

void TAutoChoiceWindow::ShowBeside(const QRect &display)
{
    setGeometry(display.left() + display.width(), display.top(), display.width() - 100, display.height());
    LabelClose->move(width() - 18, 2);
    LoadFlags();
    show();
    SetTopmostNoActivate(this);
    FControls.AutoWindowShown();
}

bool TAutoChoiceWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LabelClose) {
        CloseLabelEvent(LabelClose, event, [this] { hide(); });
        return false;
    }
    const int index = Boxes.indexOf(qobject_cast<QCheckBox *>(watched));
    if (index >= 0) {
        // The box shows the stored flag: its own toggle never runs.
        if (event->type() == QEvent::MouseButtonPress) {
            FControls.ToggleAutoMode(index);
            LoadFlags();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Display window ---------------------------------------------------------------------------

TDisplayWindow::TDisplayWindow(TPanelControls &controls, std::function<bool()> soundStorePresent)
    : QWidget(nullptr, PopupFlags), FControls(controls), FSoundStorePresent(std::move(soundStorePresent))
{
    setObjectName(QStringLiteral("FormDisplay"));
    ShowHintsWithoutFocus(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(WindowWidth, WindowHeight);

    const QStringList codes = DisplayChoices();
    const QStringList captionNames{QStringLiteral("LabelAuto"),    QStringLiteral("LabelEnglishVietnamese"),
                                   QStringLiteral("LabelVietnameseEnglish"), QStringLiteral("LabelEnglish"),
                                   QStringLiteral("LabelVietnamese"), QStringLiteral("LabelSoundOnly")};
    for (int i = 0; i < codes.size(); ++i) {
        const QString &code = codes.at(i);
        const int top = FirstRow + i * RowHeight;
        auto *radio = new QRadioButton(this); // owned by the window
        radio->setObjectName(code == u"A" ? QStringLiteral("Auto") : code);
        radio->setGeometry(10, top + 2, 18, 18);
        radio->setFocusPolicy(Qt::NoFocus);
        radio->installEventFilter(this);
        connect(radio, &QRadioButton::clicked, this, [this, code] { ChooseMode(code); });
        Radios.insert(code, radio);
        QLabel *caption = AddLabel(this, captionNames.at(i), DisplayCaption(code), QRect(32, top, 130, 22), 10);
        Captions.insert(code, caption);
        radio->setToolTip(DisplayRadioHint(code));
    }
    Captions.value(QStringLiteral("S"))->setToolTip(QStringLiteral("Chỉ phát âm"));

    const int evTop = FirstRow + RowHeight;
    UpDownShowMeaningAfter = AddUpDown(QPoint(170, evTop), 0, MaxDelaySeconds, QStringLiteral("ffff00"));
    UpDownShowMeaningAfter->setObjectName(QStringLiteral("UpDownShowMeaningAfter"));
    UpDownShowWordAfter = AddUpDown(QPoint(170, evTop + RowHeight), 0, MaxDelaySeconds, QStringLiteral("00ffff"));
    UpDownShowWordAfter->setObjectName(QStringLiteral("UpDownShowWordAfter"));
    UnitLabels << AddLabel(this, QStringLiteral("LabelSecondsMeaning"), QStringLiteral("giây"), QRect(226, evTop, 40, 22));
    UnitLabels << AddLabel(this, QStringLiteral("LabelSecondsWord"), QStringLiteral("giây"),
                           QRect(226, evTop + RowHeight, 40, 22));
    const int fontTop = FirstRow + 3 * RowHeight;
    UpDownFontSizeWord = AddUpDown(QPoint(170, fontTop), MinFontSize, MaxFontSize, QStringLiteral("ffffff"));
    UpDownFontSizeWord->setObjectName(QStringLiteral("UpDownFontSizeWord"));
    UpDownFontSizeMeaning = AddUpDown(QPoint(170, fontTop + RowHeight), MinFontSize, MaxFontSize, QStringLiteral("ffffff"));
    UpDownFontSizeMeaning->setObjectName(QStringLiteral("UpDownFontSizeMeaning"));
    UnitLabels << AddLabel(this, QStringLiteral("LabelPxWord"), QStringLiteral("px"), QRect(226, fontTop, 30, 22));
    UnitLabels << AddLabel(this, QStringLiteral("LabelPxMeaning"), QStringLiteral("px"),
                           QRect(226, fontTop + RowHeight, 30, 22));

    ImageConfigAuto = AddLabel(this, QStringLiteral("ImageConfigAuto"), QStringLiteral("⚙"), QRect(0, FirstRow, 20, 22), 12);
    ImageConfigAutoHover =
        AddLabel(this, QStringLiteral("ImageConfigAutoHover"), QStringLiteral("⚙"), QRect(0, FirstRow, 20, 22), 12);
    SetPopupTextColor(ImageConfigAutoHover, QStringLiteral("ffff00"));
    for (QLabel *image : {ImageConfigAuto, ImageConfigAutoHover}) {
        image->setToolTip(QStringLiteral("Tùy biến phản xạ logic tự động"));
        image->installEventFilter(this);
    }
    ImageConfigAutoHover->hide();

    LabelClose = AddLabel(this, QStringLiteral("LabelClose"), QStringLiteral("X"), QRect(WindowWidth - 18, 2, 14, 16), 10);
    LabelClose->setToolTip(QStringLiteral("Đóng"));
    LabelClose->installEventFilter(this);

    // Up-downs: the only way the window changes the values.
    connect(UpDownShowMeaningAfter, &QSpinBox::valueChanged, this, [this](int value) {
        if (!FLoading)
            FControls.StoreDelay(QStringLiteral("EV"), value);
        RefreshRadioHints();
    });
    connect(UpDownShowWordAfter, &QSpinBox::valueChanged, this, [this](int value) {
        if (!FLoading)
            FControls.StoreDelay(QStringLiteral("VE"), value);
        RefreshRadioHints();
    });
    const auto storeFonts = [this] {
        if (!FLoading)
            TPanelControls::StoreFontSizes(UpDownFontSizeWord->value(), UpDownFontSizeMeaning->value());
    };
    connect(UpDownFontSizeWord, &QSpinBox::valueChanged, this, storeFonts);
    connect(UpDownFontSizeMeaning, &QSpinBox::valueChanged, this, storeFonts);

    const QString display = ReadDisplayCode(GetDisplay());
    Radios.value(display)->setChecked(true);
    SelectCaption(display);
    LoadDisplaySettings();
    SetWindowColor(this);
}

TDisplayWindow::~TDisplayWindow() = default;

QSpinBox *TDisplayWindow::AddUpDown(const QPoint &place, int minimum, int maximum, const QString &color)
{
    auto *upDown = new QSpinBox(this); // owned by the window
    upDown->setRange(minimum, maximum);
    upDown->setGeometry(place.x(), place.y(), 52, 22);
    upDown->setFont(PopupFont(10, true));
    if (auto *edit = upDown->findChild<QLineEdit *>())
        edit->setReadOnly(true); // the arrows are the only way to change it
    upDown->setFocusPolicy(Qt::NoFocus);
    upDown->setStyleSheet(QStringLiteral("QSpinBox { color: #000000; background: #%1; }").arg(color));
    return upDown;
}

void TDisplayWindow::LoadDisplaySettings()
{
    FLoading = true;
    UpDownShowWordAfter->setValue(FControls.LoadDelay(QStringLiteral("VE")));
    UpDownShowMeaningAfter->setValue(FControls.LoadDelay(QStringLiteral("EV")));
    UpDownFontSizeWord->setValue(ReadFontSize(GetFontSize()));
    UpDownFontSizeMeaning->setValue(ReadFontSize(GetFontSizeMeaning()));
    FLoading = false;
    RefreshRadioHints();
    UpDownFontSizeWord->setToolTip(QStringLiteral("Cỡ chữ của Từ"));
    UpDownFontSizeMeaning->setToolTip(QStringLiteral("Cỡ chữ của Nghĩa & Phiên âm"));
    UpDownShowMeaningAfter->setToolTip(QStringLiteral("Thời gian Nghĩa sẽ xuất hiện sau khi hiển thị Từ"));
    UpDownShowWordAfter->setToolTip(QStringLiteral("Thời gian Từ sẽ xuất hiện sau khi hiển thị Nghĩa"));
    for (QLabel *unit : UnitLabels)
        SetPopupTextColor(unit, QStringLiteral("c0c0c0"));
}

void TDisplayWindow::RefreshRadioHints()
{
    Radios.value(QStringLiteral("EV"))->setToolTip(DelayRadioHint(QStringLiteral("EV"), UpDownShowMeaningAfter->value()));
    Radios.value(QStringLiteral("VE"))->setToolTip(DelayRadioHint(QStringLiteral("VE"), UpDownShowWordAfter->value()));
}

void TDisplayWindow::UpdateDisplayAutoCaption()
{
    if (!isVisible())
        return;
    const TAutoChoiceLooks looks = AutoChoiceLooks(IsLearningStep());
    QLabel *caption = Captions.value(QStringLiteral("A"));
    caption->setText(looks.Caption);
    caption->adjustSize();
    Radios.value(QStringLiteral("A"))->setToolTip(looks.Hint);
    const int left = caption->x() + caption->width() + 5;
    ImageConfigAuto->move(left, ImageConfigAuto->y());
    ImageConfigAutoHover->move(left, ImageConfigAutoHover->y());
    ShowDisplayAutoConfig(looks.ConfigShown);
    LoadDisplaySettings();
}

void TDisplayWindow::ShowDisplayAutoConfig(bool visible)
{
    ImageConfigAuto->setVisible(visible);
    ImageConfigAutoHover->hide();
}

void TDisplayWindow::ShowDelay(const QString &mode, int seconds)
{
    if (!isVisible())
        return;
    FLoading = true;
    (mode == u"EV" ? UpDownShowMeaningAfter : UpDownShowWordAfter)->setValue(seconds);
    FLoading = false;
}

void TDisplayWindow::SelectCaption(const QString &code)
{
    for (QLabel *caption : std::as_const(Captions)) {
        caption->setFont(PopupFont(10));
        SetPopupTextColor(caption, QStringLiteral("ffffff"));
    }
    for (QLabel *unit : std::as_const(UnitLabels)) {
        unit->setFont(PopupFont(9));
        SetPopupTextColor(unit, QStringLiteral("ffffff"));
    }
    if (QLabel *chosen = Captions.value(code)) {
        chosen->setFont(PopupFont(10, true));
        SetPopupTextColor(chosen, QStringLiteral("00ff00"));
    }
}

void TDisplayWindow::ChooseMode(const QString &code)
{
    const bool storePresent = FSoundStorePresent && FSoundStorePresent();
    try {
        if (!FControls.ChooseDisplay(code, storePresent)) {
            // Refused: the stored choice stays ticked.
            Radios.value(ReadDisplayCode(GetDisplay()))->setChecked(true);
            return;
        }
    } catch (...) {
        LogCaughtException("choosing the display mode");
    }
    SelectCaption(code);
    CloseWindows();
}

void TDisplayWindow::CloseWindows()
{
    if (FAuto && FAuto->isVisible())
        FAuto->hide();
    hide();
}

void TDisplayWindow::ToggleAutoWindow()
{
    if (!FAuto)
        FAuto = new TAutoChoiceWindow(FControls, this); // owned by this window
    if (FAuto->isVisible())
        FAuto->hide();
    else
        FAuto->ShowBeside(geometry());
}

void TDisplayWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    SetTopmostNoActivate(this);
    try {
        UpdateDisplayAutoCaption();
    } catch (...) {
        LogCaughtException("adapting the display window to the step");
    }
}

bool TDisplayWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == LabelClose) {
        CloseLabelEvent(LabelClose, event, [this] { CloseWindows(); });
        return false;
    }
    if (watched == ImageConfigAuto || watched == ImageConfigAutoHover) {
        if (type == QEvent::Enter && watched == ImageConfigAuto) {
            ImageConfigAuto->hide();
            ImageConfigAutoHover->show();
        } else if (type == QEvent::Leave && watched == ImageConfigAutoHover) {
            ImageConfigAutoHover->hide();
            ImageConfigAuto->show();
        } else if (type == QEvent::MouseButtonPress) {
            ToggleAutoWindow();
            return true;
        }
        return false;
    }
    const QString code = Radios.key(qobject_cast<QRadioButton *>(watched));
    if (!code.isEmpty() && (type == QEvent::Enter || type == QEvent::Leave)) {
        QLabel *caption = Captions.value(code);
        const bool bold = type == QEvent::Enter || code == ReadDisplayCode(GetDisplay());
        caption->setFont(PopupFont(10, bold));
    }
    return QWidget::eventFilter(watched, event);
}

void TDisplayWindow::mousePressEvent(QMouseEvent *event)
{
    FDragOffset = event->position().toPoint();
}

void TDisplayWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton)
        move(event->globalPosition().toPoint() - FDragOffset);
}
