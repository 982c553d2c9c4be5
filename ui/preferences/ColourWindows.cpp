#include "ui/preferences/ColourWindows.h"

#include "ui/PopupControls.h"
#include "ui/WindowLooks.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

namespace {

constexpr int SwatchSize = 17;
constexpr int SwatchStride = 21;
constexpr Qt::WindowFlags WindowFlags = Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint;

void PaintSwatch(QLabel *swatch, const QColor &color)
{
    swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #bdbab8;").arg(color.name()));
}

} // namespace

// --- Background palette ---------------------------------------------------------------------

TBackgroundPaletteWindow::TBackgroundPaletteWindow(TBackgroundPalette::TLinks links)
    : QWidget(nullptr, WindowFlags), FPalette(std::move(links))
{
    setObjectName(QStringLiteral("FormColor"));
    setWindowTitle(QStringLiteral("Đổi màu nền"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(29, 186);
    const QList<QString> &colors = BackgroundSwatches();
    for (int i = 0; i < colors.size(); ++i) {
        auto *swatch = new QLabel(this); // owned by the window
        swatch->setObjectName(i == 0 ? QStringLiteral("PanelColor") : QStringLiteral("Panel%1").arg(i));
        swatch->setGeometry(6, i * SwatchStride, SwatchSize, SwatchSize);
        PaintSwatch(swatch, i == 0 ? QColor(Qt::white) : QColor(QStringLiteral("#") + colors.at(i)));
        swatch->installEventFilter(this);
        FSwatches.append(swatch);
    }
    ImageColor = new QLabel(QStringLiteral("∅"), this); // owned by the window
    ImageColor->setObjectName(QStringLiteral("ImageColor"));
    ImageColor->setGeometry(6, 0, SwatchSize, SwatchSize);
    ImageColor->setAlignment(Qt::AlignCenter);
    ImageColor->setFont(PopupFont(10));
    SetPopupTextColor(ImageColor, QStringLiteral("000000"));
    ImageColor->installEventFilter(this);
    for (QLabel *transparent : {FSwatches.first(), ImageColor})
        transparent->setToolTip(QStringLiteral("Trong suốt"));
}

bool TBackgroundPaletteWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const int index = watched == ImageColor ? 0 : int(FSwatches.indexOf(qobject_cast<QLabel *>(watched)));
        if (index >= 0) {
            FPalette.Choose(index);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Theme colours --------------------------------------------------------------------------

TThemeColourWindow::TThemeColourWindow() : QWidget(nullptr, WindowFlags)
{
    setObjectName(QStringLiteral("FormColorChange"));
    setWindowTitle(QStringLiteral("Đổi màu sắc"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(269, 150);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x2e, 0x2e, 0x2d));
    setPalette(palette);

    ThemeDefault = new QRadioButton(this); // owned by the window
    ThemeDefault->setObjectName(QStringLiteral("ThemeDefault"));
    ThemeDefault->setGeometry(10, 9, 18, 18);
    LabelDefault = AddLabel(QStringLiteral("LabelDefault"), QStringLiteral("Màu mặc định"), QRect(30, 8, 110, 20), 10);
    ThemeUser = new QRadioButton(this); // owned by the window
    ThemeUser->setObjectName(QStringLiteral("ThemeUser"));
    ThemeUser->setGeometry(146, 9, 18, 18);
    LabelUser = AddLabel(QStringLiteral("LabelUser"), QStringLiteral("Tự chọn"), QRect(166, 8, 80, 20), 10);
    for (QWidget *control : {static_cast<QWidget *>(ThemeDefault), static_cast<QWidget *>(LabelDefault)})
        control->setToolTip(QStringLiteral("Màu mặc định"));
    for (QWidget *control : {static_cast<QWidget *>(ThemeUser), static_cast<QWidget *>(LabelUser)})
        control->setToolTip(QStringLiteral("Tự chọn màu theo ý bạn"));
    for (QRadioButton *option : {ThemeDefault, ThemeUser}) {
        option->setFocusPolicy(Qt::NoFocus);
        option->setAutoExclusive(false);
        option->installEventFilter(this);
    }
    LabelDefault->installEventFilter(this);
    LabelUser->installEventFilter(this);

    AddLabel(QStringLiteral("Label1"), QStringLiteral("________________________________"), QRect(10, 26, 250, 14), 8);
    AddLabel(QStringLiteral("Label6"), QStringLiteral("Màu chữ"), QRect(120, 44, 70, 18));
    AddLabel(QStringLiteral("Label7"), QStringLiteral("Màu nền"), QRect(190, 44, 70, 18));
    const QStringList rows{QStringLiteral("Phản xạ"), QStringLiteral("Yêu thích"), QStringLiteral("Đã biết")};
    const QStringList rowNames{QStringLiteral("LabelWord"), QStringLiteral("LabelLoved"), QStringLiteral("LabelLearned")};
    const QStringList swatchNames{QStringLiteral("PanelWordColorText"),    QStringLiteral("PanelWordColorBg"),
                                  QStringLiteral("PanelLovedColorText"),   QStringLiteral("PanelLovedColorBg"),
                                  QStringLiteral("PanelLearnedColorText"), QStringLiteral("PanelLearnedColorBg")};
    for (int row = 0; row < 3; ++row) {
        const int top = 66 + row * 24;
        FRowLabels.append(AddLabel(rowNames.at(row), rows.at(row), QRect(14, top, 100, 20), 10));
        for (int column = 0; column < 2; ++column) {
            auto *swatch = new QLabel(this); // owned by the window
            swatch->setObjectName(swatchNames.at(row * 2 + column));
            swatch->setGeometry(column == 0 ? 134 : 204, top + 1, 36, 18);
            swatch->setCursor(Qt::PointingHandCursor);
            swatch->installEventFilter(this);
            FSwatches.at(row * 2 + column) = swatch;
        }
    }
    AddLabel(QStringLiteral("Label2"), QStringLiteral("________________________________"), QRect(10, 134, 250, 14), 8);
    LabelClose = AddLabel(QStringLiteral("LabelClose"), QStringLiteral("X"), QRect(269 - 16, 2, 14, 16), 10);
    LabelClose->setToolTip(QStringLiteral("Đóng"));
    LabelClose->installEventFilter(this);
}

QLabel *TThemeColourWindow::AddLabel(const QString &name, const QString &text, const QRect &place, int points)
{
    auto *label = new QLabel(text, this); // owned by the window
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    label->setFont(PopupFont(points));
    SetPopupTextColor(label, QStringLiteral("ffffff"));
    return label;
}

void TThemeColourWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    SetTopmostNoActivate(this);
    Show(TThemeColours::Looks());
    SetPopupTextColor(LabelClose, QStringLiteral("ffffff"));
}

void TThemeColourWindow::Show(const TThemeLooks &looks)
{
    FColors = looks.Colors;
    for (int i = 0; i < ThemeSlotCount; ++i)
        PaintSwatch(FSwatches.at(i), FColors.at(i));
    ShowLabels(looks);
}

void TThemeColourWindow::ShowLabels(const TThemeLooks &looks)
{
    ThemeUser->setChecked(looks.UserTheme);
    ThemeDefault->setChecked(!looks.UserTheme);
    for (QLabel *label : std::as_const(FRowLabels))
        SetPopupTextColor(label, looks.RowLabelColor);
    SetPopupTextColor(LabelUser, looks.RowLabelColor);
    SetPopupTextColor(LabelDefault, looks.DefaultLabelColor);
}

bool TThemeColourWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == LabelClose) {
        CloseLabelEvent(LabelClose, event, [this] { hide(); });
        return false;
    }
    if (type == QEvent::MouseButtonPress) {
        if (watched == ThemeDefault || watched == LabelDefault || watched == ThemeUser || watched == LabelUser) {
            const bool user = watched == ThemeUser || watched == LabelUser;
            Show(TThemeColours::ChooseTheme(user));
            return true;
        }
        const auto found = std::find(FSwatches.cbegin(), FSwatches.cend(), watched);
        if (found != FSwatches.cend()) {
            const int index = int(found - FSwatches.cbegin());
            FColors.at(index) = TThemeColours::PickColor(TThemeSlot(index), FColors.at(index));
            PaintSwatch(*found, FColors.at(index));
            return true;
        }
    }
    if ((type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
        && (watched == ThemeDefault || watched == ThemeUser))
        return true;
    return QWidget::eventFilter(watched, event);
}

