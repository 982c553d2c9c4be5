#include "ui/wordeditor/WordEditorWindow.h"

#include "platform/Desktop.h"
#include "ui/LoopHoldWhileShown.h"
#include "ui/WindowLooks.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kWidth = 444;
constexpr int kHeight = 238;
constexpr int kLabelLeft = 10;
constexpr int kEditLeft = 104;
constexpr int kEditWidth = kWidth - kEditLeft - 10;
constexpr int kRowHeight = 24;

QColor Hex(const char *rrggbb)
{
    return QColor(QLatin1Char('#') + QLatin1String(rrggbb));
}

} // namespace

TWordEditorWindow::TWordEditorWindow(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                                     TLoopHolds &holds, TWordEditorTable &table)
    : TControlsOnFirstUse(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormWord"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(kWidth, kHeight);
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    SmoothFont(font);
    setFont(font);
    // The controls are built on first use (EnsureControls); until then the
    // state the logic shows is kept for them.
    const QRect area = GetWorkArea();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    new TLoopHoldWhileShown(*this, holds, TLoopHold::WordEditor); // owned by the window
    FLogic = std::make_unique<TWordEditor>(state, ports, loop, *this, table);
    ShowState(FLogic->State());
}

TWordEditorWindow::~TWordEditorWindow() = default;

void TWordEditorWindow::BuildControls()
{
    Build();
    ShowState(FShownState);
}

QLineEdit *TWordEditorWindow::AddLineEdit(const QString &name, const QString &label, int top)
{
    auto *caption = new QLabel(label, this); // owned by the window
    caption->setGeometry(kLabelLeft, top, kEditLeft - kLabelLeft - 4, kRowHeight);
    auto *edit = new QLineEdit(this); // owned by the window
    edit->setObjectName(name);
    edit->setGeometry(kEditLeft, top, kEditWidth, kRowHeight);
    return edit;
}

void TWordEditorWindow::Build()
{
    using namespace WordEditorTexts;
    EditWord = AddLineEdit(QStringLiteral("EditWord"), WordLabel(), 10);
    EditWord->setToolTip(WordHint());
    EditPos = AddLineEdit(QStringLiteral("EditPos"), PosLabel(), 38);
    EditPhonetic = AddLineEdit(QStringLiteral("EditPhonetic"), PhoneticLabel(), 66);

    auto *meaning = new QLabel(MeaningLabel(), this); // owned by the window
    meaning->setGeometry(kLabelLeft, 94, kEditLeft - kLabelLeft - 4, kRowHeight);
    EditMeaning = new QPlainTextEdit(this); // owned by the window
    EditMeaning->setObjectName(QStringLiteral("EditMeaning"));
    EditMeaning->setGeometry(kEditLeft, 94, kEditWidth, 52);
    EditMeaning->setTabChangesFocus(true);
    EditExample = AddLineEdit(QStringLiteral("EditExample"), ExampleLabel(), 152);

    CheckBoxSoundSearch = new QCheckBox(SoundSearchCaption(), this); // owned by the window
    CheckBoxSoundSearch->setObjectName(QStringLiteral("CheckBoxSoundSearch"));
    CheckBoxSoundSearch->setGeometry(kEditLeft, 180, 250, 22);
    CheckBoxSoundSearch->setToolTip(SoundSearchHint());

    PanelQuestion = new QLabel(QuestionCaption(), this); // owned by the window
    PanelQuestion->setObjectName(QStringLiteral("PanelQuestion"));
    PanelQuestion->setToolTip(QuestionHint());
    PanelQuestion->setAlignment(Qt::AlignCenter);
    PanelQuestion->setGeometry(kWidth - 10 - 26, 180, 26, 22);
    PanelQuestion->setCursor(Qt::PointingHandCursor);
    SetBackground(PanelQuestion, QuestionColor);
    SetTextColor(PanelQuestion, "ffffff");
    PanelQuestion->installEventFilter(this);

    LabelSelectSound = new QLabel(SelectSoundCaption(), this); // owned by the window
    LabelSelectSound->setObjectName(QStringLiteral("LabelSelectSound"));
    LabelSelectSound->setToolTip(SelectSoundHint());
    LabelSelectSound->setCursor(Qt::PointingHandCursor);
    LabelSelectSound->adjustSize();
    LabelSelectSound->move(kLabelLeft, 210);
    SetTextColor(LabelSelectSound, SelectSoundColor);
    LabelSelectSound->installEventFilter(this);

    LabelSoundFile = new QLabel(this); // owned by the window
    LabelSoundFile->setObjectName(QStringLiteral("LabelSoundFile"));
    LabelSoundFile->setToolTip(SoundFileHint());
    LabelSoundFile->setCursor(Qt::PointingHandCursor);
    const int fileLeft = LabelSelectSound->width() + 10 + kLabelLeft;
    LabelSoundFile->setGeometry(fileLeft, 206, 286 - fileLeft - 6, kRowHeight);
    LabelSoundFile->hide();
    LabelSoundFile->installEventFilter(this);

    BtnView = new QPushButton(ViewButton(), this); // owned by the window
    BtnView->setObjectName(QStringLiteral("BtnView"));
    BtnView->setGeometry(286, 206, 70, 26);
    BtnSave = new QPushButton(this); // owned by the window
    BtnSave->setObjectName(QStringLiteral("btnSave"));
    BtnSave->setGeometry(362, 206, 72, 26);

    const auto edited = [this](TWordEditorField field, const QString &text) {
        if (!FShowingState)
            FLogic->SetText(field, text);
    };
    connect(EditWord, &QLineEdit::textChanged, this,
            [edited](const QString &text) { edited(TWordEditorField::Word, text); });
    connect(EditPos, &QLineEdit::textChanged, this,
            [edited](const QString &text) { edited(TWordEditorField::Pos, text); });
    connect(EditPhonetic, &QLineEdit::textChanged, this,
            [edited](const QString &text) { edited(TWordEditorField::Phonetic, text); });
    connect(EditMeaning, &QPlainTextEdit::textChanged, this,
            [this, edited] { edited(TWordEditorField::Meaning, EditMeaning->toPlainText()); });
    connect(EditExample, &QLineEdit::textChanged, this,
            [edited](const QString &text) { edited(TWordEditorField::Example, text); });
    connect(EditWord, &QLineEdit::returnPressed, this, [this] { FLogic->SaveClick(); });
    connect(CheckBoxSoundSearch, &QCheckBox::clicked, this, [this](bool checked) { FLogic->SoundSearchClick(checked); });
    connect(BtnView, &QPushButton::clicked, this, [this] { FLogic->ViewClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { FLogic->SaveClick(); });
}

void TWordEditorWindow::SetLineText(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void TWordEditorWindow::SetTextColor(QWidget *widget, const char *rrggbb)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, Hex(rrggbb));
    widget->setPalette(palette);
}

void TWordEditorWindow::SetBackground(QWidget *widget, const char *rrggbb)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Hex(rrggbb));
    widget->setPalette(palette);
}

void TWordEditorWindow::ShowState(const TWordEditorViewState &state)
{
    setWindowTitle(state.Caption);
    if (!ControlsBuilt()) {
        FShownState = state;
        return;
    }
    FShowingState = true;
    BtnSave->setText(state.SaveCaption);
    BtnSave->setToolTip(state.SaveHint);
    BtnView->setToolTip(state.ViewHint);
    SetLineText(EditWord, state.Texts.Word);
    SetLineText(EditPos, state.Texts.Pos);
    SetLineText(EditPhonetic, state.Texts.Phonetic);
    if (EditMeaning->toPlainText() != state.Texts.Meaning)
        EditMeaning->setPlainText(state.Texts.Meaning);
    SetLineText(EditExample, state.Texts.Example);
    BtnView->setEnabled(state.ButtonsEnabled);
    BtnSave->setEnabled(state.ButtonsEnabled);
    CheckBoxSoundSearch->setVisible(state.SoundSearchShown);
    CheckBoxSoundSearch->setChecked(state.SoundSearchChecked);
    LabelSoundFile->setText(LabelSoundFile->fontMetrics().elidedText(state.SoundFileCaption, Qt::ElideMiddle,
                                                                     LabelSoundFile->width()));
    LabelSoundFile->setVisible(state.SoundFileShown);
    FShowingState = false;
}

QWidget *TWordEditorWindow::FieldWidget(TWordEditorField field) const
{
    switch (field) {
    case TWordEditorField::Word: return EditWord;
    case TWordEditorField::Pos: return EditPos;
    case TWordEditorField::Phonetic: return EditPhonetic;
    case TWordEditorField::Meaning: return EditMeaning;
    case TWordEditorField::Example: return EditExample;
    case TWordEditorField::None: break;
    }
    return nullptr;
}

void TWordEditorWindow::FocusField(TWordEditorField field)
{
    // Before the window shows, the box becomes the one that takes the focus.
    EnsureControls();
    if (QWidget *widget = FieldWidget(field))
        widget->setFocus(Qt::OtherFocusReason);
}

void TWordEditorWindow::ShowEditor()
{
    // Above the window it was opened from, which may stay on top itself (the
    // word table does with a background colour or the preferences up).
    ShowAboveOpener(this, OpeningWindow(this));
}

void TWordEditorWindow::BringToFront()
{
    SetTopmostNoActivate(this);
}

void TWordEditorWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        FLogic->FormClose();
}

void TWordEditorWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TWordEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == PanelQuestion) {
        if (type == QEvent::Enter || type == QEvent::Leave)
            SetBackground(PanelQuestion, type == QEvent::Enter ? QuestionHoverColor : QuestionColor);
        else if (type == QEvent::MouseButtonRelease
                 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            FLogic->QuestionClick();
    } else if (watched == LabelSelectSound) {
        if (type == QEvent::Enter || type == QEvent::Leave)
            SetTextColor(LabelSelectSound, type == QEvent::Enter ? SelectSoundHoverColor : SelectSoundColor);
        else if (type == QEvent::MouseButtonRelease
                 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            FLogic->SelectSoundClick();
    } else if (watched == LabelSoundFile) {
        if (type == QEvent::MouseButtonPress) {
            const auto button = static_cast<QMouseEvent *>(event)->button();
            if (button == Qt::RightButton)
                FLogic->SoundFileRightClick();
            else if (button == Qt::LeftButton)
                FLogic->SoundFileClick();
        }
    }
    return QWidget::eventFilter(watched, event);
}
