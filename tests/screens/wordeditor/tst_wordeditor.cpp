// The word editor's logic over recording ports and a small lesson: duplicates,
// the new word loved and in today's list, all or nothing; the sound chosen and
// stored; the three modes and what each save does; the faults it mends.

#include "support/FakeScheduler.h"
#include "support/LessonWorld.h"
#include "support/RecordingLauncher.h"
#include "support/RecordingPorts.h"
#include "support/TodayLesson.h"

#include "screens/panel/LearningLoop.h"
#include "screens/wordeditor/WordEditor.h"
#include "storage/Folders.h"
#include "storage/ScheduleStore.h"
#include "storage/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

const QString HelloMp3 = QStringLiteral(VORLA_SOURCE_DIR "/tests/fixtures/audio/hello.mp3");

class TFakeEditorView final : public TWordEditorView
{
public:
    bool IsEditorVisible() const override { return Visible; }
    void ShowEditor() override { Visible = true; }
    void BringToFront() override { Fronted = true; }
    void CloseEditor() override
    {
        Visible = false;
        ++Closed;
        if (Editor)
            Editor->FormClose(); // as the window tells it
    }
    void ShowState(const TWordEditorViewState &state) override { Shown = state; }
    void FocusField(TWordEditorField field) override { Focused = field; }

    TWordEditor *Editor = nullptr;
    bool Visible = false;
    bool Fronted = false;
    int Closed = 0;
    TWordEditorViewState Shown;
    TWordEditorField Focused = TWordEditorField::None;
};

class TFakeTable final : public TWordEditorTable
{
public:
    bool IsTableVisible() const override { return Visible; }
    void AppendWord(qint64 id) override { Calls << QStringLiteral("Append(%1)").arg(id); }
    void RefreshWord(qint64 id) override { Calls << QStringLiteral("Refresh(%1)").arg(id); }
    bool Visible = false;
    QStringList Calls;
};

struct TClockAtNine
{
    TFakeScheduler Scheduler;
    TScopedFakeScheduler Installed{Scheduler};
    TScriptedMessageBoxes Boxes;
    TScopedMessageBoxes BoxScope{Boxes};
    TRecordingLauncher Launcher;
    TScopedShellLauncher LauncherScope{Launcher};
    TScriptedFileDialogs Dialogs;
    TScopedFileDialogs DialogScope{Dialogs};
    TClockAtNine() { Scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0)); }
};

QVariantMap Word(const QString &title, const QString &pos, const QString &unit = QString())
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("pos"), pos}, {QStringLiteral("unit"), unit},
            {QStringLiteral("level"), 0}, {QStringLiteral("meaning"), title + QStringLiteral(" (nghĩa)")}};
}

// Words added here before ("run" n, "walk" v, "talk" without a part of speech) and
// one imported with a unit ("run" v, unit 3); the sound store of the lesson made.
struct TEditorWorld : TClockAtNine
{
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson{State,
                        {Word(QStringLiteral("run"), QStringLiteral("n")), Word(QStringLiteral("walk"), QStringLiteral("v")),
                         Word(QStringLiteral("talk"), QString()),
                         Word(QStringLiteral("run"), QStringLiteral("v"), QStringLiteral("3"))},
                        Ports.Notices, Ports.ModeLabel};
    TLearningLoop Loop{State, Ports.Ports};
    TFakeEditorView View;
    TFakeTable Table;
    TWordEditor Editor{State, Ports.Ports, Loop, View, Table};
    QTemporaryDir Files;

    explicit TEditorWorld(bool soundStore = true)
    {
        View.Editor = &Editor;
        SeedProgramFolder(QStringLiteral(VORLA_BUILD_DIR "/app"), GetExeFolder());
        if (soundStore) {
            QFile::remove(State.SoundDatabase->DatabaseName());
            QVERIFY(QFile::copy(GetSoundTemplatePath(), State.SoundDatabase->DatabaseName()));
            QFile::setPermissions(State.SoundDatabase->DatabaseName(), QFile::ReadOwner | QFile::WriteOwner);
        }
        Ports.Log.Clear();
    }
    TLessonStore &Db() { return *State.LessonDatabase; }
    QString Value(const QString &sql, const QVariantList &values = {}) { return Db().QueryValue(sql, values); }
    int Words() { return Value(QStringLiteral("SELECT COUNT(*) FROM nodes")).toInt(); }
    // A copy of hello.mp3 in the test's folder, with its last byte changed when altered.
    QString Mp3(const QString &name, bool altered = false)
    {
        const QString path = Files.filePath(name);
        QFile::remove(path);
        QFile source(HelloMp3);
        if (!source.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = source.readAll();
        if (altered)
            bytes[bytes.size() - 1] = char(bytes.at(bytes.size() - 1) ^ 0x5a);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }
    QByteArray StoredSound(qint32 id)
    {
        TLessonStore store(State.SoundDatabase->DatabaseName());
        store.Connect();
        if (!store.HasSound(id))
            return {};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.mp3"));
        store.ExportSoundToFile(path, id);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Type(const QString &word, const QString &pos = QString(), const QString &meaning = QString())
    {
        Editor.SetText(TWordEditorField::Word, word);
        Editor.SetText(TWordEditorField::Pos, pos);
        Editor.SetText(TWordEditorField::Meaning, meaning);
    }
    void Choose(const QString &path)
    {
        Dialogs.Files = {path};
        Editor.SelectSoundClick();
    }
};

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWordEditor : public QObject
{
    Q_OBJECT

private slots:
    void addModeView()
    {
        TEditorWorld w;
        w.Editor.OpenAdd();
        QVERIFY(w.View.Visible);
        QVERIFY(w.Ports.Log.Has(QStringLiteral("ControlBar.Close")) || w.Ports.Log.Has(QStringLiteral("Sound.StopSound")));
        const TWordEditorViewState &s = w.View.Shown;
        QCOMPARE(s.Caption, QStringLiteral("Thêm từ"));
        QCOMPARE(s.SaveCaption, QStringLiteral("Thêm"));
        QCOMPARE(s.SaveHint, QStringLiteral("Thêm"));
        QCOMPARE(s.ViewHint, QStringLiteral("Thêm và Xem"));
        QVERIFY(!s.ButtonsEnabled);
        QVERIFY(s.SoundSearchShown);
        QCOMPARE(w.View.Focused, TWordEditorField::Word);
        // Blanks alone enable the buttons; saving them is refused.
        w.Type(QStringLiteral("   "));
        QVERIFY(w.View.Shown.ButtonsEnabled);
        w.Editor.SaveClick();
        QCOMPARE(w.Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Error, QStringLiteral("Bạn chưa nhập Từ!")}));
        QCOMPARE(w.Words(), 4);
        QVERIFY(w.View.Visible);
    }

    void duplicates_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("pos");
        QTest::addColumn<QString>("warning"); // empty: added
        const QString hint = QStringLiteral(
            "\r\nNếu muốn thay đổi, bạn hãy mở Danh sách từ và nhấp đôi vào từ cần thay đổi để sửa!");
        QTest::newRow("same title, other part of speech") << "run" << "v" << QString();
        QTest::newRow("same title and part") << "run" << "n" << QStringLiteral("Từ này đã có: run (n)") + hint;
        QTest::newRow("blanks trimmed") << "  walk  " << " v " << QStringLiteral("Từ này đã có: walk (v)") + hint;
        QTest::newRow("no part of speech") << "talk" << "" << QStringLiteral("Từ này đã có: talk") + hint;
        QTest::newRow("a new word") << "jump" << "v" << QString();
    }
    void duplicates()
    {
        QFETCH(QString, word);
        QFETCH(QString, pos);
        QFETCH(QString, warning);
        TEditorWorld w;
        w.Editor.OpenAdd();
        w.Type(word, pos);
        w.Editor.SaveClick();
        if (warning.isEmpty()) {
            QCOMPARE(w.Words(), 5);
            QCOMPARE(w.Ports.Notices.Shown.last(),
                     (TNotice{TNoticeKind::Notice, QStringLiteral("Đã thêm từ: ") + word.trimmed()}));
        } else {
            QCOMPARE(w.Words(), 4);
            QCOMPARE(w.Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Warning, warning}));
            QCOMPARE(w.View.Focused, TWordEditorField::Word);
        }
        QVERIFY(w.View.Visible); // add mode stays open either way
    }

    // The new word: trimmed, loved, in today's list and at the end of an open
    // table; the counters follow; the editor is empty and ready for the next.
    void addedWordIsLovedAndInTodaysList()
    {
        TEditorWorld w;
        w.State.Session.CurrentLesson.remote = 1; // its journal is kept
        WriteBoolSetting(Key(SettingKey::SoundSearch), true);
        w.Table.Visible = true;
        w.Editor.OpenAdd();
        w.Type(QStringLiteral("  cat "), QStringLiteral(" n"), QStringLiteral(" con mèo "));
        w.Editor.SetText(TWordEditorField::Example, QStringLiteral("A cat. "));
        w.Editor.SaveClick();
        const QString id = w.Value(QStringLiteral("SELECT id FROM nodes WHERE title = 'cat'"));
        QVERIFY(!id.isEmpty());
        QCOMPARE(w.Value(QStringLiteral("SELECT pos || '|' || meaning || '|' || example || '|' || loop_ || '|' || "
                                        "remote || '|' || level || '|' || unit FROM nodes WHERE id = ?"),
                         {id}),
                 QStringLiteral("n|con mèo|A cat.|2|-1|0|"));
        QCOMPARE(w.Value(QStringLiteral("SELECT loved_on FROM nodes WHERE id = ?"), {id}),
                 QStringLiteral("2026-12-12 09:00:00"));
        QCOMPARE(w.Value(QStringLiteral("SELECT COUNT(*) FROM wods WHERE wid = ? AND date = '2026-12-12'"), {id}),
                 QStringLiteral("1"));
        QCOMPARE(w.Value(QStringLiteral("SELECT value FROM sync WHERE nid = ? AND field = 'loved_on'"), {id}),
                 QStringLiteral("2026-12-12 09:00:00"));
        QCOMPARE(ReadSetting(Key(SettingKey::Loved), {}), QStringLiteral("1"));
        QVERIFY(w.Ports.Log.Has(QStringLiteral("Panel.UpdateCounters")));
        QVERIFY(w.Ports.Log.Has(QStringLiteral("Sound.DeletePlayedSoundFiles")));
        QCOMPARE(w.Table.Calls, QStringList{QStringLiteral("Append(%1)").arg(id)});
        QCOMPARE(w.View.Shown.Texts, TWordEditorTexts());
        QVERIFY(w.View.Visible);

        // Without the sound search the word looks for no sound.
        ClearSoundSearch();
        w.Type(QStringLiteral("dog"));
        w.Editor.SaveClick();
        QCOMPARE(w.Value(QStringLiteral("SELECT remote FROM nodes WHERE title = 'dog'")), QStringLiteral("0"));
    }

    // "Xem" in add mode: the word is added and shown on the card.
    void viewAddsAndShows()
    {
        TEditorWorld w;
        w.Editor.OpenAdd();
        w.Type(QStringLiteral("fox"), QStringLiteral("n"), QStringLiteral("con cáo"));
        w.Editor.ViewClick();
        const qint64 id = w.Value(QStringLiteral("SELECT id FROM nodes WHERE title = 'fox'")).toLongLong();
        QCOMPARE(w.Editor.WordId(), id);
        QCOMPARE(w.State.Session.CurrentWord.id, qint32(id));
        QVERIFY(w.Ports.Log.Has(QStringLiteral("Card.ShowWordFull(fox)")) || w.Ports.Log.Entries.join(u' ').contains(u"ShowWordFull"));
        QVERIFY(!w.Ports.Notices.Shown.contains(TNotice{TNoticeKind::Notice, QStringLiteral("Đã thêm từ: fox")}));
        QVERIFY(w.View.Visible);
    }

    // A write that fails leaves nothing: no word, no mark, no row, no counters.
    void addingIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("loved mark") << QStringLiteral(
            "CREATE TRIGGER fail BEFORE UPDATE OF loved_on ON nodes BEGIN SELECT RAISE(ABORT, 'no'); END");
        QTest::newRow("journal row") << QStringLiteral(
            "CREATE TRIGGER fail BEFORE INSERT ON sync BEGIN SELECT RAISE(ABORT, 'no'); END");
        QTest::newRow("today's row") << QStringLiteral(
            "CREATE TRIGGER fail BEFORE INSERT ON wods BEGIN SELECT RAISE(ABORT, 'no'); END");
    }
    void addingIsAllOrNothing()
    {
        QFETCH(QString, trigger);
        TEditorWorld w;
        w.State.Session.CurrentLesson.remote = 1;
        w.Db().ExecuteBound(trigger, {});
        w.Table.Visible = true;
        w.Editor.OpenAdd();
        w.Type(QStringLiteral("cat"), QStringLiteral("n"));
        w.Editor.SaveClick();
        QCOMPARE(w.Boxes.Shown.size(), 1);
        QCOMPARE(w.Boxes.Shown.first().Text, QStringLiteral("Rất tiếc. Có lỗi xảy ra khi thêm từ mới!"));
        QCOMPARE(w.Words(), 4);
        QCOMPARE(w.Value(QStringLiteral("SELECT COUNT(*) FROM sync")), QStringLiteral("0"));
        QVERIFY(w.Table.Calls.isEmpty());
        QVERIFY(!w.Ports.Log.Has(QStringLiteral("Panel.UpdateCounters")));
        QVERIFY(w.Ports.Notices.Shown.isEmpty());
        QCOMPARE(w.View.Shown.Texts.Word, QStringLiteral("cat")); // kept for another try
        // Once the fault is gone the same word is added, not taken for a duplicate.
        w.Db().ExecuteBound(QStringLiteral("DROP TRIGGER fail"), {});
        w.Editor.SaveClick();
        QCOMPARE(w.Words(), 5);
    }

    // A chosen mp3 becomes the word's sound and its mark; a store that is not
    // there is said, and the word is added without it.
    void chosenSoundIsStored()
    {
        TEditorWorld w;
        WriteBoolSetting(Key(SettingKey::SoundSearch), true);
        w.Editor.OpenAdd();
        const QString mp3 = w.Mp3(QStringLiteral("Cat Sound.MP3"));
        w.Choose(mp3);
        QCOMPARE(w.Dialogs.Requests.last().Filter, QStringLiteral("mp3 (*.mp3 *.MP3 *.Mp3 *.mP3)"));
        QVERIFY(w.View.Shown.SoundFileShown);
        QCOMPARE(w.View.Shown.SoundFileCaption, QStringLiteral("Cat Sound.MP3"));
        w.Editor.SoundFileClick();
        QVERIFY(w.Ports.Log.Has(QStringLiteral("Sound.PlaySoundFile(%1)").arg(mp3)));
        w.Editor.SoundFileRightClick();
        QCOMPARE(w.Ports.Log.Entries.last(), QStringLiteral("Sound.StopSound"));
        w.Type(QStringLiteral("cat"));
        w.Editor.SaveClick();
        const qint32 id = w.Value(QStringLiteral("SELECT id FROM nodes WHERE title = 'cat'")).toInt();
        QCOMPARE(w.Value(QStringLiteral("SELECT remote FROM nodes WHERE id = ?"), {id}), QStringLiteral("1"));
        QCOMPARE(w.StoredSound(id), FileBytes(mp3));
        QVERIFY(!w.View.Shown.SoundFileShown);
        QVERIFY(w.Editor.ChosenSoundFile().isEmpty());
    }

    void missingSoundStoreIsSaid()
    {
        TEditorWorld w(false);
        QFile::remove(w.State.SoundDatabase->DatabaseName());
        w.Editor.OpenAdd();
        w.Choose(w.Mp3(QStringLiteral("cat.mp3")));
        w.Type(QStringLiteral("cat"));
        w.Editor.SaveClick();
        QCOMPARE(w.Ports.Notices.Shown.last(),
                 (TNotice{TNoticeKind::Error,
                          QStringLiteral("Rất tiếc! không có file âm thanh: ") + w.State.SoundDatabase->DatabaseName()}));
        QCOMPARE(w.Value(QStringLiteral("SELECT remote FROM nodes WHERE title = 'cat'")), QStringLiteral("0"));
    }

    // Only an mp3 no larger than a fetched word sound is taken; a refused file
    // is said and the choice is empty.
    void refusedSoundFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text named mp3") << QByteArray("this is no sound at all");
        QTest::newRow("empty") << QByteArray();
        QByteArray large("ID3\x03", 4);
        large.append(QByteArray(2 * 1024 * 1024, '\0'));
        QTest::newRow("over 2 MB") << large;
    }
    void refusedSoundFiles()
    {
        QFETCH(QByteArray, bytes);
        TEditorWorld w;
        w.Editor.OpenAdd();
        w.Choose(w.Mp3(QStringLiteral("good.mp3")));
        QVERIFY(w.View.Shown.SoundFileShown);
        const QString path = w.Files.filePath(QStringLiteral("bad.mp3"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        w.Choose(path);
        QCOMPARE(w.Ports.Notices.Shown.last().Kind, TNoticeKind::Error);
        QVERIFY(w.Ports.Notices.Shown.last().Text.endsWith(QStringLiteral(": bad.mp3")));
        QVERIFY(w.Editor.ChosenSoundFile().isEmpty());
        QVERIFY(!w.View.Shown.SoundFileShown);
        // A cancelled dialog empties the choice too.
        w.Choose(w.Mp3(QStringLiteral("good.mp3")));
        w.Dialogs.Files.clear();
        w.Editor.SelectSoundClick();
        QVERIFY(w.Editor.ChosenSoundFile().isEmpty());
    }

    // The user's choice replaces a stored sound of the same size.
    void chosenSoundReplacesSameSize()
    {
        TEditorWorld w;
        const qint32 run = w.Lesson.Ids.at(0);
        {
            TLessonStore store(w.State.SoundDatabase->DatabaseName());
            store.Connect();
            store.AddSoundFromFile(run, HelloMp3);
        }
        const QString altered = w.Mp3(QStringLiteral("run.mp3"), true);
        QCOMPARE(QFileInfo(altered).size(), QFileInfo(HelloMp3).size());
        w.Editor.OpenEditTableRow(run, 2);
        w.Choose(altered);
        w.Editor.SaveClick();
        QCOMPARE(w.StoredSound(run), FileBytes(altered));
    }

    // A table row: its texts from the store, the focus on the clicked column;
    // a save rewrites it, refreshes the table's row by id and closes.
    void editTableRow()
    {
        TEditorWorld w;
        const qint32 walk = w.Lesson.Ids.at(1);
        w.Db().ExecuteBound(QStringLiteral("UPDATE nodes SET example = 'I walk.' WHERE id = ?"), {walk});
        w.Table.Visible = true;
        w.Editor.OpenEditTableRow(walk, 5);
        QCOMPARE(w.Editor.Mode(), TWordEditorMode::EditTableRow);
        const TWordEditorViewState &s = w.View.Shown;
        QCOMPARE(s.Caption, QStringLiteral("Sửa từ: walk"));
        QCOMPARE(s.SaveCaption, QStringLiteral("Lưu"));
        QCOMPARE(s.SaveHint, QStringLiteral("Lưu và Đóng"));
        QCOMPARE(s.ViewHint, QStringLiteral("Lưu và Xem"));
        QCOMPARE(s.Texts, (TWordEditorTexts{QStringLiteral("walk"), QStringLiteral("v"), QString(),
                                             QStringLiteral("walk (nghĩa)"), QStringLiteral("I walk.")}));
        QCOMPARE(w.View.Focused, TWordEditorField::Meaning);
        QVERIFY(s.SoundSearchShown);
        w.Editor.SetText(TWordEditorField::Meaning, QStringLiteral(" đi bộ "));
        w.Editor.SaveClick();
        QCOMPARE(w.Value(QStringLiteral("SELECT meaning FROM nodes WHERE id = ?"), {walk}), QStringLiteral("đi bộ"));
        QCOMPARE(w.Table.Calls, QStringList{QStringLiteral("Refresh(%1)").arg(walk)});
        QCOMPARE(w.Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Notice, QStringLiteral("Đã sửa: walk")}));
        QVERIFY(!w.View.Visible);
    }

    void focusOfTheClickedColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("field");
        QTest::newRow("word") << 2 << int(TWordEditorField::Word);
        QTest::newRow("part of speech") << 3 << int(TWordEditorField::Pos);
        QTest::newRow("phonetic") << 4 << int(TWordEditorField::Phonetic);
        QTest::newRow("meaning") << 5 << int(TWordEditorField::Meaning);
        QTest::newRow("loved: none") << 6 << int(TWordEditorField::None);
    }
    void focusOfTheClickedColumn()
    {
        QFETCH(int, column);
        QFETCH(int, field);
        TEditorWorld w;
        w.Editor.OpenEditTableRow(w.Lesson.Ids.at(0), column);
        QCOMPARE(int(w.View.Focused), field);
    }

    // The current word: its texts, no sound-search box; the save closes.
    void editCurrentWord()
    {
        TEditorWorld w;
        const qint32 talk = w.Lesson.Ids.at(2);
        WriteSetting(Key(SettingKey::VimoNID), QString::number(talk));
        w.Editor.OpenEditCurrentWord();
        QCOMPARE(w.Editor.Mode(), TWordEditorMode::EditCurrentWord);
        QCOMPARE(w.View.Shown.Caption, QStringLiteral("Sửa từ: talk"));
        QCOMPARE(w.View.Shown.Texts.Meaning, QStringLiteral("talk (nghĩa)"));
        QVERIFY(!w.View.Shown.SoundSearchShown);
        w.Editor.SetText(TWordEditorField::Pos, QStringLiteral("v"));
        w.Editor.SaveClick();
        QCOMPARE(w.Value(QStringLiteral("SELECT pos FROM nodes WHERE id = ?"), {talk}), QStringLiteral("v"));
        QCOMPARE(w.Ports.Notices.Shown.last(), (TNotice{TNoticeKind::Notice, QStringLiteral("Đã sửa: talk")}));
        QVERIFY(!w.View.Visible);
    }

    // With no current word (no card yet, or a word deleted since) the boxes are
    // empty and a save reports the failed update, not "Đã sửa".
    void editCurrentWordWithoutOne_data()
    {
        QTest::addColumn<QString>("vimoNid");
        QTest::newRow("no card yet") << QStringLiteral("0");
        QTest::newRow("deleted word") << QStringLiteral("999");
    }
    void editCurrentWordWithoutOne()
    {
        QFETCH(QString, vimoNid);
        TEditorWorld w;
        // The last word edited leaves nothing behind.
        WriteSetting(Key(SettingKey::VimoNID), QString::number(w.Lesson.Ids.at(0)));
        w.Editor.OpenEditCurrentWord();
        w.Editor.SaveClick();
        WriteSetting(Key(SettingKey::VimoNID), vimoNid);
        w.Ports.Notices.Shown.clear();
        w.Editor.OpenEditCurrentWord();
        QCOMPARE(w.View.Shown.Texts, TWordEditorTexts());
        QCOMPARE(w.View.Shown.Caption, QStringLiteral("Sửa từ: "));
        w.Type(QStringLiteral("ghost"));
        w.Editor.SaveClick();
        QCOMPARE(w.Boxes.Shown.size(), 1);
        QCOMPARE(w.Boxes.Shown.first().Text, QStringLiteral("Rất tiếc. Có lỗi xảy ra khi cập nhật dữ liệu!"));
        QVERIFY(w.Ports.Notices.Shown.isEmpty());
        QVERIFY(!w.View.Visible); // the save button closes after a failure too
        QCOMPARE(w.Value(QStringLiteral("SELECT COUNT(*) FROM nodes WHERE title = 'ghost'")), QStringLiteral("0"));
    }

    // After "Xem" the current word is edited as a table row: the next save
    // refreshes the table's row of that id, and stores a chosen sound.
    void viewThenSaveInEditCurrentMode()
    {
        TEditorWorld w;
        const qint32 run = w.Lesson.Ids.at(0);
        WriteSetting(Key(SettingKey::VimoNID), QString::number(run));
        w.Table.Visible = true;
        w.Editor.OpenEditCurrentWord();
        w.Editor.SetText(TWordEditorField::Phonetic, QStringLiteral("rʌn"));
        w.Editor.ViewClick();
        QVERIFY(w.View.Visible);
        QCOMPARE(w.State.Session.CurrentWord.phonetic, QStringLiteral("rʌn"));
        QCOMPARE(w.Editor.Mode(), TWordEditorMode::EditTableRow);
        w.Choose(w.Mp3(QStringLiteral("run.mp3")));
        w.Editor.SaveClick();
        QCOMPARE(w.Table.Calls,
                 (QStringList{QStringLiteral("Refresh(%1)").arg(run), QStringLiteral("Refresh(%1)").arg(run)}));
        QCOMPARE(w.StoredSound(run), FileBytes(HelloMp3));
    }

    // Showing hides a visible completion window; closing restarts the loop
    // after the all-remembered notice and presses the step window's start.
    void showAndClose()
    {
        TEditorWorld w;
        w.Ports.Steps.CompletionVisible = true;
        w.Editor.OpenAdd();
        QVERIFY(w.Ports.Log.Has(QStringLiteral("Steps.HideCompletion")));
        w.State.Session.CountAllRemembered();
        WriteBoolSetting(Key(SettingKey::LearnDone), true);
        ClearPlay(); // the loop was not playing
        w.Ports.Steps.StepWindowVisible = true;
        w.Ports.Log.Clear();
        w.View.CloseEditor();
        QCOMPARE(w.State.Session.AllRememberedCount(), 0);
        QVERIFY(!ReadBoolSetting(Key(SettingKey::LearnDone), true));
        QVERIFY(w.Ports.Log.Has(QStringLiteral("Steps.ClickStart")));
        QVERIFY(IsPlaying());
    }

    // An opener while the editor shows only brings it to the front.
    void openWhileVisibleKeepsTheTyping()
    {
        TEditorWorld w;
        w.Editor.OpenAdd();
        w.Type(QStringLiteral("half typed"));
        WriteSetting(Key(SettingKey::VimoNID), QString::number(w.Lesson.Ids.at(0)));
        w.Editor.OpenEditCurrentWord();
        QVERIFY(w.View.Fronted);
        QCOMPARE(w.Editor.Mode(), TWordEditorMode::Add);
        QCOMPARE(w.View.Shown.Texts.Word, QStringLiteral("half typed"));
    }

    void soundSearchAndHelp()
    {
        TEditorWorld w;
        w.Editor.OpenAdd();
        w.Editor.SoundSearchClick(true);
        QVERIFY(GetSoundSearch());
        w.Editor.SoundSearchClick(false);
        QVERIFY(!GetSoundSearch());
        w.Editor.QuestionClick();
        QCOMPARE(w.Launcher.Urls.size(), 1);
        QVERIFY(w.Launcher.Urls.first().toString().endsWith(QStringLiteral("/addon/vorla.php?task=help&hid=106")));
    }
};

QTEST_GUILESS_MAIN(TestWordEditor)
#include "tst_wordeditor.moc"
