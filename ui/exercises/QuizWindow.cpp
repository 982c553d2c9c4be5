#include "ui/exercises/QuizWindow.h"

#include "ui/ChildMask.h"
#include "ui/WindowLooks.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace {

constexpr int kTypeWidth = 480;
constexpr int kRowHeight = 36;
const QString kOptionColor = QStringLiteral("368aca");
const QString kOptionHover = QStringLiteral("00ba26");
const QString kButtonHover = QStringLiteral("109de7");

QLabel *MakeLabel(QWidget *parent, const QString &name, int points, const QString &color)
{
    auto *label = new QLabel(parent); // owned by the window
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("DejaVu Sans"), points);
    SmoothFont(font);
    label->setFont(font);
    PaintPanel(label, color);
    return label;
}

} // namespace

TResultWindow::TResultWindow(QWidget *owner, const QString &entry, int number, bool right)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FormResult"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    const QString color = right ? QStringLiteral("23defd") : QStringLiteral("ea2e2d");
    PaintPanel(this, color);
    LabelWord = MakeLabel(this, QStringLiteral("LabelWord"), 12, color);
    LabelWord->setText(entry);
    LabelWord->adjustSize();
    LabelNum = MakeLabel(this, QStringLiteral("LabelNum"), 12, color);
    LabelNum->setText(QString::number(number));
    LabelNum->adjustSize();
    LabelWord->move(2, 1);
    LabelNum->move(LabelWord->x() + LabelWord->width() + 3, 1);
    resize(LabelWord->width() + LabelNum->width() + 5 + 3, LabelWord->height() + 2);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.left() + 5, screen.top() + (number - 1) * (height() + 3));
}

TQuizWindow::TQuizWindow(TMainWindowState &state, TMainWindowPorts &ports, TQuizHost &host,
                                     TQuizMode mode, qint32 total)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FormPractiseType"));
    ShowHintsWithoutFocus(this);
    // The automatic test of the learning step never takes the focus (it is
    // answered by a click or times out); a quiz the user started does, so that
    // the keys 1 to 4 and the typed words reach it, also when it was started
    // from the step windows, which never take the focus themselves.
    setAttribute(Qt::WA_ShowWithoutActivating, mode == qmTest && state.Session.QuizInLearning);
    LabelWord = MakeLabel(this, QStringLiteral("LabelWord"), 18, QStringLiteral("e0a015"));
    LabelWord->setMouseTracking(true);
    LabelWord->installEventFilter(this);
    PanelElapse = MakeLabel(this, QStringLiteral("PanelElapse"), 10, QStringLiteral("2e2e2d"));
    PanelElapse->setToolTip(QStringLiteral("Thời gian"));
    PanelElapse->setAlignment(Qt::AlignCenter);
    PanelType = new QWidget(this); // owned by the window
    PanelType->setObjectName(QStringLiteral("PanelType"));
    PaintPanel(PanelType, QStringLiteral("e0a015"));
    InputType = new QLineEdit(PanelType); // owned by its panel
    InputType->setObjectName(QStringLiteral("InputType"));
    QFont typing(QStringLiteral("DejaVu Sans"), 14);
    InputType->setFont(typing);
    // The typing box has the question's colour.
    InputType->setStyleSheet(QStringLiteral("background-color: #e0a015; color: #ffffff; border: none;"));
    QPalette typingPalette = InputType->palette();
    typingPalette.setColor(QPalette::PlaceholderText, QColor(0xff, 0xf1, 0xd0));
    InputType->setPalette(typingPalette);
    InputType->installEventFilter(this);
    PanelCount = MakeLabel(PanelType, QStringLiteral("PanelCount"), 12, QStringLiteral("2e2e2d"));
    PanelCount->setToolTip(QStringLiteral("Số lần cần luyện gõ"));
    PanelCount->setAlignment(Qt::AlignCenter);
    PanelTestOptions = new QWidget(this); // owned by the window
    PanelTestOptions->setObjectName(QStringLiteral("PanelTestOptions"));
    for (int i = 0; i < 4; ++i) {
        QLabel *option = MakeLabel(PanelTestOptions, QStringLiteral("LabelResult%1").arg(i + 1), 14, kOptionColor);
        option->installEventFilter(this);
        option->setAttribute(Qt::WA_Hover);
        LabelResult[size_t(i)] = option;
    }
    PanelLearned = MakeLabel(this, QStringLiteral("PanelLearned"), 11, kOptionColor);
    PanelLearned->setText(QStringLiteral(" Biết rồi"));
    PanelLearned->setToolTip(QStringLiteral("Bạn đã biết từ này?"));
    PanelSkip = MakeLabel(this, QStringLiteral("PanelSkip"), 11, kOptionColor);
    PanelSkip->setText(QStringLiteral(" Bỏ qua "));
    PanelSkip->setToolTip(QStringLiteral("Tạm thời bỏ qua từ này?"));
    for (QLabel *button : {PanelLearned, PanelSkip}) {
        button->installEventFilter(this);
        button->setAttribute(Qt::WA_Hover);
        button->adjustSize();
        button->resize(button->width() + 8, 28);
    }
    PanelType->hide();
    PanelTestOptions->hide();
    ShowOnlyChildren(this);
    FQuiz = std::make_unique<TPractiseQuiz>(state, ports, host, *this, mode, total);
    FQuiz->OnTick = [this] { ShowClock(); };
}

TQuizWindow::~TQuizWindow()
{
    CloseResultWindows();
}

void TQuizWindow::Start()
{
    setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    show();
    if (!testAttribute(Qt::WA_ShowWithoutActivating)) {
        raise();
        activateWindow();
    }
    FQuiz->Start();
}

void TQuizWindow::CloseResultWindows()
{
    for (const QPointer<TResultWindow> &result : std::as_const(FResults))
        if (result) {
            result->close();
            result->deleteLater();
        }
    FResults.clear();
}

void TQuizWindow::ShowClock()
{
    PanelElapse->setText(QString::number(FQuiz->Tenths() / 10.0, 'f', 1));
}

void TQuizWindow::Arrange()
{
    const int left = (width() - kTypeWidth) / 2;
    const int top = height() / 2 - 80;
    LabelWord->adjustSize();
    LabelWord->setGeometry(left, top, std::max(LabelWord->width() + 12, kTypeWidth - 56), 40);
    PanelElapse->setGeometry(left + kTypeWidth - 52, top, 52, 40);
    PanelType->setGeometry(left, top + 44, kTypeWidth, kRowHeight);
    PanelCount->setGeometry(kTypeWidth - 50 - 6, 3, 50, kRowHeight - 6);
    InputType->setGeometry(4, 3, kTypeWidth - (PanelCount->isHidden() ? 8 : 66), kRowHeight - 6);
    int widest = kTypeWidth;
    for (QLabel *option : LabelResult) {
        option->adjustSize();
        widest = std::max(widest, option->width() + 12);
    }
    for (size_t i = 0; i < LabelResult.size(); ++i)
        LabelResult[i]->setGeometry(0, int(i) * (kRowHeight + 4), widest, kRowHeight);
    PanelTestOptions->setGeometry(left, top + 44, widest, 4 * (kRowHeight + 4));
    PanelLearned->move(left, top + 44 + kRowHeight + 6);
    PanelSkip->move(PanelLearned->x() + PanelLearned->width() + 8, PanelLearned->y());
    ApplyChildMask(this);
}

void TQuizWindow::ShowQuestion(TQuizMode mode, const QString &prompt, const QString &promptHint,
                                     const TTestQuestion *test)
{
    LabelWord->setText(prompt);
    LabelWord->setToolTip(promptHint);
    LabelWord->show();
    PanelElapse->show();
    ShowClock();
    const bool typing = mode != qmTest;
    PanelType->setVisible(typing);
    PanelCount->setVisible(mode == qmHearing);
    PanelLearned->setVisible(typing);
    PanelSkip->setVisible(typing);
    PaintPanel(PanelLearned, kOptionColor);
    PaintPanel(PanelSkip, kOptionColor);
    InputType->setPlaceholderText(mode == qmHearing ? QStringLiteral("Nhập từ bạn nghe") : QStringLiteral("Nhập từ gốc"));
    PanelTestOptions->setVisible(test != nullptr);
    if (test) {
        for (size_t i = 0; i < LabelResult.size(); ++i) {
            const TQuizOption &option = test->Options[i];
            if (!option.Filled)
                continue; // keeps what it showed before
            FShown.Options[i] = option;
            LabelResult[i]->setText(QString::number(i + 1) + QStringLiteral(". ") + option.Meaning + u' ');
            LabelResult[i]->setToolTip(option.Meaning);
            PaintPanel(LabelResult[i], kOptionColor);
        }
    }
    Arrange();
    if (typing) {
        InputType->clear();
        InputType->setFocus();
    }
}

void TQuizWindow::ShowNothing()
{
    LabelWord->hide();
    PanelElapse->hide();
    PanelType->hide();
    PanelTestOptions->hide();
    PanelLearned->hide();
    PanelSkip->hide();
    ApplyChildMask(this); // the window stays open and shows nothing
}

void TQuizWindow::ShowEntriesLeft(int entries)
{
    PanelCount->setText(QString::number(entries));
}

void TQuizWindow::AddEntryPopup(const QString &entry, int number, bool right)
{
    auto *result = new TResultWindow(this, entry, number, right); // owned by the quiz window
    FResults.append(result);
    AnimateFormBlend(result, AW_BLEND);
}

void TQuizWindow::ClearInput()
{
    InputType->clear();
    InputType->setFocus();
}

bool TQuizWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == InputType && event->type() == QEvent::KeyPress) {
        // The key of this event ends the entry; other keys held down do not count.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            FQuiz->SubmitEntry(InputType->text());
            return true; // swallowed (the window may be closing)
        }
        return false;
    }
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label)
        return false;
    const auto index = std::find(LabelResult.begin(), LabelResult.end(), label) - LabelResult.begin();
    const bool isOption = index < 4;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            if (label == LabelWord)
                FQuiz->ReplayWord();
            else if (isOption)
                FQuiz->ReplayWord(FShown.Options[size_t(index)].Id);
            return true;
        }
        if (isOption)
            FQuiz->AnswerOption(int(index));
        else if (label == PanelLearned)
            FQuiz->Learned();
        else if (label == PanelSkip)
            FQuiz->Skip();
        return true;
    }
    case QEvent::Enter:
        if (label == LabelWord)
            FQuiz->ReplayWord();
        else
            PaintPanel(label, isOption ? kOptionHover : kButtonHover);
        return false;
    case QEvent::Leave:
        if (label != LabelWord)
            PaintPanel(label, kOptionColor);
        return false;
    default:
        return false;
    }
}

void TQuizWindow::closeEvent(QCloseEvent *event)
{
    FQuiz->Close();
    CloseResultWindows();
    QWidget::closeEvent(event);
}
