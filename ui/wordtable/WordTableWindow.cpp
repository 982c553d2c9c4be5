#include "ui/wordtable/WordTableWindow.h"

#include "ui/LoopHoldWhileShown.h"
#include "ui/WindowLooks.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int RowHeight = 20;

// The id column: a raised cell, and a black triangle on the focused row.
class TIdColumnDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QRect cell = option.rect;
        qDrawShadePanel(painter, cell.adjusted(0, 0, -1, -1), option.palette, false, 1,
                        &option.palette.brush(QPalette::Button));
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        if (view && view->currentIndex().row() == index.row()) {
            const QPoint origin = cell.topLeft();
            const QPolygon triangle{origin + QPoint(4, 5), origin + QPoint(8, 9), origin + QPoint(4, 13)};
            painter->setPen(Qt::black);
            painter->setBrush(Qt::black);
            painter->drawPolygon(triangle);
        }
        painter->setPen(option.palette.color(QPalette::ButtonText));
        painter->drawText(cell.adjusted(10, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

// The grid: no type-ahead (a letter never moves the selection, and no key
// reads the rows to find one), and the press of a row key leaves the
// selection as it is, so that its release acts on the rows the user chose.
class TWordGrid final : public QTableView
{
public:
    using QTableView::QTableView;

    void keyboardSearch(const QString &) override {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (TWordTable::IsRowKey(event->key()) && !event->modifiers().testFlag(Qt::ControlModifier)) {
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

TWordTableWindow::TWordTableWindow(TWordTable &table, TLoopHolds &holds, QWidget *parent)
    : TControlsOnFirstUse(parent, Qt::Tool), FTable(table)
{
    setObjectName(QStringLiteral("FormList"));
    setWindowTitle(QStringLiteral("Danh sách từ"));
    resize(782, 360);
    // The controls are built on first use (EnsureControls): the window is made
    // at start but opened only with a word list.
    new TLoopHoldWhileShown(*this, holds, TLoopHold::WordTable); // owned by the window
    FTable.SetView(this);
}

TWordTableWindow::~TWordTableWindow()
{
    FTable.SetView(nullptr);
}

void TWordTableWindow::BuildControls()
{
    auto *top = new QWidget(this); // owned by the window
    top->setObjectName(QStringLiteral("PanelTop"));
    FSearch = new QLineEdit(top);
    FSearch->setObjectName(QStringLiteral("EditFullSearch"));
    FSearch->setToolTip(QStringLiteral("Tìm trong từ, loại, phiên âm, nghĩa"));
    FSearch->setMinimumWidth(200);
    FLearnedFilter = new QComboBox(top);
    FLearnedFilter->setObjectName(QStringLiteral("cmbLearned"));
    FTip = new QLabel(WordTableTexts::Tip(), top);
    FTip->setObjectName(QStringLiteral("LabelTip"));
    FTip->setWordWrap(true);
    QFont tipFont = FTip->font();
    tipFont.setPointSizeF(tipFont.pointSizeF() * 0.85);
    FTip->setFont(tipFont);
    FAddWord = new QPushButton(QStringLiteral("Thêm từ..."), top);
    FAddWord->setObjectName(QStringLiteral("btnAddWord"));
    FLearnMore = new QPushButton(QStringLiteral("Học nữa"), top);
    FLearnMore->setObjectName(QStringLiteral("btnLearnMore"));
    FLearn = new QPushButton(QStringLiteral("Học"), top);
    FLearn->setObjectName(QStringLiteral("btnLearn"));
    FReadAll = new QPushButton(QStringLiteral("Đọc Tất"), top);
    FReadAll->setObjectName(QStringLiteral("btnSave"));
    FReadAll->setToolTip(QStringLiteral("Đọc tất cả những từ này"));
    auto *topRow = new QHBoxLayout(top); // owned by top
    topRow->setContentsMargins(6, 4, 6, 4);
    topRow->addWidget(FSearch);
    topRow->addWidget(FLearnedFilter);
    topRow->addWidget(FTip, 1);
    topRow->addWidget(FAddWord);
    topRow->addWidget(FLearnMore);
    topRow->addWidget(FLearn);
    topRow->addWidget(FReadAll);

    FGrid = new TWordGrid(this); // owned by the window
    FGrid->setObjectName(QStringLiteral("vt"));
    FGrid->setModel(&FTable.Model());
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setShowGrid(true);
    FGrid->setWordWrap(false);
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGrid->verticalHeader()->setDefaultSectionSize(RowHeight);
    FGrid->horizontalHeader()->setHighlightSections(false);
    FGrid->horizontalHeader()->setStretchLastSection(false);
    FGrid->setItemDelegateForColumn(wtcId, new TIdColumnDelegate(FGrid)); // owned by the grid
    FGrid->installEventFilter(this);
    FGrid->horizontalHeader()->viewport()->installEventFilter(this);

    auto *statusBar = new QStatusBar(this); // owned by the window
    statusBar->setObjectName(QStringLiteral("statusBarDM"));
    statusBar->setSizeGripEnabled(true);
    FStatus = new QLabel(statusBar); // owned by the status bar
    statusBar->addWidget(FStatus, 1);

    auto *layout = new QVBoxLayout(this); // owned by the window
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(FGrid, 1);
    layout->addWidget(statusBar);

    connect(FSearch, &QLineEdit::textChanged, this, [this] { FilterChanged(); });
    connect(FLearnedFilter, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });
    connect(FGrid, &QTableView::clicked, this,
            [this](const QModelIndex &index) { FTable.CellClicked(index.row(), index.column()); });
    connect(FGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { FTable.CellDoubleClicked(index.row(), index.column()); });
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { FResizing = true; });
    connect(FLearn, &QPushButton::clicked, this, [this] { FTable.LearnClicked(); });
    connect(FLearnMore, &QPushButton::clicked, this, [this] { FTable.LearnMoreClicked(); });
    connect(FReadAll, &QPushButton::clicked, this, [this] { FTable.ReadAllClicked(); });
    connect(FAddWord, &QPushButton::clicked, this, [this] { FTable.AddWordClicked(); });
    ResetFilter();
}

void TWordTableWindow::ShowWindow()
{
    EnsureControls();
    if (!FPlaced) {
        FPlaced = true;
        // Looked up in the icon theme at the first show, not at the program's start.
        FTable.Model().SetSoundIcon(style()->standardIcon(QStyle::SP_MediaVolume));
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
    FSearch->setFocus();
}

void TWordTableWindow::CloseWindow()
{
    close();
}

void TWordTableWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    FTable.WindowClosed();
}

void TWordTableWindow::SetWindowTitle(const QString &title)
{
    setWindowTitle(title);
}

void TWordTableWindow::SetStatus(const QString &text)
{
    EnsureControls();
    FStatus->setText(text);
}

QString TWordTableWindow::Status() const
{
    EnsureControls();
    return FStatus->text();
}

void TWordTableWindow::ResetFilter()
{
    EnsureControls();
    FFilling = true;
    FSearch->clear();
    FLearnedFilter->clear();
    FLearnedFilter->addItems({WordTableTexts::AllWords(), WordTableTexts::NotLearned(), WordTableTexts::Learned()});
    FLearnedFilter->setCurrentIndex(0);
    FFilling = false;
}

void TWordTableWindow::FilterChanged()
{
    if (!FFilling)
        FTable.ApplyFilter(FSearch->text(), FLearnedFilter->currentText());
}

void TWordTableWindow::ShowButtons(bool learnMore, bool addWord, const QString &learnHint, const QString &learnMoreHint)
{
    EnsureControls();
    FLearnMore->setVisible(learnMore);
    FLearnMore->setToolTip(learnMoreHint);
    FLearn->setToolTip(learnHint);
    FAddWord->setVisible(addWord);
}

void TWordTableWindow::SetLearnButton(const QString &caption, bool enabled)
{
    EnsureControls();
    FLearn->setText(caption);
    FLearn->setEnabled(enabled);
}

void TWordTableWindow::SetColumnWidths(const QList<int> &widths)
{
    EnsureControls();
    const bool resizing = FResizing;
    for (int column = 0; column < widths.size() && column < wtcCount; ++column)
        FGrid->setColumnWidth(column, widths.at(column));
    FResizing = resizing;
}

QList<int> TWordTableWindow::ColumnWidths() const
{
    QList<int> widths;
    for (int column = 0; column < wtcCount; ++column)
        widths.append(FGrid->columnWidth(column));
    return widths;
}

void TWordTableWindow::MakeTopmostNoActivate()
{
    SetTopmostNoActivate(this);
}

void TWordTableWindow::FocusRow(int row)
{
    EnsureControls();
    const QModelIndex index = FTable.Model().index(row, wtcTitle);
    if (!index.isValid())
        return;
    FGrid->setCurrentIndex(index);
    FGrid->scrollTo(index);
}

QList<int> TWordTableWindow::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : FGrid->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool TWordTableWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FGrid && event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            FTable.KeyReleased(key->key(), SelectedRows());
    } else if (watched == FGrid->horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease
               && FResizing) {
        // One write when the drag ends, not one per pixel.
        FResizing = false;
        FTable.ColumnsResized(ColumnWidths());
    }
    return QWidget::eventFilter(watched, event);
}
