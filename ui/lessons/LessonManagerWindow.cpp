#include "ui/lessons/LessonManagerWindow.h"

#include "ui/LoopHoldWhileShown.h"
#include "ui/lessons/PlacedControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>

namespace {

constexpr int WindowWidth = 631;
constexpr int WindowHeight = 498;
constexpr int ImportWidth = 625;
constexpr int ImportHeight = 352;
const QColor LinkBlue(0, 0, 255);
const QColor LinkGreen(0, 128, 0);
const QString QuestionColor = QStringLiteral("#33ccff");
const QString QuestionHoverColor = QStringLiteral("#109de7");

// Grid lines around every cell of the list.
class TGridDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(0xd8, 0xd8, 0xd8));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

// The pictures of the image pairs, drawn here; the hover twin a lighter one.
QPixmap Picture(TImagePair::TPicture picture, bool hover)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case TImagePair::TPicture::Workbook: {
        p.setBrush(hover ? QColor(0x3c, 0xb3, 0x71) : QColor(0x1d, 0x6f, 0x42));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(3, 3, 26, 26), 3, 3);
        QFont font(QStringLiteral("DejaVu Sans"), 13, QFont::Bold);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("X"));
        break;
    }
    case TImagePair::TPicture::Folder: {
        QPainterPath folder;
        folder.moveTo(3, 8);
        folder.lineTo(12, 8);
        folder.lineTo(15, 11);
        folder.lineTo(29, 11);
        folder.lineTo(29, 27);
        folder.lineTo(3, 27);
        folder.closeSubpath();
        p.setPen(QColor(0xb0, 0x80, 0x10));
        p.setBrush(hover ? QColor(0xff, 0xd8, 0x60) : QColor(0xf0, 0xb8, 0x30));
        p.drawPath(folder);
        break;
    }
    case TImagePair::TPicture::Backup: {
        p.setPen(QColor(0x20, 0x50, 0x90));
        p.setBrush(hover ? QColor(0x6c, 0xb0, 0xf0) : QColor(0x36, 0x8a, 0xca));
        p.drawRoundedRect(QRectF(4, 12, 24, 16), 2, 2);
        p.setBrush(Qt::white);
        const QPointF arrow[] = {{16, 25}, {10, 18}, {13.5, 18}, {13.5, 5}, {18.5, 5}, {18.5, 18}, {22, 18}};
        p.drawPolygon(arrow, 7);
        break;
    }
    }
    return pixmap;
}

QPushButton *FlatButton(QWidget *parent, const QString &name, const QString &text, const QRect &place)
{
    auto *button = new QPushButton(text, parent); // owned by the parent
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #9aa8b8; border-radius: 2px; background: #f2f5f8; padding: 2px 6px; }"
        "QPushButton:hover { background: #dbe8f5; } QPushButton:disabled { color: #9a9a9a; }"));
    button->setGeometry(place);
    return button;
}

QPlainTextEdit *Memo(QWidget *parent, const QString &name, const QRect &place)
{
    auto *memo = new QPlainTextEdit(parent); // owned by the parent
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setGeometry(place);
    return memo;
}

} // namespace

// --- The list ------------------------------------------------------------------------------

TLessonListWidget::TLessonListWidget(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setItemDelegate(new TGridDelegate(this)); // owned by the list
}

QList<int> TLessonListWidget::SelectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            rows.append(i);
    return rows;
}

void TLessonListWidget::DropAt(const QPoint &point)
{
    const QModelIndex at = indexAt(point);
    const int target = at.isValid() ? at.row() : -1;
    if (OnDrop)
        OnDrop(SelectedRows(), target);
}

void TLessonListWidget::EndDrag()
{
    FDragging = false;
    if (OnEndDrag)
        OnEndDrag();
}

void TLessonListWidget::startDrag(Qt::DropActions)
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    FDragging = true;
    auto *drag = new QDrag(this); // owned by the list until the drag ends
    drag->setMimeData(mimeData(items));
    drag->exec(Qt::MoveAction);
    EndDrag();
}

void TLessonListWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (FDragging)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLessonListWidget::dragMoveEvent(QDragMoveEvent *event)
{
    if (FDragging)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLessonListWidget::dropEvent(QDropEvent *event)
{
    if (!FDragging) {
        event->ignore();
        return;
    }
    // The list is refilled from the catalogue; nothing of the view moves by itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DropAt(event->position().toPoint());
}

// --- Links and images ----------------------------------------------------------------------

TLinkLabel::TLinkLabel(QWidget *parent) : QLabel(parent)
{
    SetColor(LinkBlue);
}

void TLinkLabel::SetColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void TLinkLabel::enterEvent(QEnterEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    SetColor(LinkGreen);
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent *event)
{
    unsetCursor();
    SetColor(LinkBlue);
    QLabel::leaveEvent(event);
}

void TLinkLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

TImagePair::TImagePair(QWidget *parent, TPicture picture) : QWidget(parent)
{
    resize(32, 32);
    Plain = new QLabel(this); // owned by the pair
    Plain->setPixmap(Picture(picture, false));
    Hover = new QLabel(this);
    Hover->setPixmap(Picture(picture, true));
    for (QLabel *image : {Plain, Hover}) {
        image->setGeometry(0, 0, 32, 32);
        image->setCursor(Qt::PointingHandCursor);
        image->installEventFilter(this);
    }
    Plain->show();
    Hover->hide();
}

bool TImagePair::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Plain && event->type() == QEvent::Enter) {
        Plain->hide();
        Hover->show();
    } else if (watched == Hover && event->type() == QEvent::Leave) {
        Plain->show();
        Hover->hide();
    } else if (event->type() == QEvent::MouseButtonPress && isEnabled()) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && OnClick)
            OnClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- The window ----------------------------------------------------------------------------

TLessonManagerWindow::TLessonManagerWindow(TLessonManagerLinks links, TLoopHolds &holds)
    : TControlsOnFirstUse(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("FormLesson"));
    setWindowTitle(QStringLiteral("Quản lý bài học"));
    setFixedSize(WindowWidth, WindowHeight);
    setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // The controls are built on first use (EnsureControls): the window is made
    // at start but seldom opened.
    new TLoopHoldWhileShown(*this, holds, TLoopHold::LessonManager); // owned by the window
    FManager = std::make_unique<TLessonManager>(*this, std::move(links));
}

TLessonManagerWindow::~TLessonManagerWindow() = default;

void TLessonManagerWindow::BuildControls()
{
    // The yellow bar: the workbook and its import.
    PanelRecord = new QWidget(this); // owned by the window
    PanelRecord->setObjectName(QStringLiteral("PanelRecord"));
    PanelRecord->setGeometry(0, 0, WindowWidth, 48);
    PanelRecord->setAutoFillBackground(true);
    QPalette yellow = PanelRecord->palette();
    yellow.setColor(QPalette::Window, QColor(0xff, 0xf1, 0xa8));
    PanelRecord->setPalette(yellow);

    ImageExcel = new TImagePair(PanelRecord, TImagePair::TPicture::Workbook);
    ImageExcel->setObjectName(QStringLiteral("ImageExcel"));
    ImageExcel->move(8, 8);
    ImageExcel->setToolTip(QStringLiteral("Chọn file Excel khác"));
    ImageExcel->OnClick = [this] { FManager->ChooseAndImportWorkbook(); };

    btnSync = FlatButton(PanelRecord, QStringLiteral("btnSync"), QStringLiteral("Tạo bài học từ Excel"),
                         QRect(46, 10, 160, 28));
    btnSync->setToolTip(QStringLiteral("Tạo bài học từ Excel (mỗi Sheet là 1 bài học)"));
    connect(btnSync, &QPushButton::clicked, this, [this] { FManager->ImportKnownWorkbook(); });

    LabelViewSample = new TLinkLabel(PanelRecord);
    LabelViewSample->setObjectName(QStringLiteral("LabelViewSample"));
    LabelViewSample->setGeometry(216, 14, 300, 20);
    LabelViewSample->OnClick = [this] { FManager->OpenWorkbook(); };
    LabelViewSample->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenuLink = new QMenu(this); // owned by the window
    PopupMenuLink->addAction(QStringLiteral("Mở thư mục chứa file"), this, [this] { FManager->OpenWorkbookFolder(); });
    connect(LabelViewSample, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuLink->popup(LabelViewSample->mapToGlobal(at)); });

    ImageFolder = new TImagePair(PanelRecord, TImagePair::TPicture::Folder);
    ImageFolder->setObjectName(QStringLiteral("ImageFolder"));
    ImageFolder->move(522, 8);
    ImageFolder->setToolTip(QStringLiteral(
        "Mở thư mục chứa file dữ liệu bài học Excel của bạn.\r\nTrong thư mục này bạn có thể thêm các file âm thanh "
        "với định dạng (<id>.mp3 hoặc <title>.mp3) để đưa vào Vorla."));
    ImageFolder->OnClick = [this] { FManager->OpenWorkbookFolder(); };

    PanelQuestion = PlacedLabel(PanelRecord, QStringLiteral("PanelQuestion"), QStringLiteral("  ? "), QRect(592, 12, 28, 24));
    PanelQuestion->setToolTip(QStringLiteral("Hướng dẫn"));
    PanelQuestion->setAlignment(Qt::AlignCenter);
    PanelQuestion->setCursor(Qt::PointingHandCursor);
    PanelQuestion->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: ") + QuestionColor);
    PanelQuestion->installEventFilter(this);

    // The list and its menu.
    LVH = new TLessonListWidget(this);
    LVH->setObjectName(QStringLiteral("LVH"));
    LVH->setGeometry(3, 52, ImportWidth, ImportHeight);
    QFont listFont(QStringLiteral("DejaVu Sans"));
    listFont.setPixelSize(13);
    LVH->setFont(listFont);
    LVH->setColumnCount(7);
    LVH->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("#"), QStringLiteral("Bài học"), QStringLiteral("Số từ"),
                          QStringLiteral("Ngày tạo"), QStringLiteral("Điểm"), QStringLiteral("Done")});
    const int widths[] = {1, 30, 200, 50, 90, 50, 50};
    for (int i = 0; i < 7; ++i)
        LVH->setColumnWidth(i, widths[i]);
    for (int column : {1, 3, 5})
        LVH->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    for (int column : {4, 6})
        LVH->headerItem()->setTextAlignment(column, Qt::AlignCenter);
    LVH->setColumnHidden(0, true); // the id: read by the commands, never shown
    LVH->header()->setStretchLastSection(false);
    LVH->OnDrop = [this](const QList<int> &rows, int target) { FManager->DropRows(rows, target); };
    LVH->OnEndDrag = [this] { FManager->EndDrag(); };
    connect(LVH, &QTreeWidget::itemDoubleClicked, this, [this] { FManager->SelectLesson(); });
    PopupMenu = new QMenu(this); // owned by the window
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(QStringLiteral("Chọn"), this, [this] { FManager->SelectLesson(); });
    PopupMenu->addSeparator();
    PopupMenu->addAction(QStringLiteral("Xóa"), this, [this] { FManager->DeleteLesson(); });
    LVH->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LVH, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu->popup(LVH->viewport()->mapToGlobal(at)); });

    BuildImportPanel();

    // Below the list: adding, backing up, the maker's lessons.
    btnAddLesson = FlatButton(this, QStringLiteral("btnAddLesson"), QStringLiteral("Thêm bài học có sẵn"),
                              QRect(6, 412, 160, 28));
    btnAddLesson->setToolTip(QStringLiteral("Thêm bài học có sẵn hoặc bài học do bạn backup (.zip)"));
    connect(btnAddLesson, &QPushButton::clicked, this, [this] { FManager->AddLessonFromArchive(); });
    BtnBackup = FlatButton(this, QStringLiteral("BtnBackup"), QStringLiteral("Sao lưu bài học         "),
                           QRect(174, 412, 170, 28));
    BtnBackup->setToolTip(QStringLiteral("Sao lưu bài học để cài lại máy hoặc chia sẻ với người dùng khác"));
    connect(BtnBackup, &QPushButton::clicked, this, [this] { FManager->BackupLessons(); });
    ImageLesson = new TImagePair(this, TImagePair::TPicture::Backup);
    ImageLesson->setObjectName(QStringLiteral("ImageLesson"));
    ImageLesson->move(306, 410);
    ImageLesson->setToolTip(QStringLiteral("Mở thư mục chứa các file bạn sao lưu"));
    ImageLesson->Hover->setToolTip(ImageLesson->toolTip());
    ImageLesson->OnClick = [this] { FManager->OpenBackupFolder(); };
    LabelDownloadLessons = new TLinkLabel(this);
    LabelDownloadLessons->setObjectName(QStringLiteral("LabelDownloadLessons"));
    LabelDownloadLessons->setGeometry(356, 416, 268, 20);
    LabelDownloadLessons->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelDownloadLessons->OnClick = [this] { FManager->OpenLessonPage(); };

    // The import's switches.
    auto check = [this](const QString &name, const QString &text, const QString &hint, const QRect &place) {
        auto *box = new QCheckBox(text, this); // owned by the window
        box->setObjectName(name);
        box->setToolTip(hint);
        box->setGeometry(place);
        return box;
    };
    CheckBoxSoundSearch = check(QStringLiteral("CheckBoxSoundSearch"), QStringLiteral("Tự động tìm âm thanh"),
                                QStringLiteral("Nếu chọn, Vorla sẽ tự động tìm âm thanh cho bạn (nếu có)"),
                                QRect(8, 448, 180, 22));
    CheckBoxUpdateSound = check(QStringLiteral("CheckBoxUpdateSound"), QStringLiteral("Cập nhật âm thanh"),
                                QStringLiteral("Nếu chọn, Vorla sẽ kiểm tra lại tất cả các file âm thanh và cập nhật "
                                               "lại nếu có thay đổi"),
                                QRect(196, 448, 160, 22));
    CheckBoxRemote = check(QStringLiteral("CheckBoxRemote"), QStringLiteral("Di động"),
                           QStringLiteral("Học với Smartphone"), QRect(370, 448, 100, 22));
    CheckBoxShare = check(QStringLiteral("CheckBoxShare"), QStringLiteral("Chia sẻ"),
                          QStringLiteral("Chia sẻ bài học online"), QRect(480, 448, 100, 22));
    // Clicks only: the switches set from the settings write nothing back.
    connect(CheckBoxSoundSearch, &QCheckBox::clicked, this, [this](bool on) { FManager->SetSoundSearch(on); });
    connect(CheckBoxUpdateSound, &QCheckBox::clicked, this, [this](bool on) { FManager->SetUpdateSound(on); });
    connect(CheckBoxRemote, &QCheckBox::clicked, this, [this](bool on) { FManager->SetRemote(on); });
    connect(CheckBoxShare, &QCheckBox::clicked, this, [this](bool on) { FManager->SetShare(on); });

    statusBarDM = new QStatusBar(this); // owned by the window
    statusBarDM->setObjectName(QStringLiteral("statusBarDM"));
    statusBarDM->setSizeGripEnabled(false);
    statusBarDM->setGeometry(0, WindowHeight - 24, WindowWidth, 24);
    StatusText = new QLabel(statusBarDM);
    StatusText->setMinimumWidth(50);
    statusBarDM->addWidget(StatusText);
}

void TLessonManagerWindow::BuildImportPanel()
{
    PanelImport = new QWidget(this); // owned by the window, over the list
    PanelImport->setObjectName(QStringLiteral("PanelImport"));
    PanelImport->setGeometry(3, 52, ImportWidth, ImportHeight);
    PanelImport->setAutoFillBackground(true);
    QPalette palette = PanelImport->palette();
    palette.setColor(QPalette::Window, QColor(0xf4, 0xf6, 0xf8));
    PanelImport->setPalette(palette);

    LabelProgress = PlacedLabel(PanelImport, QStringLiteral("LabelProgress"), QStringLiteral("Đang đọc dữ liệu..."),
                          QRect(8, 6, 540, 18));
    LabelPercent = PlacedLabel(PanelImport, QStringLiteral("LabelPercent"), QStringLiteral("0%"), QRect(556, 6, 60, 18));
    LabelPercent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelPercent->setStyleSheet(QStringLiteral("color: #008000; font-weight: bold;"));
    ProgressBar1 = PlacedBar(PanelImport, QStringLiteral("ProgressBar1"), QRect(8, 28, 609, 16));

    const QString newHint = QStringLiteral("Những từ mới trong file dữ liệu Excel");
    const QString existedHint = QStringLiteral("Những từ đã được đưa vào bài học rồi");
    LabelNewWords = PlacedLabel(PanelImport, QStringLiteral("LabelNewWords"), QStringLiteral("Từ mới "), QRect(8, 50, 300, 18));
    MemoNewWords = Memo(PanelImport, QStringLiteral("MemoNewWords"), QRect(8, 68, 300, 128));
    LabelExistedWords = PlacedLabel(PanelImport, QStringLiteral("LabelExistedWords"), QStringLiteral("Từ đã nhập "),
                              QRect(316, 50, 300, 18));
    MemoExistedWords = Memo(PanelImport, QStringLiteral("MemoExistedWords"), QRect(316, 68, 301, 128));
    LabelNewWords->setToolTip(newHint);
    MemoNewWords->setToolTip(newHint);
    LabelExistedWords->setToolTip(existedHint);
    MemoExistedWords->setToolTip(existedHint);
    LabelLogs = PlacedLabel(PanelImport, QStringLiteral("LabelLogs"), QStringLiteral("Logs"), QRect(8, 200, 300, 18));
    MemoLogs = Memo(PanelImport, QStringLiteral("MemoLogs"), QRect(8, 218, 609, 90));

    LabelDownloadingSound = PlacedLabel(PanelImport, QStringLiteral("LabelDownloadingSound"), QString(), QRect(8, 318, 220, 18));
    ProgressBarSound = PlacedBar(PanelImport, QStringLiteral("ProgressBarSound"), QRect(232, 320, 180, 14));

    btnLogs = FlatButton(PanelImport, QStringLiteral("btnLogs"), QStringLiteral("Xem Logs"), QRect(446, 314, 84, 28));
    btnLogs->setToolTip(QStringLiteral("Xem Logs"));
    connect(btnLogs, &QPushButton::clicked, this, [this] { FManager->ShowLogs(); });
    BtnOK = FlatButton(PanelImport, QStringLiteral("BtnOK"), QStringLiteral("OK"), QRect(538, 314, 79, 28));
    BtnOK->setToolTip(QStringLiteral("Đóng lại"));
    connect(BtnOK, &QPushButton::clicked, this, [this] { FManager->CloseImportPanel(); });
    BtnOK->hide();
    btnLogs->hide();
    PanelImport->hide();
}

bool TLessonManagerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PanelQuestion) {
        if (event->type() == QEvent::Enter)
            PanelQuestion->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: ")
                                         + QuestionHoverColor);
        else if (event->type() == QEvent::Leave)
            PanelQuestion->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: ")
                                         + QuestionColor);
        else if (event->type() == QEvent::MouseButtonPress)
            FManager->OpenHelpPage();
    }
    return QWidget::eventFilter(watched, event);
}

// --- TLessonImportView ---------------------------------------------------------------------

void TLessonManagerWindow::SetProgressText(const QString &text)
{
    EnsureControls();
    LabelProgress->setText(text);
}

void TLessonManagerWindow::SetProgressMaximum(int maximum)
{
    EnsureControls();
    ProgressBar1->setMaximum(qMax(maximum, 0));
}

void TLessonManagerWindow::SetProgressPosition(int position)
{
    EnsureControls();
    ProgressBar1->setValue(position);
}

void TLessonManagerWindow::SetPercentText(const QString &text)
{
    EnsureControls();
    LabelPercent->setText(text);
}

void TLessonManagerWindow::SetStatus(const QString &text)
{
    EnsureControls();
    StatusText->setText(text);
}

void TLessonManagerWindow::SetNewWordsLabel(const QString &text)
{
    EnsureControls();
    LabelNewWords->setText(text);
}

void TLessonManagerWindow::SetExistedWordsLabel(const QString &text)
{
    EnsureControls();
    LabelExistedWords->setText(text);
}

void TLessonManagerWindow::AddNewWord(const QString &line)
{
    EnsureControls();
    MemoNewWords->appendPlainText(line);
}

void TLessonManagerWindow::AddExistedWord(const QString &line)
{
    EnsureControls();
    MemoExistedWords->appendPlainText(line);
}

void TLessonManagerWindow::AddLog(const QString &line)
{
    EnsureControls();
    MemoLogs->appendPlainText(line);
}

void TLessonManagerWindow::ClearLists()
{
    EnsureControls();
    MemoNewWords->clear();
    MemoExistedWords->clear();
    MemoLogs->clear();
}

void TLessonManagerWindow::ShowSoundDownload(const QString &text)
{
    EnsureControls();
    LabelDownloadingSound->setStyleSheet(QStringLiteral("color: black;"));
    LabelDownloadingSound->setText(text);
    LabelDownloadingSound->show();
    ProgressBarSound->show();
}

void TLessonManagerWindow::SetSoundDownloadProgress(qint64 bytesSoFar, qint64 expectedSize)
{
    EnsureControls();
    if (expectedSize <= 0) {
        ProgressBarSound->setRange(0, 0); // busy: the size is not known
        return;
    }
    ProgressBarSound->setRange(0, 100);
    ProgressBarSound->setValue(int(qMin<qint64>(100, bytesSoFar * 100 / expectedSize)));
}

void TLessonManagerWindow::HideSoundDownload()
{
    EnsureControls();
    LabelDownloadingSound->hide();
    ProgressBarSound->hide();
}

void TLessonManagerWindow::SetRunning(bool running)
{
    EnsureControls();
    ImageExcel->setEnabled(!running);
    btnSync->setEnabled(!running);
    if (running) {
        BtnOK->hide();
        LabelPercent->show();
    } else {
        BtnOK->show();
        btnLogs->show();
    }
}

bool TLessonManagerWindow::IsSoundSearchOn() const
{
    EnsureControls();
    return CheckBoxSoundSearch->isChecked();
}

bool TLessonManagerWindow::IsUpdateSoundOn() const
{
    EnsureControls();
    return CheckBoxUpdateSound->isChecked();
}

void TLessonManagerWindow::ProcessEvents() { QCoreApplication::processEvents(); }

void TLessonManagerWindow::closeEvent(QCloseEvent *event)
{
    if (FManager)
        FManager->StopImport();
    QWidget::closeEvent(event);
}

// --- TLessonManagerView --------------------------------------------------------------------

void TLessonManagerWindow::ShowWindow()
{
    EnsureControls();
    if (!isVisible()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect place(QPoint(), frameGeometry().size());
            place.moveCenter(screen->availableGeometry().center());
            move(place.topLeft());
        }
        show();
    }
    showNormal();
    raise();
    activateWindow();
}

void TLessonManagerWindow::ShowLessons(const QList<TLessonListItem> &items, const QString &current)
{
    EnsureControls();
    LVH->clear();
    QFont bold = LVH->font();
    bold.setBold(true);
    for (const TLessonListItem &item : items) {
        auto *row = new QTreeWidgetItem(LVH); // owned by the list
        row->setText(0, item.caption);
        for (qsizetype i = 0; i < item.subItems.size() && i < 6; ++i)
            row->setText(int(i + 1), item.subItems.at(i));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(4, Qt::AlignCenter);
        row->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(6, Qt::AlignCenter);
        row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
        if (!current.isEmpty() && item.caption == current) {
            for (int column = 1; column < 7; ++column) {
                row->setFont(column, bold);
                row->setForeground(column, LinkBlue);
            }
        }
    }
}

QList<int> TLessonManagerWindow::SelectedRows() const
{
    EnsureControls();
    return LVH->SelectedRows();
}

void TLessonManagerWindow::RemoveLessonRow(int row)
{
    EnsureControls();
    delete LVH->takeTopLevelItem(row);
}

void TLessonManagerWindow::ShowImportPanel(bool shown)
{
    EnsureControls();
    PanelImport->setVisible(shown);
    if (shown)
        PanelImport->raise();
}

void TLessonManagerWindow::HideOkButton()
{
    EnsureControls();
    BtnOK->hide();
}

void TLessonManagerWindow::SetLessonCommandsEnabled(bool enabled)
{
    EnsureControls();
    LVH->setEnabled(enabled);
    PopupMenu->setEnabled(enabled);
    btnAddLesson->setEnabled(enabled);
    BtnBackup->setEnabled(enabled);
}

void TLessonManagerWindow::ShowWorkbook(const QString &caption, const QString &hint)
{
    EnsureControls();
    const bool known = !caption.isEmpty();
    LabelViewSample->setText(caption);
    LabelViewSample->setToolTip(hint);
    LabelViewSample->setVisible(known);
    btnSync->setVisible(known);
    ImageFolder->setVisible(known);
    btnSync->setToolTip(QStringLiteral("Tạo bài học từ Excel (mỗi Sheet là 1 bài học)"));
}

void TLessonManagerWindow::ShowSwitches(const TLessonManagerSwitches &switches)
{
    EnsureControls();
    CheckBoxRemote->setChecked(switches.Remote);
    CheckBoxShare->setChecked(switches.Share);
    CheckBoxShare->setEnabled(switches.ShareEnabled);
    CheckBoxSoundSearch->setChecked(switches.SoundSearch);
    CheckBoxUpdateSound->setChecked(switches.UpdateSound);
}

void TLessonManagerWindow::SetShareEnabled(bool enabled)
{
    EnsureControls();
    CheckBoxShare->setEnabled(enabled);
}

void TLessonManagerWindow::SetLessonPageCaption(const QString &caption)
{
    EnsureControls();
    LabelDownloadLessons->setText(caption);
}
