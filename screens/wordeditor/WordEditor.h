#pragma once

#include "learning/MainWindowState.h"
#include "screens/panel/MainWindowPorts.h"
#include "screens/wordtable/WordTable.h"

#include <QString>

class TLearningLoop;

// The word editor's three modes.
enum class TWordEditorMode {
    Add,             // a new word
    EditTableRow,    // the word of a word-table row
    EditCurrentWord, // the word whose id the setting VimoNID holds
};

// The editor's boxes.
enum class TWordEditorField { None, Word, Pos, Phonetic, Meaning, Example };

struct TWordEditorTexts
{
    QString Word;
    QString Pos;
    QString Phonetic;
    QString Meaning; // several lines
    QString Example;
    bool operator==(const TWordEditorTexts &) const = default;
};

// What the window shows: the parts that change with the mode and the user's
// actions (the fixed captions are WordEditorTexts).
struct TWordEditorViewState
{
    QString Caption;
    QString SaveCaption; // "Thêm" or "Lưu"
    QString SaveHint;
    QString ViewHint;    // the hint of "Xem"
    TWordEditorTexts Texts;
    bool ButtonsEnabled = false; // "Xem" and the save button: while the word box holds text
    bool SoundSearchShown = true;
    bool SoundSearchChecked = false;
    QString SoundFileCaption;    // the chosen sound's file name
    bool SoundFileShown = false;
};

namespace WordEditorTexts {
QString AddCaption();           // "Thêm từ"
QString EditCaption();          // "Sửa từ: "
QString AddButton();            // "Thêm"
QString SaveButton();           // "Lưu"
QString SaveAndCloseHint();     // "Lưu và Đóng"
QString AddAndViewHint();       // "Thêm và Xem"
QString SaveAndViewHint();      // "Lưu và Xem"
QString ViewButton();           // "Xem"
QString WordLabel();            // "Từ*:"
QString WordHint();             // "Bắt buộc"
QString PosLabel();             // "Loại (n, v..):"
QString PhoneticLabel();        // "Phiên âm:"
QString MeaningLabel();         // "Nghĩa:"
QString ExampleLabel();         // "Ví dụ:"
QString SoundSearchCaption();   // "Tự động tìm âm thanh"
QString SoundSearchHint();
QString SelectSoundCaption();   // "Chọn âm thanh (.mp3)..."
QString SelectSoundHint();
QString SoundFileHint();
QString QuestionCaption();      // "  ? "
QString QuestionHint();         // "Hướng dẫn"
QString NoWord();               // "Bạn chưa nhập Từ!"
QString Duplicate(const QString &title, const QString &pos);
QString Added(const QString &title);  // "Đã thêm từ: " + title
QString Edited(const QString &title); // "Đã sửa: " + title
QString AddFailed();            // "Rất tiếc. Có lỗi xảy ra khi thêm từ mới!"
QString UpdateFailed();         // "Rất tiếc. Có lỗi xảy ra khi cập nhật dữ liệu!"
QString NoSoundStore(const QString &fileName);
QString SoundRefused(const QString &fileName); // a chosen file that is no usable mp3
QString SoundNotStored(const QString &fileName);
QString OpenSoundFilter();      // the open dialog's filter: mp3 files, any letter case
} // namespace WordEditorTexts

// The colours of the help panel and the sound label, hovered or not.
inline constexpr char QuestionColor[] = "33ccff";
inline constexpr char QuestionHoverColor[] = "109de7";
inline constexpr char SelectSoundColor[] = "0000ff";
inline constexpr char SelectSoundHoverColor[] = "000080";

// The help page of the editor.
inline constexpr int WordEditorHelpPage = 106;

// What the editor's logic asks of its window.
class TWordEditorView
{
public:
    virtual ~TWordEditorView() = default;
    virtual bool IsEditorVisible() const = 0;
    // Shows the editor modally, without waiting for it to close.
    virtual void ShowEditor() = 0;
    // Keeps the visible editor on top and brings it to the front, without taking the focus.
    virtual void BringToFront() = 0;
    // Closes the editor; the window then tells the logic (FormClose).
    virtual void CloseEditor() = 0;
    virtual void ShowState(const TWordEditorViewState &state) = 0;
    virtual void FocusField(TWordEditorField field) = 0;
};

// The word table as the editor sees it.
class TWordEditorTable
{
public:
    virtual ~TWordEditorTable() = default;
    virtual bool IsTableVisible() const = 0;
    // Appends the new word's row at the end and focuses it.
    virtual void AppendWord(qint64 id) = 0;
    // Reads the word's row again, when the table shows that word.
    virtual void RefreshWord(qint64 id) = 0;
};

// No word table: nothing shows.
class TNoWordEditorTable final : public TWordEditorTable
{
public:
    bool IsTableVisible() const override { return false; }
    void AppendWord(qint64) override {}
    void RefreshWord(qint64) override {}
};

// The program's word table, as the editor sees it. The table is only stored: it
// may be built after this.
class TEditedWordTable final : public TWordEditorTable
{
public:
    explicit TEditedWordTable(TWordTable &table) : FTable(table) {}
    bool IsTableVisible() const override { return FTable.IsOpen(); }
    void AppendWord(qint64 id) override { FTable.AppendWord(qint32(id)); }
    void RefreshWord(qint64 id) override { FTable.RefreshWord(qint32(id)); }

private:
    TWordTable &FTable;
};

// The word editor: adds a word to the current lesson (loved and put into today's
// list) or edits one, with the user's own mp3 as its sound. Every opener sets the
// mode; the editor stays open in add mode, and a save in an edit mode closes it.
//
// Adding is all or nothing: the word, its loved mark, its journal row and today's
// row in one savepoint; counters, the word table and the sound follow only once
// it is kept. A chosen sound is checked when chosen (an mp3 of at most the size
// of a fetched word sound) and replaces the word's sound whatever its size.
class TWordEditor
{
public:
    TWordEditor(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop, TWordEditorView &view,
                TWordEditorTable &table);

    // The openers. The control bar is closed first (the table's double click
    // leaves it). A visible editor is only brought to the front: what the user
    // typed stays, and so does its mode.
    void OpenAdd();
    void OpenEditCurrentWord();
    // The word of a table row; column is the double-clicked one (2 word, 3 part
    // of speech, 4 phonetic, 5 meaning get the focus).
    void OpenEditTableRow(qint64 id, int column);
    // The word table's closing of an open editor.
    void Close();

    // The window's events.
    void FormShow();
    void FormClose();
    void SetText(TWordEditorField field, const QString &text);
    void SaveClick();       // "Thêm" / "Lưu", and Enter in the word box
    void ViewClick();       // "Xem"
    void SoundSearchClick(bool checked);
    void SelectSoundClick();
    void SoundFileClick();  // left button: plays the chosen sound
    void SoundFileRightClick(); // stops it
    void QuestionClick();   // help page 106

    // Adds or updates; true on success.
    bool SaveWord(bool close);

    TWordEditorMode Mode() const;
    qint64 WordId() const { return FWordId; }
    const QString &ChosenSoundFile() const { return FChosenSoundFile; }
    const TWordEditorViewState &State() const { return FView; }

private:
    void Open(TWordEditorMode mode);
    void PrepareAddMode();
    void PrepareEditMode();
    void ClearFields();
    void UpdateButtons();
    void Focus(TWordEditorField field);
    void ForgetChosenSound();
    bool AddWord(bool close);
    bool UpdateWord(bool close);
    // Stores the chosen sound as the word's sound; true when stored.
    bool SaveOwnSound(qint64 id);
    void Show();

    TMainWindowState &FState;
    TMainWindowPorts &FPorts;
    TLearningLoop &FLoop;
    TWordEditorView &FWindow;
    TWordEditorTable &FTable;
    TWordEditorViewState FView;

    int FFocusColumn = 0;
    qint64 FWordId = 0;
    bool FAddMode = true;
    bool FEditCurrentWord = false;
    QString FChosenSoundFile;
};
