#include "ui/exercises/StepWindow.h"

#include "storage/Settings.h"
#include "ui/ChildMask.h"
#include "ui/WindowLooks.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kPanel = 44;  // height
constexpr int kWidth = 60;  // width
constexpr int kGap = 4;
const QString kDark = QStringLiteral("283133");
const QString kHover = QStringLiteral("109de7");
const QString kHear = QStringLiteral("f46f17");
const QString kSee = QStringLiteral("f7b11b");

} // namespace

TStepWindow::TStepWindow(TMainWindowState &state, TLearningLoop &loop, TExerciseControl &exercises,
                         TStepChooserHost host)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus),
      FMenuTimer(CreateTimer())
{
    setObjectName(QStringLiteral("FormStep"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    ShowHintsWithoutFocus(this);
    MakeTransparent(this);
    PanelLearn = AddPanel(QStringLiteral("PanelLearn"), QStringLiteral("Học"), kDark, 0);
    PanelReview = AddPanel(QStringLiteral("PanelReview"), QStringLiteral("Ôn"), kDark, 1);
    PanelPractise = AddPanel(QStringLiteral("PanelPractise"), QStringLiteral(" Luyện"), kDark, 2);
    PanelTest = AddPanel(QStringLiteral("PanelTest"), QStringLiteral("Kiểm"), kDark, 3);
    PanelHear = AddPanel(QStringLiteral("PanelHear"), QStringLiteral(" Nghe"), kHear, 2);
    PanelSee = AddPanel(QStringLiteral("PanelSee"), QStringLiteral(" Nhìn"), kSee, 2);
    PanelStart = AddPanel(QStringLiteral("PanelStart"), QString(), kDark, 4);
    PanelStart->setToolTip(QStringLiteral("Bắt đầu"));
    PanelStart->setText(QStringLiteral("▶"));
    LabelStart = new QLabel(PanelStart); // owned by the start panel
    LabelStart->setObjectName(QStringLiteral("LabelStart"));
    LabelStart->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    QFont small(QStringLiteral("DejaVu Sans"), 8);
    LabelStart->setFont(small);
    LabelStart->hide();
    // Hear and See stand above Practise; the row of steps at the bottom.
    for (QLabel *panel : {PanelLearn, PanelReview, PanelPractise, PanelTest, PanelStart})
        panel->move(panel->x(), 2 * (kPanel + kGap));
    PanelHear->move(PanelPractise->x(), kPanel + kGap);
    PanelSee->move(PanelPractise->x(), 0);
    resize(5 * (kWidth + kGap), 3 * (kPanel + kGap));
    FMenuTimer->SetInterval(300);
    // Hides Hear and See once; a leave of Practise, Hear or See starts it again
    // (an entry stops it), so it does not tick on while nothing is to hide.
    FMenuTimer->OnTimer = [this] {
        FMenuTimer->SetEnabled(false);
        PanelHear->hide();
        PanelSee->hide();
        Relayout();
    };
    FMenuTimer->SetEnabled(true);
    FChooser = std::make_unique<TStepChooser>(state, loop, exercises, *this, std::move(host));
    if (FChooser->Created())
        PanelStart->move(PanelTest->x() + kWidth + kGap, PanelTest->y()); // right of Test
    else
        PanelStart->move(1, PanelTest->y());
    Relayout();
}

TStepWindow::~TStepWindow() = default;

QLabel *TStepWindow::AddPanel(const QString &name, const QString &caption, const QString &color, int left)
{
    auto *panel = new QLabel(caption, this); // owned by the window
    panel->setObjectName(name);
    QFont font(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
    SmoothFont(font);
    panel->setFont(font);
    panel->setAlignment(Qt::AlignCenter);
    PaintPanel(panel, color);
    panel->setGeometry(left * (kWidth + kGap), 0, kWidth, kPanel);
    panel->installEventFilter(this);
    return panel;
}

void TStepWindow::ResetPanelColors()
{
    for (QLabel *panel : {PanelLearn, PanelReview, PanelPractise, PanelTest})
        PaintPanel(panel, kDark);
    if (ReadSetting(QStringLiteral("LearnPlay"), QStringLiteral("-1")) == u"0")
        PaintPanel(PanelLearn, QStringLiteral("ff0000"));
    if (ReadSetting(QStringLiteral("ReviewPlay"), QStringLiteral("-1")) == u"0")
        PaintPanel(PanelReview, QStringLiteral("ff0000"));
}

void TStepWindow::Relayout()
{
    ApplyChildMask(this);
}

void TStepWindow::ShowStartCount(int value, bool visible)
{
    LabelStart->setText(QString::number(value));
    LabelStart->adjustSize();
    LabelStart->move((PanelStart->width() - LabelStart->width()) / 2, PanelStart->height() - LabelStart->height() - 2);
    LabelStart->setVisible(visible);
    const QString hint = QStringLiteral("Bắt đầu Vorla sau: %1 giây").arg(value);
    PanelStart->setToolTip(hint);
    LabelStart->setToolTip(hint);
}

bool TStepWindow::IsStartCountVisible() const
{
    return !LabelStart->isHidden();
}

void TStepWindow::HideStartPanel()
{
    PanelStart->hide();
    Relayout();
}

bool TStepWindow::IsStartPanelVisible() const
{
    return !PanelStart->isHidden();
}

void TStepWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ResetPanelColors();
    PanelHear->hide();
    PanelSee->hide();
    FChooser->Shown();
    Relayout();
}

void TStepWindow::hideEvent(QHideEvent *event)
{
    ClearPaused();
    ClearIsFullInfo();
    QWidget::hideEvent(event);
}

bool TStepWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *panel = qobject_cast<QLabel *>(watched);
    if (!panel)
        return false;
    const bool sub = panel == PanelHear || panel == PanelSee;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        if (panel == PanelStart)
            FChooser->Start();
        else if (panel == PanelLearn)
            FChooser->Choose(TStepChoice::Learn);
        else if (panel == PanelReview)
            FChooser->Choose(TStepChoice::Review);
        else if (panel == PanelPractise)
            FChooser->Choose(TStepChoice::Practise);
        else if (panel == PanelTest)
            FChooser->Choose(TStepChoice::Test);
        else if (panel == PanelHear)
            FChooser->Choose(TStepChoice::Hear);
        else if (panel == PanelSee)
            FChooser->Choose(TStepChoice::See);
        return true;
    }
    case QEvent::Enter:
        PaintPanel(panel, panel == PanelStart ? QStringLiteral("f95d1b") : kHover);
        if (panel != PanelStart)
            FChooser->HoldCountDown(true);
        if (panel == PanelPractise || sub) {
            FMenuTimer->SetEnabled(false);
            PanelHear->show();
            PanelSee->show();
            Relayout();
        }
        return false;
    case QEvent::Leave:
        if (panel == PanelStart) {
            PaintPanel(panel, kDark);
            return false;
        }
        if (panel == PanelHear || panel == PanelSee)
            PaintPanel(panel, panel == PanelHear ? kHear : kSee);
        else
            ResetPanelColors();
        if (panel == PanelPractise || sub)
            FMenuTimer->SetEnabled(true);
        if (panel == PanelPractise)
            FChooser->PractiseLeft();
        else
            FChooser->HoldCountDown(false);
        return false;
    default:
        return false;
    }
}

void TStepWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FDragFrom = event->globalPosition().toPoint() - pos();
}

void TStepWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - FDragFrom);
}
