#include "ui/help/HelpBubbleWindow.h"

#include "base/Colors.h"
#include "ui/WindowLooks.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

namespace {

constexpr int Margin = 8;
constexpr int TextWidth = 390;
constexpr int PartGap = 8;
constexpr char PanelColor[] = "e6e7e8";
constexpr char HintColor[] = "ec9fff";
constexpr char KeyColor[] = "00c853";
// The lines of topics 1 and 2 that leave room for a key panel before their ':'.
const QString KeyLineStart = QStringLiteral("    :");

QFont BubbleFont(int points, bool bold = false)
{
    QFont font(QStringLiteral("DejaVu Sans"), points);
    font.setBold(bold);
    SmoothFont(font);
    return font;
}

void Fill(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::black);
    widget->setPalette(palette);
}

// A topic text: plain text laid out at a fixed width, its lines kept as
// written; the pictures and boxes of a topic stand on its lines.
class TTopicText final : public QWidget
{
public:
    TTopicText(QWidget *parent, const QString &text, int width) : QWidget(parent)
    {
        setObjectName(QStringLiteral("LabelTopic"));
        FDocument.setDefaultFont(BubbleFont(9));
        FDocument.setDocumentMargin(0);
        FDocument.setPlainText(text);
        FDocument.setTextWidth(width);
        resize(width, qCeil(FDocument.size().height()));
    }

    int LineCount() const { return FDocument.blockCount(); }
    QString Line(int index) const { return FDocument.findBlockByNumber(index).text(); }
    // The first row of a written line, in this widget.
    QRect LineRect(int index) const
    {
        const QTextBlock block = FDocument.findBlockByNumber(index);
        const QRectF box = FDocument.documentLayout()->blockBoundingRect(block);
        const QTextLine first = block.layout()->lineAt(0);
        return QRectF(box.left(), box.top(), first.isValid() ? first.naturalTextWidth() : 0.0,
                      first.isValid() ? first.height() : box.height())
            .toAlignedRect();
    }
    // The room before the ':' of a key line.
    int KeyGapWidth(int index) const
    {
        const QTextLine first = FDocument.findBlockByNumber(index).layout()->lineAt(0);
        return first.isValid() ? qFloor(first.cursorToX(first.textStart() + KeyLineStart.size() - 1)) : 0;
    }
    QRect BlockRect(int index) const
    {
        return FDocument.documentLayout()->blockBoundingRect(FDocument.findBlockByNumber(index)).toAlignedRect();
    }
    // The first run of empty lines (one or more), as one rectangle across the
    // whole width; empty when the text has none.
    QRect FirstEmptyRun() const
    {
        QRect run;
        for (int i = 0; i < LineCount(); ++i) {
            if (Line(i).trimmed().isEmpty()) {
                const QRect line = BlockRect(i);
                run = run.isNull() ? QRect(0, line.top(), width(), line.height()) : run.united(line);
            } else if (!run.isNull()) {
                break;
            }
        }
        return run;
    }
    // Where text is drawn: one rectangle per row of each non-empty line.
    QList<QRect> InkRects() const
    {
        QList<QRect> rects;
        for (QTextBlock block = FDocument.begin(); block.isValid(); block = block.next()) {
            if (block.text().trimmed().isEmpty())
                continue;
            const QPointF origin = FDocument.documentLayout()->blockBoundingRect(block).topLeft();
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                // The leading gap of a key line is room left for its key panel.
                const int skip = i == 0 && block.text().startsWith(KeyLineStart) ? KeyLineStart.size() - 1 : 0;
                const qreal from = line.cursorToX(line.textStart() + skip);
                rects.append(QRectF(origin.x() + from, origin.y() + line.y(), line.naturalTextWidth() - from,
                                    line.height())
                                 .toAlignedRect());
            }
        }
        return rects;
    }
    bool Fits() const { return FDocument.size().height() <= height() + 0.5; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        FDocument.drawContents(&painter);
    }

private:
    QTextDocument FDocument;
};

QLabel *MakeHint(QWidget *panel, const THelpTopic &topic, int width)
{
    auto *hint = new QLabel(HelpShownText(topic.HintText), panel);
    hint->setObjectName(topic.HintPanel);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setFont(BubbleFont(8));
    hint->setMargin(3);
    hint->setToolTip(HelpShownText(topic.HintTooltip));
    Fill(hint, HexToColor(QString::fromLatin1(HintColor)));
    hint->setFixedWidth(width);
    hint->setFixedHeight(hint->heightForWidth(width));
    return hint;
}

// A small green square on a key line, with its glyph.
QLabel *MakeKeyPanel(QWidget *panel, const QString &name, const QString &glyph)
{
    auto *key = new QLabel(glyph, panel);
    key->setObjectName(name);
    key->setAlignment(Qt::AlignCenter);
    key->setFont(BubbleFont(7, true));
    Fill(key, HexToColor(QString::fromLatin1(KeyColor)));
    QPalette palette = key->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    key->setPalette(palette);
    return key;
}

// A picture of topic 17 or a delay box of topic 16.
QLabel *MakePart(QWidget *panel, const THelpTopicPart &part, const QString &caption, bool box)
{
    auto *label = new QLabel(caption, panel);
    label->setObjectName(part.Name);
    label->setToolTip(part.Hint);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(BubbleFont(8, !box));
    if (box) {
        label->setStyleSheet(QStringLiteral("background:#ffffff; color:#000000; border:1px solid #7a7a7a;"));
        label->resize(30, 18);
    } else if (part.Name == u"ImageBackColor") {
        label->setStyleSheet(QStringLiteral("background:qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #368aca, "
                                            "stop:1 #f463c4); color:#ffffff; border-radius:3px;"));
        label->resize(qMax(70, label->sizeHint().width() + 10), 20);
    } else {
        label->setStyleSheet(QStringLiteral("background:#ffffff; color:#ff5a15; border:1px solid #368aca; "
                                            "border-radius:3px;"));
        label->resize(qMax(70, label->sizeHint().width() + 10), 20);
    }
    return label;
}

} // namespace

THelpBubbleWindow::THelpBubbleWindow(TMainWindowState &state, TNotices &notices, std::function<int()> mainPanelHeight)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus),
      FLogic(state, notices, *this, std::move(mainPanelHeight))
{
    setObjectName(QStringLiteral("FormHelp"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    ShowHintsWithoutFocus(this);
}

THelpBubbleWindow::~THelpBubbleWindow() = default;

void THelpBubbleWindow::LayOutTopic(const THelpTopic &topic, const QStringList &delays)
{
    if (FPanel) {
        FPanel->hide();
        FPanel->deleteLater(); // a handler of one of its controls may still run
    }
    FPanel = new QWidget(this);
    FPanel->setObjectName(topic.Panel);
    Fill(FPanel, HexToColor(QString::fromLatin1(PanelColor)));

    auto *text = new TTopicText(FPanel, HelpShownText(topic.Text), TextWidth);
    text->move(Margin, Margin);
    text->setCursor(Qt::PointingHandCursor);
    text->installEventFilter(this);
    FText = text;
    int bottom = Margin + text->height();
    int right = Margin + TextWidth + Margin;

    FHint = nullptr;
    if (!topic.HintPanel.isEmpty()) {
        // In the text's first gap of empty lines when it has room there, else below the text.
        FHint = MakeHint(FPanel, topic, TextWidth - 16);
        const QRect gap = text->FirstEmptyRun();
        if (!gap.isNull() && FHint->height() <= gap.height()) {
            FHint->move(Margin + 8, Margin + gap.top() + (gap.height() - FHint->height()) / 2);
        } else {
            FHint->move(Margin + 8, bottom + 4);
            bottom = FHint->geometry().bottom() + 1;
        }
        if (topic.Topic == 2) {
            // The gap in "Chọn      để ..." holds the loved-only picture.
            auto *heart = new QLabel(QStringLiteral("♥"), FHint);
            heart->setObjectName(QStringLiteral("ImageLovedOnly"));
            heart->setFont(BubbleFont(9, true));
            heart->setStyleSheet(QStringLiteral("color:#f463c4;"));
            heart->adjustSize();
            const int gapLeft = FHint->margin() + FHint->fontMetrics().horizontalAdvance(QStringLiteral("Chọn "));
            const int gapWidth = FHint->fontMetrics().horizontalAdvance(QStringLiteral("     "));
            heart->move(gapLeft + (gapWidth - heart->width()) / 2, FHint->margin());
        }
    }

    if (topic.KeyPanels) {
        int keys = 0;
        for (int i = 0; i < text->LineCount() && keys < 2; ++i) {
            if (!text->Line(i).startsWith(KeyLineStart))
                continue;
            QLabel *key = keys == 0 ? MakeKeyPanel(FPanel, QStringLiteral("PanelControl"), QStringLiteral("▶"))
                                    : MakeKeyPanel(FPanel, QStringLiteral("PanelControlLearn"), QStringLiteral("≡"));
            const QRect line = text->LineRect(i);
            key->resize(qMax(6, text->KeyGapWidth(i) - 3), qMin(line.height() - 2, 13));
            key->move(Margin + 1, Margin + line.top() + (line.height() - key->height()) / 2);
            ++keys;
        }
    }

    // The pictures and boxes in one column right of the longest of their lines, one row each.
    int column = 0;
    for (const THelpTopicPart &part : topic.Parts)
        column = qMax(column, text->LineRect(part.Line).right() + 1);
    for (int i = 0; i < topic.Parts.size(); ++i) {
        const THelpTopicPart &part = topic.Parts.at(i);
        const QString caption = topic.DelayBoxes ? delays.value(i) : part.Caption;
        QLabel *label = MakePart(FPanel, part, caption, topic.DelayBoxes);
        const QRect line = text->LineRect(part.Line);
        label->resize(label->width(), line.height() - 1);
        label->move(Margin + column + PartGap, Margin + line.top());
        right = qMax(right, label->geometry().right() + 1 + Margin);
    }

    BuildToolPanel(FPanel);
    QWidget *tool = FTurnOff->parentWidget();
    const int height = bottom + 6 + tool->height() + 2;
    FPanel->setGeometry(0, 0, right, height);
    // The tool panel 6 pixels from the panel's right edge and 2 from its bottom.
    tool->move(right - tool->width() - 6, height - tool->height() - 2);
    FPanel->show();
    resize(FPanel->size());
}

void THelpBubbleWindow::BuildToolPanel(QWidget *panel)
{
    auto *tool = new QWidget(panel);
    tool->setObjectName(QStringLiteral("PanelTool"));
    auto *row = new QHBoxLayout(tool);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    FTurnOff = new QLabel(QStringLiteral("Tắt"), tool);
    FTurnOff->setObjectName(QStringLiteral("LabelTurnOffHelp"));
    FTurnOff->setToolTip(QStringLiteral("Tắt tất cả hướng dẫn"));
    FTurnOff->setFont(BubbleFont(8));
    FTurnOff->setCursor(Qt::PointingHandCursor);
    FTurnOff->installEventFilter(this);
    FQuestion = new QPushButton(QStringLiteral("?"), tool);
    FQuestion->setObjectName(QStringLiteral("btnQuestion"));
    FQuestion->setToolTip(QStringLiteral("Xem hướng dẫn chi tiết hơn"));
    FOk = new QPushButton(QStringLiteral("OK"), tool);
    FOk->setObjectName(QStringLiteral("btnOK"));
    FOk->setToolTip(QStringLiteral("OK - Tắt hướng dẫn này"));
    for (QPushButton *button : {FQuestion, FOk}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(BubbleFont(8, true));
        button->setFixedSize(button == FOk ? 36 : 24, 20);
    }
    row->addWidget(FTurnOff);
    row->addSpacing(4);
    row->addWidget(FQuestion);
    row->addWidget(FOk);
    tool->adjustSize();
    connect(FQuestion, &QPushButton::clicked, this, [this] { FLogic.QuestionClicked(); });
    connect(FOk, &QPushButton::clicked, this, [this] { FLogic.OkClicked(); });
}

void THelpBubbleWindow::ShowBubbleAt(QPoint topLeft)
{
    move(topLeft);
    show();
    raise();
}

bool THelpBubbleWindow::TextFits() const
{
    const auto *text = static_cast<const TTopicText *>(FText);
    if (!FPanel || !text || !text->Fits())
        return false;
    const QRect panel = FPanel->rect();
    QList<QRect> ink;
    for (const QRect &line : text->InkRects())
        ink.append(line.translated(text->pos()));
    // Every control inside the panel and clear of the text's ink; every label's text has room.
    for (const QWidget *child : FPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == text || child->isHidden())
            continue;
        const QRect place = child->geometry();
        if (!panel.contains(place))
            return false;
        for (const QRect &line : std::as_const(ink))
            if (line.intersects(place))
                return false;
        if (const auto *label = qobject_cast<const QLabel *>(child)) {
            if (label->wordWrap() && label->heightForWidth(label->width()) > label->height())
                return false;
            if (!label->wordWrap() && label->sizeHint().width() > label->width() + 1)
                return false;
        }
    }
    return panel.contains(text->geometry());
}

void THelpBubbleWindow::enterEvent(QEnterEvent *event)
{
    FLogic.MouseEntered();
    QWidget::enterEvent(event);
}

void THelpBubbleWindow::leaveEvent(QEvent *event)
{
    FLogic.MouseLeft();
    QWidget::leaveEvent(event);
}

bool THelpBubbleWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FText && event->type() == QEvent::MouseButtonPress) {
        FLogic.TextClicked();
        return true;
    }
    if (watched == FTurnOff) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            FTurnOff->setFont(BubbleFont(8, event->type() == QEvent::Enter));
            break;
        case QEvent::MouseButtonPress:
            FLogic.TurnOffClicked();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
