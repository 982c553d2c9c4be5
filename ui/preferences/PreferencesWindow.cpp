#include "ui/preferences/PreferencesWindow.h"

#include "platform/Shell.h"
#include "storage/Folders.h"
#include "ui/PopupControls.h"
#include "ui/WindowLooks.h"
#include "ui/preferences/ColourWindows.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

constexpr int WindowWidth = 269;
constexpr int WindowHeight = 338;

constexpr Qt::WindowFlags WindowFlags = Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint;

} // namespace

TPreferencesWindow::TPreferencesWindow(TPreferences::TLinks links, TColourLinks colours)
    : QWidget(nullptr, WindowFlags), FColours(std::move(colours))
{
    setObjectName(QStringLiteral("FormPref"));
    setWindowTitle(QStringLiteral("Cấu hình"));
    resize(WindowWidth, WindowHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x2e, 0x2e, 0x2d));
    setPalette(palette);

    // Words per day.
    AddLabel(QStringLiteral("LabelWordPerDay"), QStringLiteral("Số từ 1 ngày"), QRect(10, 10, 90, 20), 10)
        ->setToolTip(QStringLiteral("Số từ bạn muốn học 1 ngày"));
    EditWordPerDay = new QLineEdit(this); // owned by the window
    EditWordPerDay->setObjectName(QStringLiteral("EditWordPerDay"));
    EditWordPerDay->setGeometry(108, 8, 44, 22);
    EditWordPerDay->setFont(PopupFont(10, true));
    EditWordPerDay->setToolTip(QStringLiteral("Số từ bạn muốn học 1 ngày"));
    UpDownWordPerDay = AddUpDown(QStringLiteral("UpDownWordPerDay"), QRect(152, 8, 18, 22), 3, 400);
    AddLabel(QStringLiteral("LabelWordUnit"), QStringLiteral("từ"), QRect(176, 10, 30, 20), 10);

    constexpr int BoxWidth = 240;
    AddBox(TPreferenceBox::RandomTerms, QStringLiteral("CheckBoxRandomTerms"), QStringLiteral("Chọn từ ngẫu nhiên"),
           QPoint(10, 38), BoxWidth)
        ->setToolTip(QStringLiteral("Chọn từ để học mỗi ngày một cách ngẫu nhiên hoặc theo thứ tự"));
    AddBox(TPreferenceBox::RandomTest, QStringLiteral("CheckBoxRandomTest"), QStringLiteral("Đố khi học"),
           QPoint(10, 60), BoxWidth)
        ->setToolTip(QStringLiteral("Trong lúc học, Vorla sẽ tạm dừng và đố để giúp bạn tăng phản xạ"));
    AddBox(TPreferenceBox::AutoStart, QStringLiteral("CheckBoxAutoStart"), PreferenceTexts::AutoStartCaption(),
           QPoint(10, 82), BoxWidth)
        ->setToolTip(PreferenceTexts::AutoStartHint());
    AddBox(TPreferenceBox::AlwaysShow, QStringLiteral("CheckBoxAlwaysShow"),
           QStringLiteral("Luôn hiển thị bảng điều khiển"), QPoint(10, 104), BoxWidth)
        ->setToolTip(QStringLiteral("Luôn hiển thị bảng điều khiển khi chạy"));
    AddBox(TPreferenceBox::StartAutoRun, QStringLiteral("CheckBoxStartAutoRun"), QStringLiteral("Tự động học sau "),
           QPoint(10, 126), 138);
    EditStartAutoRunNum = new QLineEdit(this); // owned by the window
    EditStartAutoRunNum->setObjectName(QStringLiteral("EditStartAutoRunNum"));
    EditStartAutoRunNum->setGeometry(150, 125, 38, 22);
    EditStartAutoRunNum->setFont(PopupFont(10, true));
    UpDownStartAutoRunNum = AddUpDown(QStringLiteral("UpDownStartAutoRunNum"), QRect(188, 125, 18, 22), 0, 99);
    AddLabel(QStringLiteral("LabelSeconds"), QStringLiteral("giây"), QRect(212, 127, 40, 20), 10);
    AddBox(TPreferenceBox::RunReview, QStringLiteral("CheckBoxRunReview"), QStringLiteral("Ôn khi chạy"),
           QPoint(10, 148), BoxWidth)
        ->setToolTip(QStringLiteral("Khi chạy Vorla sẽ ở chế độ Ôn để bạn vừa làm vừa học"));

    AddLabel(QStringLiteral("LabelConsolidate"), QStringLiteral("Củng cố tự động:"), QRect(10, 174, 200, 18));
    AddBox(TPreferenceBox::ConsolidateMiddleWeek, QStringLiteral("CheckBoxConsolidateMiddleWeek"),
           QStringLiteral("Giữa tuần"), QPoint(10, 192), 80)
        ->setToolTip(QStringLiteral("Tự động củng cố giữa tuần vào thứ Tư"));
    AddBox(TPreferenceBox::ConsolidateEndWeek, QStringLiteral("CheckBoxConsolidateEndWeek"), QStringLiteral("Cuối tuần"),
           QPoint(92, 192), 82)
        ->setToolTip(QStringLiteral("Tự động củng cố cuối tuần vào thứ Sáu"));
    AddBox(TPreferenceBox::ConsolidateEndMonth, QStringLiteral("CheckBoxConsolidateEndMonth"),
           QStringLiteral("Cuối tháng"), QPoint(176, 192), 91)
        ->setToolTip(QStringLiteral("Tự động củng cố cuối tháng vào ngày 28"));
    for (const TPreferenceBox box : {TPreferenceBox::ConsolidateMiddleWeek, TPreferenceBox::ConsolidateEndWeek,
                                     TPreferenceBox::ConsolidateEndMonth})
        FBoxes.key(box)->setFont(PopupFont(9)); // three in a row

    // Accents and their sound packs.
    AddLabel(QStringLiteral("LabelAccent"), QStringLiteral("Phát âm:"), QRect(10, 218, 100, 18));
    US = AddOption(QStringLiteral("US"), QPoint(10, 238));
    US->setToolTip(QStringLiteral("Nghe phát âm Giọng Mỹ"));
    LabelUS = AddLabel(QStringLiteral("LabelUS"), QStringLiteral("Giọng Mỹ"), QRect(30, 238, 70, 20), 10);
    btnDownloadSoundUS = AddLabel(QStringLiteral("btnDownloadSoundUS"), QStringLiteral("Tải"), QRect(100, 238, 32, 20), 9);
    UK = AddOption(QStringLiteral("UK"), QPoint(138, 238));
    UK->setToolTip(QStringLiteral("Nghe phát âm Giọng Anh"));
    LabelUK = AddLabel(QStringLiteral("LabelUK"), QStringLiteral("Giọng Anh"), QRect(158, 238, 74, 20), 10);
    btnDownloadSoundUK = AddLabel(QStringLiteral("btnDownloadSoundUK"), QStringLiteral("Tải"), QRect(230, 238, 32, 20), 9);
    for (QLabel *button : {btnDownloadSoundUS, btnDownloadSoundUK}) {
        button->setAlignment(Qt::AlignCenter);
        button->setStyleSheet(QStringLiteral("color: #ffffff; background: #2f67bf;"));
        button->setCursor(Qt::PointingHandCursor);
    }
    ProgressBar1 = new QProgressBar(this); // owned by the window
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(10, 264, 170, 12);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar { background: #474746; border: 1px solid #5f5f5e; }"
                                               "QProgressBar::chunk { background: #00ba26; }"));
    ProgressBar1->setToolTip(QStringLiteral("Đang tải file âm thanh. Vui lòng đợi..."));
    LabelPercentDownload = AddLabel(QStringLiteral("LabelPercentDownload"), QStringLiteral("0MB"), QRect(186, 260, 80, 18));
    LabelPercentDownload->setToolTip(QStringLiteral("Đang tải file âm thanh. Vui lòng đợi..."));

    // The panel's place.
    AddLabel(QStringLiteral("LabelPanelPlace"), QStringLiteral("Vị trí bảng điều khiển:"), QRect(10, 284, 200, 18));
    L = AddOption(QStringLiteral("L"), QPoint(10, 304));
    AddLabel(QStringLiteral("LabelL"), QStringLiteral("Góc trái"), QRect(30, 304, 80, 20), 10);
    M = AddOption(QStringLiteral("M"), QPoint(110, 304));
    AddLabel(QStringLiteral("LabelM"), QStringLiteral("Ở giữa"), QRect(130, 304, 70, 20), 10);

    // Colours and the data folder, at the right.
    PanelColor = AddLabel(QStringLiteral("PanelColor"), QString(), QRect(244, 36, 17, 17));
    ImageColor = AddLabel(QStringLiteral("ImageColor"), QStringLiteral("∅"), QRect(244, 36, 17, 17), 10);
    ImageColor->setAlignment(Qt::AlignCenter);
    SetPopupTextColor(ImageColor, QStringLiteral("000000"));
    for (QLabel *swatch : {PanelColor, ImageColor})
        swatch->setToolTip(QStringLiteral("Đổi màu nền"));
    ImageChangeColor = AddLabel(QStringLiteral("ImageChangeColor"), QStringLiteral("◑"), QRect(242, 60, 22, 22), 14);
    ImageChangeColor->setToolTip(QStringLiteral("Đổi màu sắc"));
    ImageCloudDataDir = AddLabel(QStringLiteral("ImageCloudDataDir"), QStringLiteral("☁"), QRect(236, 300, 28, 28), 18);
    ImageCloudDataDir_Hover =
        AddLabel(QStringLiteral("ImageCloudDataDir_Hover"), QStringLiteral("☁"), QRect(236, 300, 28, 28), 18);
    SetPopupTextColor(ImageCloudDataDir_Hover, QStringLiteral("ffff00"));
    ImageCloudDataDir_Hover->hide();
    LabelClose = AddLabel(QStringLiteral("LabelClose"), QStringLiteral("X"), QRect(WindowWidth - 16, 2, 14, 16), 10);
    LabelClose->setToolTip(QStringLiteral("Đóng"));

    for (QWidget *control : {static_cast<QWidget *>(PanelColor), static_cast<QWidget *>(ImageColor),
                             static_cast<QWidget *>(ImageChangeColor), static_cast<QWidget *>(ImageCloudDataDir),
                             static_cast<QWidget *>(ImageCloudDataDir_Hover), static_cast<QWidget *>(LabelClose),
                             static_cast<QWidget *>(btnDownloadSoundUS), static_cast<QWidget *>(btnDownloadSoundUK)})
        control->installEventFilter(this);

    connect(EditWordPerDay, &QLineEdit::textEdited, this, [this](const QString &text) {
        FLogic->WordPerDayEdited(text);
        const QSignalBlocker quiet(UpDownWordPerDay);
        UpDownWordPerDay->setValue(text.toInt());
    });
    connect(UpDownWordPerDay, &QSpinBox::valueChanged, this, [this](int value) {
        if (FLoading)
            return;
        EditWordPerDay->setText(QString::number(value));
        FLogic->WordPerDayEdited(EditWordPerDay->text());
    });
    connect(EditStartAutoRunNum, &QLineEdit::textEdited, this,
            [this](const QString &text) { FLogic->StartCountdownEdited(text); });
    connect(UpDownStartAutoRunNum, &QSpinBox::valueChanged, this, [this](int value) {
        if (FLoading)
            return;
        EditStartAutoRunNum->setText(QString::number(value));
        FLogic->StartCountdownEdited(EditStartAutoRunNum->text());
    });

    FLogic = std::make_unique<TPreferences>(std::move(links), *this);
    FLogic->Load();
}

TPreferencesWindow::~TPreferencesWindow() = default;

QLabel *TPreferencesWindow::AddLabel(const QString &name, const QString &text, const QRect &place, int points)
{
    auto *label = new QLabel(text, this); // owned by the window
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    label->setFont(PopupFont(points));
    SetPopupTextColor(label, QStringLiteral("ffffff"));
    return label;
}

QCheckBox *TPreferencesWindow::AddBox(TPreferenceBox box, const QString &name, const QString &text,
                                      const QPoint &place, int width)
{
    auto *check = new QCheckBox(text, this); // owned by the window
    check->setObjectName(name);
    check->setGeometry(place.x(), place.y(), width, 20);
    check->setFont(PopupFont(10));
    check->setFocusPolicy(Qt::NoFocus);
    check->setStyleSheet(QStringLiteral("QCheckBox { color: #ffffff; background: transparent; }"
                                        "QCheckBox::indicator { width: 11px; height: 11px; border: 1px solid #bdbab8;"
                                        " background: #3c3c3b; }"
                                        "QCheckBox::indicator:checked { background: #00ba26; border: 1px solid #ffffff; }"));
    check->installEventFilter(this);
    FBoxes.insert(check, box);
    return check;
}

QRadioButton *TPreferencesWindow::AddOption(const QString &name, const QPoint &place)
{
    auto *option = new QRadioButton(this); // owned by the window
    option->setObjectName(name);
    option->setGeometry(place.x(), place.y() + 1, 18, 18);
    option->setFocusPolicy(Qt::NoFocus);
    option->setAutoExclusive(false); // the logic ticks the options
    option->installEventFilter(this);
    return option;
}

QSpinBox *TPreferencesWindow::AddUpDown(const QString &name, const QRect &place, int minimum, int maximum)
{
    auto *upDown = new QSpinBox(this); // owned by the window
    upDown->setObjectName(name);
    upDown->setRange(minimum, maximum);
    upDown->setGeometry(place);
    upDown->setFocusPolicy(Qt::NoFocus);
    // Only the arrows show: the edit beside it holds the text.
    QPalette palette = upDown->palette();
    palette.setColor(QPalette::Button, QColor(0x5f, 0x5f, 0x5e));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x5f, 0x5f, 0x5e));
    palette.setColor(QPalette::Text, QColor(0x5f, 0x5f, 0x5e));
    upDown->setPalette(palette);
    if (auto *edit = upDown->findChild<QLineEdit *>()) {
        edit->setReadOnly(true);
        edit->hide();
    }
    return upDown;
}

// --- TPreferencesView -----------------------------------------------------------------------

void TPreferencesWindow::ShowBox(TPreferenceBox box, bool checked)
{
    if (QCheckBox *check = FBoxes.key(box)) {
        const QSignalBlocker quiet(check);
        check->setChecked(checked);
    }
}

void TPreferencesWindow::ShowWordPerDay(const QString &text)
{
    FLoading = true;
    EditWordPerDay->setText(text);
    UpDownWordPerDay->setValue(text.toInt()); // the edit's text stays as it is
    FLoading = false;
}

void TPreferencesWindow::ShowStartCountdown(const QString &text)
{
    FLoading = true;
    EditStartAutoRunNum->setText(text);
    UpDownStartAutoRunNum->setValue(text.toInt());
    FLoading = false;
}

void TPreferencesWindow::SetStartAutoRunHint(const QString &hint)
{
    FBoxes.key(TPreferenceBox::StartAutoRun)->setToolTip(hint);
}

void TPreferencesWindow::ShowPanelPlace(bool left)
{
    L->setChecked(left);
    M->setChecked(!left);
}

void TPreferencesWindow::SetDataFolderHint(const QString &hint)
{
    ImageCloudDataDir->setToolTip(hint);
    ImageCloudDataDir_Hover->setToolTip(hint);
}

void TPreferencesWindow::ShowAccentOptions(const TAccentOptions &options)
{
    const auto show = [](QRadioButton *option, QLabel *label, QLabel *button, const TAccentOption &look) {
        option->setEnabled(look.Enabled);
        option->setChecked(look.Ticked);
        SetPopupTextColor(label, look.LabelColor);
        button->setVisible(look.DownloadVisible);
    };
    show(US, LabelUS, btnDownloadSoundUS, options.Us);
    show(UK, LabelUK, btnDownloadSoundUK, options.Uk);
}

void TPreferencesWindow::ShowDownloadProgress(bool barVisible, bool labelVisible)
{
    ProgressBar1->setVisible(barVisible);
    LabelPercentDownload->setVisible(labelVisible);
}

void TPreferencesWindow::SetDownloadProgress(int percent, const QString &label)
{
    ProgressBar1->setValue(percent);
    LabelPercentDownload->setText(label);
}

void TPreferencesWindow::SetStayOnTop(bool onTop)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown)
        show(); // changing the flags hides a window
}

void TPreferencesWindow::ShowColorSwatch(const QColor &color, bool transparentSign)
{
    PanelColor->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #bdbab8;").arg(color.name()));
    ImageColor->setVisible(transparentSign);
}

// --- Events ---------------------------------------------------------------------------------

void TPreferencesWindow::CloseWindows()
{
    if (FPalette && FPalette->isVisible())
        FPalette->hide();
    if (FTheme && FTheme->isVisible())
        FTheme->hide();
    hide();
    SetStayOnTop(false);
}

void TPreferencesWindow::TogglePalette()
{
    if (!FPalette) {
        FPalette = std::make_unique<TBackgroundPaletteWindow>(TBackgroundPalette::TLinks{
            FColours.Notices, [this] { FLogic->LoadColorSwatch(); }, FColours.ApplyFormColor, FColours.IsWordWallOpen,
            FColours.RaiseWordWall});
    }
    if (FPalette->isVisible()) {
        FPalette->hide();
        return;
    }
    FPalette->move(x() + width() + 5, y());
    FPalette->show();
}

void TPreferencesWindow::ToggleTheme()
{
    if (!FTheme)
        FTheme = std::make_unique<TThemeColourWindow>();
    if (FTheme->isVisible()) {
        FTheme->hide();
        return;
    }
    FTheme->setGeometry(x(), y() - FTheme->height() - 1, width(), FTheme->height());
    FTheme->show();
}

void TPreferencesWindow::ShowHoverImage(bool hover)
{
    ImageCloudDataDir_Hover->setVisible(hover);
    ImageCloudDataDir->setVisible(!hover);
}

bool TPreferencesWindow::Pressed(QObject *watched)
{
    if (auto *check = qobject_cast<QCheckBox *>(watched); check && FBoxes.contains(check)) {
        FLogic->BoxPressed(FBoxes.value(check));
        return true;
    }
    if (watched == US || watched == UK) {
        FLogic->AccentPressed(watched == US ? QStringLiteral("us") : QStringLiteral("uk"));
        return true;
    }
    if (watched == btnDownloadSoundUS || watched == btnDownloadSoundUK) {
        FLogic->DownloadPressed(watched == btnDownloadSoundUS ? QStringLiteral("us") : QStringLiteral("uk"));
        return true;
    }
    if (watched == L || watched == M) {
        FLogic->PanelPlacePressed(watched == L ? QStringLiteral("L") : QStringLiteral("M"));
        return true;
    }
    return false;
}

bool TPreferencesWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == LabelClose) {
        CloseLabelEvent(LabelClose, event, [this] { CloseWindows(); });
        return false;
    }
    if (watched == ImageCloudDataDir || watched == ImageCloudDataDir_Hover) {
        if (type == QEvent::Enter && watched == ImageCloudDataDir) {
            ShowHoverImage(true);
        } else if (type == QEvent::Leave && watched == ImageCloudDataDir_Hover) {
            ShowHoverImage(false);
        } else if (type == QEvent::MouseButtonPress
                   && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            if (watched == ImageCloudDataDir_Hover)
                OpenFile(DataFolder());
            return true;
        } else if (type == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            FLogic->DataFolderClicked();
            return true;
        }
        return false;
    }
    if (watched == ImageChangeColor && type == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            OpenFile(AppDataFolder());
        else
            ToggleTheme();
        return true;
    }
    if ((watched == PanelColor || watched == ImageColor) && type == QEvent::MouseButtonPress) {
        TogglePalette();
        return true;
    }
    if (type == QEvent::MouseButtonPress && Pressed(watched))
        return true;
    // The boxes and options change only through the logic.
    if ((type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
        && (FBoxes.contains(qobject_cast<QCheckBox *>(watched)) || watched == US || watched == UK || watched == L
            || watched == M))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TPreferencesWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    SetStayOnTop(false);
}

void TPreferencesWindow::mousePressEvent(QMouseEvent *event)
{
    FDragOffset = event->position().toPoint();
}

void TPreferencesWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton)
        move(event->globalPosition().toPoint() - FDragOffset);
}
