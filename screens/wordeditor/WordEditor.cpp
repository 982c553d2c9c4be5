#include "screens/wordeditor/WordEditor.h"

#include "base/FileDialogs.h"
#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "content/HelpPages.h"
#include "content/WordSound.h"
#include "screens/panel/LearningLoop.h"
#include "screens/panel/PanelLayout.h"
#include "storage/ServerRequests.h"
#include "storage/Settings.h"

#include <QFileInfo>

namespace WordEditorTexts {
QString AddCaption() { return QStringLiteral("Thêm từ"); }
QString EditCaption() { return QStringLiteral("Sửa từ: "); }
QString AddButton() { return QStringLiteral("Thêm"); }
QString SaveButton() { return QStringLiteral("Lưu"); }
QString SaveAndCloseHint() { return QStringLiteral("Lưu và Đóng"); }
QString AddAndViewHint() { return QStringLiteral("Thêm và Xem"); }
QString SaveAndViewHint() { return QStringLiteral("Lưu và Xem"); }
QString ViewButton() { return QStringLiteral("Xem"); }
QString WordLabel() { return QStringLiteral("Từ*:"); }
QString WordHint() { return QStringLiteral("Bắt buộc"); }
QString PosLabel() { return QStringLiteral("Loại (n, v..):"); }
QString PhoneticLabel() { return QStringLiteral("Phiên âm:"); }
QString MeaningLabel() { return QStringLiteral("Nghĩa:"); }
QString ExampleLabel() { return QStringLiteral("Ví dụ:"); }
QString SoundSearchCaption() { return QStringLiteral("Tự động tìm âm thanh"); }
QString SoundSearchHint() { return QStringLiteral("Nếu chọn, Vorla sẽ tự động tìm âm thanh cho bạn (nếu có)"); }
QString SelectSoundCaption() { return QStringLiteral("Chọn âm thanh (.mp3)..."); }
QString SelectSoundHint()
{
    return QStringLiteral("Chọn âm thanh (.mp3)\r\nSau khi chọn âm thanh, bạn có thể click vào để nghe đọc.");
}
QString SoundFileHint() { return QStringLiteral("Click chuột Trái để nghe đọc. [Note: Chuột Phải sẽ ngừng đọc]"); }
QString QuestionCaption() { return QStringLiteral("  ? "); }
QString QuestionHint() { return QStringLiteral("Hướng dẫn"); }
QString NoWord() { return QStringLiteral("Bạn chưa nhập Từ!"); }
QString Duplicate(const QString &title, const QString &pos)
{
    const QString word = pos.isEmpty() ? title : title + QStringLiteral(" (") + pos + u')';
    return QStringLiteral("Từ này đã có: ") + word + QStringLiteral("\r\n")
           + QStringLiteral("Nếu muốn thay đổi, bạn hãy mở Danh sách từ và nhấp đôi vào từ cần thay đổi để sửa!");
}
QString Added(const QString &title) { return QStringLiteral("Đã thêm từ: ") + title; }
QString Edited(const QString &title) { return QStringLiteral("Đã sửa: ") + title; }
QString AddFailed() { return QStringLiteral("Rất tiếc. Có lỗi xảy ra khi thêm từ mới!"); }
QString UpdateFailed() { return QStringLiteral("Rất tiếc. Có lỗi xảy ra khi cập nhật dữ liệu!"); }
QString NoSoundStore(const QString &fileName) { return QStringLiteral("Rất tiếc! không có file âm thanh: ") + fileName; }
QString SoundRefused(const QString &fileName)
{
    return QStringLiteral("Rất tiếc! File này không phải âm thanh mp3 dùng được (tối đa %1 MB): ")
               .arg(TWordSoundPlayer::WordSoundDownloadLimits().MaxBytes / (1024 * 1024))
           + fileName;
}
QString SoundNotStored(const QString &fileName)
{
    return QStringLiteral("Rất tiếc! Không lưu được âm thanh: ") + fileName;
}
QString OpenSoundFilter() { return QStringLiteral("mp3 (*.mp3 *.MP3 *.Mp3 *.mP3)"); }
} // namespace WordEditorTexts

namespace {

// A chosen file that can be a word's sound: an mp3 no larger than a fetched word sound.
bool IsUsableSoundFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0
           && info.size() <= TWordSoundPlayer::WordSoundDownloadLimits().MaxBytes && IsMp3File(path);
}

// Opens a store for one piece of work and leaves it as it was found.
class TOpenedStore
{
public:
    explicit TOpenedStore(TLessonStore &store) : FStore(store), FWasOpen(store.Connected())
    {
        if (!FWasOpen)
            FStore.Connect();
    }
    ~TOpenedStore()
    {
        if (!FWasOpen)
            FStore.Disconnect();
    }
    TOpenedStore(const TOpenedStore &) = delete;
    TOpenedStore &operator=(const TOpenedStore &) = delete;

private:
    TLessonStore &FStore;
    const bool FWasOpen;
};

} // namespace

TWordEditor::TWordEditor(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop,
                         TWordEditorView &view, TWordEditorTable &table)
    : FState(state), FPorts(ports), FLoop(loop), FWindow(view), FTable(table)
{
    UpdateButtons();
}

TWordEditorMode TWordEditor::Mode() const
{
    if (FAddMode)
        return TWordEditorMode::Add;
    return FEditCurrentWord ? TWordEditorMode::EditCurrentWord : TWordEditorMode::EditTableRow;
}

// --- Openers --------------------------------------------------------------------------------

void TWordEditor::OpenAdd()
{
    FLoop.CloseControlBar();
    Open(TWordEditorMode::Add);
}

void TWordEditor::OpenEditCurrentWord()
{
    FLoop.CloseControlBar();
    Open(TWordEditorMode::EditCurrentWord);
}

void TWordEditor::OpenEditTableRow(qint64 id, int column)
{
    if (FWindow.IsEditorVisible()) {
        FWindow.BringToFront();
        return;
    }
    FWordId = id;
    FFocusColumn = column;
    // The row's texts as the word store holds them.
    TWordRecord word;
    if (FState.LessonDatabase) {
        try {
            TOpenedStore opened(*FState.LessonDatabase);
            FState.LessonDatabase->ReadNode(id, word);
        } catch (...) {
            LogCaughtException("word of the table row not read");
            word = TWordRecord();
        }
    }
    if (word.id == -1)
        word = TWordRecord();
    FView.Texts = {word.title, word.pos, word.phonetic, word.meaning, word.example};
    Open(TWordEditorMode::EditTableRow);
}

void TWordEditor::Open(TWordEditorMode mode)
{
    if (FWindow.IsEditorVisible()) {
        FWindow.BringToFront();
        return;
    }
    FAddMode = mode == TWordEditorMode::Add;
    FEditCurrentWord = mode == TWordEditorMode::EditCurrentWord;
    FormShow();
    FWindow.ShowEditor();
}

void TWordEditor::Close()
{
    if (FWindow.IsEditorVisible())
        FWindow.CloseEditor();
}

// --- Showing and closing --------------------------------------------------------------------

void TWordEditor::FormShow()
{
    if (FAddMode)
        PrepareAddMode();
    else
        PrepareEditMode();
    ForgetChosenSound();
    if (FPorts.Steps.IsCompletionVisible())
        FPorts.Steps.HideCompletion();
    FView.SoundSearchShown = !FEditCurrentWord;
    FView.SoundSearchChecked = GetSoundSearch();
    UpdateButtons();
    Show();
}

void TWordEditor::PrepareAddMode()
{
    FView.Caption = WordEditorTexts::AddCaption();
    FView.SaveCaption = WordEditorTexts::AddButton();
    FView.SaveHint = WordEditorTexts::AddButton();
    FView.ViewHint = WordEditorTexts::AddAndViewHint();
    ClearFields();
    Focus(TWordEditorField::Word);
}

void TWordEditor::PrepareEditMode()
{
    FView.SaveCaption = WordEditorTexts::SaveButton();
    FView.SaveHint = WordEditorTexts::SaveAndCloseHint();
    FView.ViewHint = WordEditorTexts::SaveAndViewHint();
    if (FEditCurrentWord) {
        // The word the control bar named; with none (no card yet, a word deleted
        // since) the boxes stay empty and a save reports the failed update.
        FWordId = TryTextToInt(ReadSetting(QString::fromLatin1(SettingKey::VimoNID),
                                            QString::fromLatin1(SettingDefault::VimoNID)))
                      .value_or(0);
        ClearFields();
        TWordRecord word;
        if (FWordId != 0 && FState.LessonDatabase) {
            try {
                TOpenedStore opened(*FState.LessonDatabase);
                FState.LessonDatabase->ReadNode(FWordId, word);
            } catch (...) {
                LogCaughtException("word to edit not read");
                word = TWordRecord();
            }
        }
        if (word.id != -1)
            FView.Texts = {word.title, word.pos, word.phonetic, word.meaning, word.example};
    } else {
        switch (FFocusColumn) {
        case 2: Focus(TWordEditorField::Word); break;
        case 3: Focus(TWordEditorField::Pos); break;
        case 4: Focus(TWordEditorField::Phonetic); break;
        case 5: Focus(TWordEditorField::Meaning); break;
        default: break;
        }
    }
    FView.Caption = WordEditorTexts::EditCaption() + FView.Texts.Word.trimmed();
}

void TWordEditor::FormClose()
{
    ForgetChosenSound();
    // Words added to today's list after the day's all-remembered notice are learned at once.
    if (FState.Session.AllRememberedCount() > 0 && !IsPlaying()) {
        FPorts.Panel.SetStepCaption(StepCaption(IsLearningStep()));
        ClearLearnDone();
        FLoop.StartPlaying();
        FState.Session.ResetAllRememberedCount();
    }
    if (FPorts.Steps.IsStepWindowVisible())
        FPorts.Steps.ClickStart();
}

// --- Boxes ----------------------------------------------------------------------------------

void TWordEditor::SetText(TWordEditorField field, const QString &text)
{
    switch (field) {
    case TWordEditorField::Word: FView.Texts.Word = text; break;
    case TWordEditorField::Pos: FView.Texts.Pos = text; break;
    case TWordEditorField::Phonetic: FView.Texts.Phonetic = text; break;
    case TWordEditorField::Meaning: FView.Texts.Meaning = text; break;
    case TWordEditorField::Example: FView.Texts.Example = text; break;
    case TWordEditorField::None: return;
    }
    if (field == TWordEditorField::Word) {
        UpdateButtons();
        Show();
    }
}

void TWordEditor::ClearFields()
{
    FView.Texts = TWordEditorTexts();
    UpdateButtons();
}

void TWordEditor::UpdateButtons()
{
    FView.ButtonsEnabled = !FView.Texts.Word.isEmpty();
}

void TWordEditor::Focus(TWordEditorField field)
{
    FWindow.FocusField(field);
}

void TWordEditor::Show()
{
    FWindow.ShowState(FView);
}

// --- Buttons --------------------------------------------------------------------------------

void TWordEditor::SaveClick()
{
    SaveWord(true);
    ForgetChosenSound();
    Show();
}

void TWordEditor::ViewClick()
{
    if (SaveWord(false))
        FLoop.ShowWordById(qint32(FWordId));
    ForgetChosenSound();
    Show();
}

void TWordEditor::SoundSearchClick(bool checked)
{
    FView.SoundSearchChecked = checked;
    if (checked)
        SetSoundSearch();
    else
        ClearSoundSearch();
}

void TWordEditor::SelectSoundClick()
{
    TOpenFileRequest request;
    request.Caption = WordEditorTexts::SelectSoundCaption();
    request.Filter = WordEditorTexts::OpenSoundFilter();
    const QString path = ShowOpenFileDialog(request);
    ForgetChosenSound();
    if (!path.isEmpty()) {
        if (IsUsableSoundFile(path)) {
            FChosenSoundFile = path;
            FView.SoundFileCaption = QFileInfo(path).fileName();
            FView.SoundFileShown = true;
        } else {
            FPorts.Notices.ShowError(WordEditorTexts::SoundRefused(QFileInfo(path).fileName()));
        }
    }
    Show();
}

void TWordEditor::SoundFileClick()
{
    if (!FChosenSoundFile.isEmpty())
        FPorts.Sound.PlaySoundFile(FChosenSoundFile);
}

void TWordEditor::SoundFileRightClick()
{
    FPorts.Sound.StopSound();
}

void TWordEditor::QuestionClick()
{
    OpenHelpPage(WordEditorHelpPage);
}

void TWordEditor::ForgetChosenSound()
{
    FChosenSoundFile.clear();
    FView.SoundFileCaption.clear();
    FView.SoundFileShown = false;
}

// --- Saving ---------------------------------------------------------------------------------

bool TWordEditor::SaveWord(bool close)
{
    if (FView.Texts.Word.trimmed().isEmpty()) {
        FPorts.Notices.ShowError(WordEditorTexts::NoWord());
        Focus(TWordEditorField::Word);
        return false;
    }
    return FAddMode ? AddWord(close) : UpdateWord(close);
}

bool TWordEditor::AddWord(bool close)
{
    TWordRecord word;
    word.title = FView.Texts.Word.trimmed();
    word.pos = FView.Texts.Pos.trimmed();
    word.phonetic = FView.Texts.Phonetic.trimmed();
    word.meaning = FView.Texts.Meaning.trimmed();
    word.example = FView.Texts.Example.trimmed();
    word.unit = QStringLiteral("");
    word.level = 0;
    word.loop_ = 2;
    // 1 only once the chosen sound is really stored (below).
    word.remote = GetSoundSearch() ? -1 : 0;

    if (!FState.LessonDatabase || !FState.Schedule) {
        ShowErrorBox(WordEditorTexts::AddFailed());
        return false;
    }
    TLessonStore &lesson = *FState.LessonDatabase;
    qint64 id = 0;
    {
        TOpenedStore opened(lesson);
        try {
            // Only a word added here (no unit, level 0) with the same part of speech is the same word.
            if (lesson.FindIdByTitlePosLevelUnit(word.title, word.pos, 0, word.unit) != 0) {
                FPorts.Notices.ShowWarning(WordEditorTexts::Duplicate(word.title, word.pos));
                Focus(TWordEditorField::Word);
                return false;
            }
            word.id = lesson.GetMaxNodeId() + 1;
            id = FState.Schedule->AddLovedWordForToday(word);
        } catch (...) {
            LogCaughtException("word not added");
            ShowErrorBox(WordEditorTexts::AddFailed());
            return false;
        }
    }
    FPorts.Panel.UpdateCounters();
    FPorts.Sound.DeletePlayedSoundFiles();
    ClearFields();
    if (close)
        FPorts.Notices.ShowNotice(WordEditorTexts::Added(word.title));
    else
        FWordId = id;
    if (FTable.IsTableVisible())
        FTable.AppendWord(id);
    Focus(TWordEditorField::Word);
    if (SaveOwnSound(id)) {
        try {
            TOpenedStore opened(lesson);
            lesson.SetRemote(qint32(id), 1);
        } catch (...) {
            // The sound is in the store, where the player finds it first.
            LogCaughtException("sound mark of the new word not written");
        }
    }
    return true;
}

bool TWordEditor::UpdateWord(bool close)
{
    const QString title = FView.Texts.Word.trimmed();
    bool updated = false;
    if (FState.LessonDatabase) {
        TOpenedStore opened(*FState.LessonDatabase);
        updated = FState.LessonDatabase->UpdateNodeBasics(FWordId, title, FView.Texts.Pos.trimmed(),
                                                          FView.Texts.Phonetic.trimmed(),
                                                          FView.Texts.Meaning.trimmed(), FView.Texts.Example.trimmed());
    }
    if (updated) {
        // The table's row of the word, read again by its id (whatever row was clicked last).
        if (FTable.IsTableVisible())
            FTable.RefreshWord(FWordId);
        SaveOwnSound(FWordId);
        if (close)
            FPorts.Notices.ShowNotice(WordEditorTexts::Edited(title));
        FEditCurrentWord = false;
    } else {
        ShowErrorBox(WordEditorTexts::UpdateFailed());
    }
    if (close)
        FWindow.CloseEditor();
    return updated;
}

bool TWordEditor::SaveOwnSound(qint64 id)
{
    if (FChosenSoundFile.isEmpty() || !QFileInfo::exists(FChosenSoundFile) || !FState.SoundDatabase)
        return false;
    TLessonStore &sound = *FState.SoundDatabase;
    if (!QFileInfo::exists(sound.DatabaseName())) {
        FPorts.Notices.ShowError(WordEditorTexts::NoSoundStore(sound.DatabaseName()));
        return false;
    }
    try {
        TOpenedStore opened(sound);
        // The user's own choice replaces the stored sound, whatever its size.
        sound.ReplaceSound(qint32(id), FChosenSoundFile);
        return true;
    } catch (...) {
        LogCaughtException("chosen sound not stored");
        FPorts.Notices.ShowError(WordEditorTexts::SoundNotStored(QFileInfo(FChosenSoundFile).fileName()));
        return false;
    }
}
