#include "ui/exercises/CompletionWindow.h"

#include "storage/Settings.h"
#include "ui/ChildMask.h"
#include "ui/WindowLooks.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {

const QString kChoiceColor = QStringLiteral("368aca");
const QString kHoverColor = QStringLiteral("109de7");

const char *const kChoiceNames[] = {"PanelReLearn", "PanelLearnMore", "PanelRePractise",
                                    "PanelReHear",  "PanelReSee",     "PanelReTest"};
const char *const kChoiceCaptions[] = {" Học lại", " Học nữa", " Luyện lại ghép từ đúng",
                                       " Luyện lại phản xạ Nghe", " Luyện lại phản xạ Nhìn", " Kiểm tra lại"};

} // namespace

TCompletionWindow::TCompletionWindow(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                                     TExerciseControl &exercises, TExerciseExtras &extras, TExercisePanel &panel)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus),
      FPanel(panel)
{
    setObjectName(QStringLiteral("FormLearnDone"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    ShowHintsWithoutFocus(this);
    QFont font(QStringLiteral("DejaVu Sans"), 12);
    SmoothFont(font);
    PanelMessage = new QLabel(this); // owned by the window
    PanelMessage->setObjectName(QStringLiteral("PanelMessage"));
    PanelMessage->setFont(font);
    PanelMessage->setTextFormat(Qt::PlainText);
    PaintPanel(PanelMessage, QStringLiteral("ca6615"));
    PanelMessage->installEventFilter(this);
    for (size_t i = 0; i < Choices.size(); ++i) {
        auto *choice = new QLabel(QString::fromUtf8(kChoiceCaptions[i]), this); // owned by the window
        choice->setObjectName(QString::fromLatin1(kChoiceNames[i]));
        choice->setFont(font);
        choice->setToolTip(choice->text().trimmed());
        PaintPanel(choice, kChoiceColor);
        choice->adjustSize();
        choice->resize(choice->width() + 10, 30);
        choice->installEventFilter(this);
        choice->hide();
        Choices[i] = choice;
    }
    Choices[0]->setToolTip(QStringLiteral("Học lại từ bạn chưa nhớ (L)"));
    ShowOnlyChildren(this);
    FCompletion = std::make_unique<TStepCompletion>(state, ports, loop, exercises, extras, *this);
}

TCompletionWindow::~TCompletionWindow() = default;

void TCompletionWindow::ShowWindow()
{
    setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    show();
}

void TCompletionWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Choices[1]->setToolTip(QStringLiteral("Học thêm ") + GetWordPerDay() + QStringLiteral(" từ mới của ngày hôm sau (M)"));
    FPanel.HideSoundOnlyBanner();
    FCompletion->Shown();
    Arrange();
}

void TCompletionWindow::hideEvent(QHideEvent *event)
{
    FPanel.HideSoundOnlyBanner();
    FCompletion->Hidden();
    QWidget::hideEvent(event);
}

void TCompletionWindow::SetMessage(const QString &text)
{
    PanelMessage->setText(u' ' + text);
    PanelMessage->adjustSize();
    PanelMessage->resize(PanelMessage->width() + 10, 30);
    Arrange();
}

void TCompletionWindow::HideChoices()
{
    for (QLabel *choice : Choices)
        choice->hide();
    ApplyChildMask(this);
}

void TCompletionWindow::ShowChoice(TCompletionChoice choice)
{
    Choices[size_t(choice)]->show();
    Arrange();
}

void TCompletionWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Arrange();
}

void TCompletionWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TCompletionWindow::Arrange()
{
    if (!Choices.back())
        return; // still being built
    const QRect panel = FPanel.ContainerRect();
    const QRect container = panel.isValid() ? panel.translated(-geometry().topLeft())
                                            : QRect(0, height() - 60, width(), 40);
    // At the left edge, its bottom on the container's; beside the container
    // when the panel itself stands at the left edge.
    QRect message(QPoint(5, container.bottom() + 1 - PanelMessage->height()), PanelMessage->size());
    if (message.intersects(container))
        message.moveLeft(container.right() + 1 + 5);
    PanelMessage->move(message.topLeft());
    const int bottom = FPanel.IsMainWindowVisible() ? container.top() - 25 : container.bottom() + 1 - 35;
    const int left = container.left();
    Choices[0]->move(left, bottom - Choices[0]->height());
    Choices[1]->move(Choices[0]->x() + Choices[0]->width() + 15, Choices[0]->y());
    for (size_t i = 2; i < Choices.size(); ++i)
        Choices[i]->move(Choices[0]->pos());
    ApplyChildMask(this);
}

bool TCompletionWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label)
        return false;
    const auto index = std::find(Choices.begin(), Choices.end(), label) - Choices.begin();
    const TCompletionChoice choice = index < 6 ? TCompletionChoice(index) : TCompletionChoice::ReLearn;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton)
            FCompletion->Choose(choice); // may close the window: deleted later only
        else if (button == Qt::RightButton)
            FPanel.PopupTrayMenu();
        return true;
    }
    case QEvent::Enter:
        PaintPanel(label, kHoverColor);
        FCompletion->Hover(true, choice);
        return false;
    case QEvent::Leave:
        PaintPanel(label, kChoiceColor);
        FCompletion->Hover(false, choice);
        return false;
    default:
        return false;
    }
}

void TCompletionWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    close();
}
