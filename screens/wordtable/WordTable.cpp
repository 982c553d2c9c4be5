#include "screens/wordtable/WordTable.h"

#include "base/DateHelpers.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/Timer.h"
#include "content/WordDeletion.h"
#include "learning/MainWindowState.h"
#include "learning/SaveFailureNotice.h"
#include "platform/SteadyClock.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/wordlists/WordLists.h"
#include "screens/wordtable/WordEditorPort.h"
#include "storage/Savepoint.h"
#include "storage/Settings.h"

#include <QFileInfo>

#include <exception>
#include <stdexcept>

namespace WordTableTexts {
QString Tip()
{
    return QStringLiteral("Tip: Click cột Nhớ, Thích để đánh dấu nhớ, thích. Double click Nghĩa nếu muốn sửa.\r\n"
                          "Gõ thêm Shift để chọn nhiều từ. Gõ N: Nhớ, Space: Nghe đọc, B: Thích, Delete: Xóa");
}
QString AllWords() { return QStringLiteral("Tất cả"); }
QString NotLearned() { return QStringLiteral("Chưa nhớ"); }
QString Learned() { return QStringLiteral("Đã nhớ"); }
} // namespace WordTableTexts

namespace {

constexpr int DefaultColumnWidth = 50;
constexpr int WidestColumn = 2000;
// How often the play queue asks whether the sound still plays.
constexpr int PlayQueuePollMs = 50;

QString Utf8(const QByteArray &text)
{
    return QString::fromUtf8(text);
}

TLearnedFilter FilterOf(const QString &text)
{
    if (text == WordTableTexts::Learned())
        return TLearnedFilter::Learned;
    if (text == WordTableTexts::NotLearned())
        return TLearnedFilter::NotLearned;
    return TLearnedFilter::All;
}

} // namespace

// Holds reloads while a multi-row action runs; the held reload runs at its end.
struct TWordTable::TBusy
{
    explicit TBusy(TWordTable &table) : Table(table) { ++Table.FBusy; }
    ~TBusy()
    {
        if (--Table.FBusy == 0 && Table.FReloadPending) {
            Table.FReloadPending = false;
            Table.Load();
        }
    }
    TBusy(const TBusy &) = delete;
    TBusy &operator=(const TBusy &) = delete;
    TWordTable &Table;
};

TWordTable::TWordTable(const TWordTableLinks &links)
    : FLinks(links),
      FModel(
          FStore, [this](qint32 id) { return HasSound(id); }, [this](const QString &text) { ReportError(text); }),
      FPlayTimer(CreateTimer())
{
    FPlayTimer->SetInterval(PlayQueuePollMs);
    FPlayTimer->OnTimer = [this] { PlayQueueTick(); };
}

TWordTable::~TWordTable() = default;

// --- Showing ---------------------------------------------------------------------------------

void TWordTable::Show(int kind)
{
    FListKind = kind;
    if (!FView)
        return;
    WindowShown();
    FView->ShowWindow();
}

void TWordTable::Close()
{
    if (FView && FView->IsWindowVisible())
        FView->CloseWindow();
}

void TWordTable::WindowShown()
{
    FView->SetColumnWidths(ReadColumnWidths(GetColumnWidth()));
    FView->ResetFilter();
    FSearch.clear();
    FFilter = TLearnedFilter::All;
    // Every showing reads the lesson file anew: it may have been replaced.
    try {
        OpenStore(true);
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: lesson not opened:" << error.what();
    }
    Load();
    const bool toLearn = FListKind == wlToLearnToday;
    FView->ShowButtons(toLearn, FListKind == wlWholeLesson,
                       toLearn ? QStringLiteral("Phản xạ tất cả những từ chưa Nhớ")
                               : QStringLiteral("Phản xạ tất cả những từ này"),
                       QStringLiteral("Thêm ") + GetWordPerDay() + QStringLiteral(" từ mới của ngày hôm sau"));
    FView->SetLearnButton(QStringLiteral("Học"), true);
    ShowTitle();
    FLinks.Editor.CloseEditor();
    if (FLinks.Ports.Steps.IsStepWindowVisible())
        FLinks.Ports.Steps.StyleStepWindow(false);
    if ((FLinks.PreferencesVisible && FLinks.PreferencesVisible()) || !IsColorUnset())
        FView->MakeTopmostNoActivate();
}

void TWordTable::WindowClosed()
{
    StopPlayQueue();
    if (!FLinks.Loop.HasUserStarted())
        FLinks.Ports.Steps.ShowStepWindow();
}

// --- Loading ---------------------------------------------------------------------------------

void TWordTable::OpenStore(bool reopen)
{
    const TLessonStore *lesson = FLinks.State.LessonDatabase.get();
    if (!lesson)
        throw std::runtime_error("no current lesson");
    FStore.Open(lesson->DatabaseName(), reopen);
}

void TWordTable::Reload()
{
    Load();
    // After a lesson switch the table lists the new lesson's words.
    if (FView && FView->IsWindowVisible())
        ShowTitle();
}

void TWordTable::ShowTitle()
{
    FView->SetWindowTitle(TWordLists::Title(FListKind) + QStringLiteral(" (")
                          + TWordLists::LessonDisplayName(FLinks.State.Session.CurrentLesson) + u')');
}

void TWordTable::ApplyFilter(const QString &search, const QString &learnedFilter)
{
    FSearch = search.trimmed();
    FFilter = FilterOf(learnedFilter);
    Load();
}

void TWordTable::Load()
{
    if (FBusy > 0) {
        FReloadPending = true;
        return;
    }
    QList<qint32> listIds;
    listIds.reserve(FLinks.State.Session.CurrentListIds.size());
    for (const QString &text : std::as_const(FLinks.State.Session.CurrentListIds)) {
        bool ok = false;
        const qint32 id = text.toInt(&ok);
        if (ok)
            listIds.append(id);
    }
    const qint64 started = SteadyClockSeam().Get().NowMs();
    QList<qint32> ids;
    try {
        OpenStore(false);
        ids = FStore.ListIds(listIds, FSearch, FFilter);
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: list not read:" << error.what();
        FModel.SetIds({});
        ReportError(QString::fromUtf8(error.what()));
        return;
    }
    FModel.SetIds(ids);
    const qint64 elapsed = SteadyClockSeam().Get().NowMs() - started;
    if (!FView)
        return;
    if (FSearch.isEmpty())
        FView->SetStatus(QStringLiteral("%1 từ").arg(ids.size()));
    else
        // One substitution: a search text holding "%1" stays as typed.
        FView->SetStatus(QStringLiteral("%1 từ (có chứa \"%2\") được tìm trong %3 ms")
                             .arg(QString::number(ids.size()), FSearch, QString::number(elapsed)));
}

void TWordTable::ReportError(const QString &text)
{
    FLinks.Ports.Notices.ShowError(text);
}

void TWordTable::ReportMarkError(const std::exception &error)
{
    // A failed write of the file is told as every failed save of progress is.
    const TDatabaseFault fault = DatabaseFaultOf(error);
    if (IsWriteFault(fault))
        TSaveFailureNotice(FLinks.State.Session, FLinks.Ports.Notices).Report(fault);
    else
        ReportError(QString::fromUtf8(error.what()));
}

// --- Cells -----------------------------------------------------------------------------------

QString TWordTable::Example(qint32 id)
{
    TLessonStore &lesson = *FLinks.State.LessonDatabase;
    lesson.Connect();
    return lesson.GetExample(id);
}

void TWordTable::CellClicked(int row, int column)
{
    const qint32 id = FModel.IdAt(row);
    if (id < 0 || column < 0 || column >= wtcCount)
        return;
    const QString cell = FModel.data(FModel.index(row, column), Qt::DisplayRole).toString();
    const QString example = Example(id);
    if (FView)
        FView->SetStatus(example.isEmpty() ? cell : cell + QStringLiteral(" (") + example + u')');
    if (column == wtcLearned)
        ToggleLearned(id);
    else if (column == wtcTitle)
        PlayNow(id);
    else if (column == wtcLoved)
        ToggleLoved(id);
}

void TWordTable::CellDoubleClicked(int row, int column)
{
    const qint32 id = FModel.IdAt(row);
    if (id < 0 || column < 0 || column >= wtcCount || column == wtcTitle)
        return;
    FLinks.Editor.EditTableRow(id, column);
}

void TWordTable::ToggleLearned(qint32 id)
{
    const TWordTableRow row = FModel.Row(id);
    const QString title = Utf8(row.Title);
    const bool learned = row.LearnedOn.isEmpty();
    bool saved = false;
    try {
        FLinks.State.LessonDatabase->Connect();
        // The mark, its day rows, its journal and the count: one write of the file.
        TSavepoint savepoint(*FLinks.State.LessonDatabase, "word_table_learned");
        if (learned) {
            saved = FLinks.State.Schedule->SetLearned(id);
        } else {
            FLinks.State.Session.SetLastScore(-3);
            saved = FLinks.State.Schedule->ClearLearned(id);
        }
        // A mark not saved was told of by the schedule and leaves nothing to keep.
        if (saved)
            savepoint.Release();
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: learned mark not written:" << error.what();
        ReportMarkError(error);
        saved = false;
    }
    if (!saved) {
        if (FView)
            FView->SetStatus(TMarkSaveWatch::NotSavedText(title));
        return;
    }
    FModel.SetLearnedMark(id, learned);
    FLinks.Ports.Windows.UpdateLessonProgress();
    if (FView)
        FView->SetStatus((learned ? QStringLiteral("Nhớ: ") : QStringLiteral("Chưa nhớ: ")) + title);
    FLinks.Ports.Panel.UpdateCounters();
}

void TWordTable::ToggleLoved(qint32 id)
{
    const TWordTableRow row = FModel.Row(id);
    const QString title = Utf8(row.Title);
    const bool loved = row.LovedOn.isEmpty();
    bool saved = false;
    try {
        FLinks.State.LessonDatabase->Connect();
        TSavepoint savepoint(*FLinks.State.LessonDatabase, "word_table_loved");
        saved = loved ? FLinks.State.Schedule->SetLoved(id) : FLinks.State.Schedule->ClearLoved(id);
        if (saved)
            savepoint.Release();
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: loved mark not written:" << error.what();
        ReportMarkError(error);
        saved = false;
    }
    if (!saved) {
        if (FView)
            FView->SetStatus(TMarkSaveWatch::NotSavedText(title));
        return;
    }
    FModel.SetLovedMark(id, loved);
    if (FView)
        FView->SetStatus((loved ? QStringLiteral("Thích: ") : QStringLiteral("Hết thích: ")) + title);
    FLinks.Ports.Panel.UpdateCounters();
}

// --- Keys ------------------------------------------------------------------------------------

bool TWordTable::IsRowKey(int key)
{
    switch (key) {
    case Qt::Key_N:
    case Qt::Key_B:
    case Qt::Key_P:
    case Qt::Key_Space:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

void TWordTable::KeyReleased(int key, const QList<int> &selectedRows)
{
    if (selectedRows.isEmpty() || key == Qt::Key_Shift)
        return;
    // The words are named before anything runs: what runs may reload the rows.
    QList<qint32> ids;
    for (const int row : selectedRows) {
        const qint32 id = FModel.IdAt(row);
        if (id >= 0)
            ids.append(id);
    }
    if (ids.isEmpty())
        return;
    if (key == Qt::Key_P || key == Qt::Key_Space || key == Qt::Key_Enter || key == Qt::Key_Return) {
        StartPlayQueue(ids);
        return;
    }
    TBusy busy(*this);
    if (key == Qt::Key_Delete) {
        const int rowsShown = FModel.rowCount();
        QList<qint32> deleted;
        for (const qint32 id : std::as_const(ids)) {
            if (DeleteWord(id, rowsShown))
                deleted.append(id);
        }
        FModel.RemoveIds(deleted);
        return;
    }
    for (const qint32 id : std::as_const(ids)) {
        if (key == Qt::Key_N)
            ToggleLearned(id);
        else if (key == Qt::Key_B)
            ToggleLoved(id);
        else if ((key == Qt::Key_Up || key == Qt::Key_Down) && FView)
            FView->SetStatus(Utf8(FModel.Row(id).Title));
    }
}

bool TWordTable::DeleteWord(qint32 id, int rowsShown)
{
    const QString title = Utf8(FModel.Row(id).Title);
    TLessonStore &lesson = *FLinks.State.LessonDatabase;
    if (!::DeleteWord(id, QString::number(FLinks.State.Session.CurrentLesson.id), lesson)) {
        ReportError(QStringLiteral("Không xóa được từ: \"%1\"").arg(title));
        return false;
    }
    FLinks.State.Session.ForgetWord(id);
    try {
        lesson.Connect();
        FLinks.State.Schedule->StoreLearnedCount();
        FLinks.State.Schedule->StoreLovedCount();
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: counts not stored after a deletion:" << error.what();
    }
    FLinks.Ports.Panel.UpdateCounters();
    if (FView)
        FView->SetStatus(QStringLiteral("Đã xóa từ: \"%1\" (Tổng số từ: %2)").arg(title, QString::number(rowsShown)));
    return true;
}

// --- Sounds ----------------------------------------------------------------------------------

bool TWordTable::HasSound(qint32 id)
{
    TLessonStore *sounds = FLinks.State.SoundDatabase.get();
    if (!sounds)
        return false;
    try {
        if (!sounds->Connected()) {
            if (!QFileInfo::exists(sounds->DatabaseName()))
                return false;
            sounds->Connect();
            if (!sounds->Connected())
                return false;
        }
        return sounds->HasSound(id);
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: sound store not read:" << error.what();
        return false;
    }
}

void TWordTable::PlayNow(qint32 id)
{
    {
        const TForcedSound forced;
        if (!HasSound(id)) {
            try {
                FLinks.State.LessonDatabase->Connect();
                FLinks.State.LessonDatabase->ReadNode(id, FLinks.State.Session.CurrentWord);
                FLinks.Ports.Sound.ForceSoundFetch();
            } catch (const std::exception &error) {
                qCWarning(lcVorla) << "word table: word not read for its sound:" << error.what();
            }
        }
        FLinks.Ports.Sound.PlayWordSound(id, GetAccent());
    }
    // A fetched sound is in the store now: the picture is read again.
    FModel.RefreshId(id);
}

void TWordTable::StartPlayQueue(const QList<qint32> &ids)
{
    FPlayQueue = ids;
    FPlaying = false;
    FPlayTimer->SetEnabled(true);
    PlayQueueTick();
}

void TWordTable::PlayQueueTick()
{
    if (FPlaying && FLinks.Ports.Sound.IsSoundPlaying())
        return;
    FPlaying = false;
    if (FPlayQueue.isEmpty() || !IsOpen()) {
        StopPlayQueue();
        return;
    }
    PlayNow(FPlayQueue.takeFirst());
    FPlaying = true;
}

void TWordTable::StopPlayQueue()
{
    FPlayQueue.clear();
    FPlaying = false;
    FPlayTimer->SetEnabled(false);
}

// --- Buttons ---------------------------------------------------------------------------------

void TWordTable::LearnClicked()
{
    FLinks.State.Session.UserStarted = true;
    if (FView)
        FView->SetLearnButton(QStringLiteral("..."), false);
    TStepWindows &steps = FLinks.Ports.Steps;
    const auto pressStepStart = [&steps] {
        if (steps.IsStepWindowVisible())
            steps.ClickStart();
    };
    if (FListKind == wlToLearnToday) {
        pressStepStart();
        FLinks.Loop.StartLearnMode();
        Close();
        return;
    }
    try {
        pressStepStart();
        FLinks.Loop.CloseControlBar();
        FLinks.Lists.CloseWordList();
        FLinks.Ports.Exercises.StopPractise();
        FLinks.Ports.Exercises.StopTesting();
        FLinks.Loop.ApplySpeed(false);
        SetStep(QStringLiteral("1"));
        FLinks.Loop.ArrangeMainPanel();
        FLinks.Loop.UpdateSpeedLabels(false);
        FLinks.Loop.EnsurePlaying();
        if (FLinks.ReloadDisplayWindow)
            FLinks.ReloadDisplayWindow();
        steps.HideCompletion();
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: learning not started:" << error.what();
    }
    if (ScheduleListForToday()) {
        Close();
    } else if (FView) {
        FView->SetLearnButton(QStringLiteral("Học"), true);
    }
}

bool TWordTable::ScheduleListForToday()
{
    const QList<qint32> ids = FModel.Ids();
    if (ids.isEmpty()) {
        ShowWarningBox(QStringLiteral("Không có từ nào để phản xạ!"));
        return false;
    }
    try {
        OpenStore(false);
        FStore.ScheduleForToday(ids, TodayStr(), GetDisplay());
    } catch (const std::invalid_argument &error) {
        qCWarning(lcVorla) << "word table: setting Display is not a display mode:" << GetDisplay();
        ReportError(QStringLiteral("Chế độ hiển thị không hợp lệ: ") + GetDisplay());
        return false;
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: today's schedule not written:" << error.what();
        ReportError(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

void TWordTable::LearnMoreClicked()
{
    ClearLearnDone();
    TLessonStore &lesson = *FLinks.State.LessonDatabase;
    try {
        lesson.Connect();
        FLinks.State.Schedule->BuildTodaySchedule(3);
        FLinks.Ports.Notices.ShowNotice(QStringLiteral("Số từ bạn sẽ học hôm nay: ") + lesson.CountScheduledToday());
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: more words not scheduled:" << error.what();
        ReportError(QString::fromUtf8(error.what()));
    }
    lesson.Disconnect();
    FLinks.Lists.LoadWordList(FListKind);
    Load();
}

void TWordTable::ReadAllClicked()
{
    Close();
    FLinks.Lists.OpenConsolidationList(FListKind);
}

void TWordTable::AddWordClicked()
{
    FLinks.Editor.AddWord();
}

// --- Columns ---------------------------------------------------------------------------------

QList<int> TWordTable::ReadColumnWidths(const QString &setting)
{
    const QStringList items = setting.split(u',');
    QList<int> widths;
    for (int column = 0; column < wtcCount; ++column) {
        bool ok = false;
        const int width = column < items.size() ? items.at(column).trimmed().toInt(&ok) : 0;
        widths.append(column == 0 || !ok || width <= 0 ? DefaultColumnWidth : std::min(width, WidestColumn));
    }
    return widths;
}

void TWordTable::ColumnsResized(const QList<int> &widths)
{
    QStringList items;
    for (const int width : widths)
        items.append(QString::number(width));
    SetColumnWidth(items.join(u','));
}

// --- The word editor -------------------------------------------------------------------------

void TWordTable::RefreshWord(qint32 id)
{
    FModel.RefreshId(id);
}

void TWordTable::AppendWord(qint32 id)
{
    TWordTableRow row;
    try {
        OpenStore(false);
        FStore.ReadRow(id, row);
    } catch (const std::exception &error) {
        qCWarning(lcVorla) << "word table: new word not read:" << error.what();
        row.Id = QByteArray::number(id);
    }
    row.LearnedOn.clear();
    if (row.LovedOn.isEmpty())
        row.LovedOn = QStringLiteral("♥").toUtf8();
    FLinks.State.Session.CurrentListIds.append(QString::number(id));
    FModel.AppendRow(id, row);
    if (FView)
        FView->FocusRow(FModel.rowCount() - 1);
}
