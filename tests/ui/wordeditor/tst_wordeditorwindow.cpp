// The word editor's window on a fixed 1920x1080 offscreen screen: add mode with
// a chosen sound, edit mode of a table row, Enter in the word box, the hold on
// the loop and the hover colours. Each state is saved as a PNG picture.

#include "support/FakeScheduler.h"
#include "support/LessonWorld.h"
#include "support/RecordingPorts.h"
#include "support/StartedMainWindow.h"
#include "support/TodayLesson.h"

#include "screens/panel/LearningLoop.h"
#include "screens/wordlists/WordLists.h"
#include "screens/wordtable/WordTable.h"
#include "storage/Settings.h"
#include "ui/card/ControlBarWindow.h"
#include "ui/card/WordCardWindow.h"
#include "ui/notices/NoticePopup.h"
#include "ui/statistics/StatisticsWindow.h"
#include "ui/wordeditor/WordEditorWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString Pictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");
const QString HelloMp3 = QStringLiteral(VORLA_SOURCE_DIR "/tests/fixtures/audio/hello.mp3");

struct TSeams
{
    TFakeScheduler Scheduler;
    TScopedFakeScheduler Installed{Scheduler};
    TScriptedMessageBoxes Boxes;
    TScopedMessageBoxes BoxScope{Boxes};
    TScriptedFileDialogs Dialogs;
    TScopedFileDialogs DialogScope{Dialogs};
    TSeams() { Scheduler.Clock().Set(QDate(2026, 12, 12), QTime(9, 0)); }
};

struct TEditorWindowWorld : TSeams
{
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson{State,
                        {QVariantMap{{QStringLiteral("title"), QStringLiteral("apple")},
                                     {QStringLiteral("pos"), QStringLiteral("n")},
                                     {QStringLiteral("phonetic"), QStringLiteral("ˈæp.əl")},
                                     {QStringLiteral("meaning"), QStringLiteral("quả táo\ntrái bom (tiếng lóng)")},
                                     {QStringLiteral("example"), QStringLiteral("An apple a day keeps the doctor away.")}}},
                        Ports.Notices, Ports.ModeLabel};
    TLearningLoop Loop{State, Ports.Ports};
    TLoopHolds Holds;
    TNoWordEditorTable Table;
    TWordEditorWindow Window{State, Ports.Ports, Loop, Holds, Table};
};

void Save(QWidget &window, const QString &name)
{
    QDir().mkpath(Pictures);
    QVERIFY(window.grab().save(Pictures + name + QStringLiteral(".png")));
}

} // namespace

class TestWordEditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void addModeWithAChosenSound()
    {
        TEditorWindowWorld w;
        w.Window.Logic().OpenAdd();
        QVERIFY(QTest::qWaitForWindowExposed(&w.Window));
        QVERIFY(w.Holds.IsHeldBy(TLoopHold::WordEditor));
        QCOMPARE(w.Window.size(), QSize(444, 238));
        QCOMPARE(w.Window.windowTitle(), QStringLiteral("Thêm từ"));
        QCOMPARE(w.Window.BtnSave->text(), QStringLiteral("Thêm"));
        QVERIFY(!w.Window.BtnSave->isEnabled());
        QVERIFY(w.Window.isModal());
        QTest::keyClicks(w.Window.EditWord, QStringLiteral("banana"));
        QVERIFY(w.Window.BtnSave->isEnabled() && w.Window.BtnView->isEnabled());
        QTest::keyClicks(w.Window.EditPos, QStringLiteral("n"));
        w.Window.EditPhonetic->setText(QStringLiteral("bəˈnɑː.nə")); // typed text beyond ASCII
        w.Window.EditMeaning->setPlainText(QStringLiteral("quả chuối"));
        QTest::keyClicks(w.Window.EditExample, QStringLiteral("A ripe banana."));
        w.Dialogs.Files = {HelloMp3};
        QTest::mouseClick(w.Window.LabelSelectSound, Qt::LeftButton);
        QVERIFY(w.Window.LabelSoundFile->isVisible());
        QCOMPARE(w.Window.LabelSoundFile->text(), QStringLiteral("hello.mp3"));
        QCOMPARE(w.Window.LabelSoundFile->x(), w.Window.LabelSelectSound->width() + 10 + w.Window.LabelSelectSound->x());
        QCOMPARE(w.Window.LabelSelectSound->text(), QStringLiteral("Chọn âm thanh (.mp3)..."));
        QCOMPARE(w.Window.CheckBoxSoundSearch->text(), QStringLiteral("Tự động tìm âm thanh"));
        Save(w.Window, QStringLiteral("word-editor-add-sound"));

        // Hover colours of the help panel and the sound label.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(w.Window.PanelQuestion, &enter);
        QCOMPARE(w.Window.PanelQuestion->palette().color(QPalette::Window), QColor(0x10, 0x9d, 0xe7));
        QCoreApplication::sendEvent(w.Window.LabelSelectSound, &enter);
        QCOMPARE(w.Window.LabelSelectSound->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w.Window.PanelQuestion, &leave);
        QCOMPARE(w.Window.PanelQuestion->palette().color(QPalette::Window), QColor(0x33, 0xcc, 0xff));

        // Enter in the word box adds; the editor stays, empty, for the next word.
        QTest::keyClick(w.Window.EditWord, Qt::Key_Return);
        QCOMPARE(w.State.LessonDatabase->QueryValue(QStringLiteral("SELECT meaning FROM nodes WHERE title = 'banana'")),
                 QStringLiteral("quả chuối"));
        QVERIFY(w.Window.isVisible());
        QVERIFY(w.Window.EditWord->text().isEmpty());
        QVERIFY(w.Window.EditMeaning->toPlainText().isEmpty());
        QVERIFY(!w.Window.LabelSoundFile->isVisible());

        w.Window.close();
        QVERIFY(!w.Holds.IsHeld());
    }

    void editModeOfATableRow()
    {
        TEditorWindowWorld w;
        w.Window.Logic().OpenEditTableRow(w.Lesson.Ids.first(), 5);
        QVERIFY(QTest::qWaitForWindowExposed(&w.Window));
        QCOMPARE(w.Window.windowTitle(), QStringLiteral("Sửa từ: apple"));
        QCOMPARE(w.Window.BtnSave->text(), QStringLiteral("Lưu"));
        QCOMPARE(w.Window.BtnSave->toolTip(), QStringLiteral("Lưu và Đóng"));
        QCOMPARE(w.Window.EditMeaning->toPlainText(), QStringLiteral("quả táo\ntrái bom (tiếng lóng)"));
        QCOMPARE(w.Window.EditExample->text(), QStringLiteral("An apple a day keeps the doctor away."));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Window.EditMeaning));
        Save(w.Window, QStringLiteral("word-editor-edit"));
        w.Window.EditPos->setText(QStringLiteral("noun"));
        QTest::mouseClick(w.Window.BtnSave, Qt::LeftButton);
        QVERIFY(!w.Window.isVisible());
        QCOMPARE(w.State.LessonDatabase->QueryValue(QStringLiteral("SELECT pos FROM nodes WHERE title = 'apple'")),
                 QStringLiteral("noun"));
    }

    // In the started program: the statistics image, the control bar's edit and
    // add, the holds on the loop, notices above the editor.
    void entryPointsInTheProgram()
    {
        QTemporaryDir root;
        PrepareProgramRoot(root);
        TScriptedMessageBoxes boxes;
        TStartedMainWindow program(boxes);
        QVERIFY(program.Start());
        TAssembledProgram &p = program.Program;

        QLabel *stat = program.Control("ImageStat");
        QTest::mousePress(stat, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(p.Statistics().isVisible());
        QVERIFY(p.LoopHolds().IsHeldBy(TLoopHold::Statistics));
        QTest::mousePress(stat, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!p.Statistics().isVisible());
        QVERIFY(!p.LoopHolds().IsHeld());

        TWordCardWindow &card = p.Card();
        QVERIFY(card.IsVisible());
        p.State().Session.CurrentWord = card.Logic()->Word();
        TControlBarWindow &bar = p.ControlBar();
        bar.ShowOver(card.geometry(), card.Color(), false);
        QTest::mousePress(bar.ImageEdit, Qt::LeftButton, {}, QPoint(3, 3));
        TWordEditorWindow &editor = p.WordEditor();
        QVERIFY(editor.isVisible());
        QVERIFY(!bar.isVisible());
        QCOMPARE(editor.Logic().Mode(), TWordEditorMode::EditCurrentWord);
        QCOMPARE(editor.EditWord->text(), p.State().Session.CurrentWord.title);
        QVERIFY(p.LoopHolds().IsHeldBy(TLoopHold::WordEditor));
        p.Notices().ShowNotice(QStringLiteral("Đã sửa: x"));
        QVERIFY(p.Notices().geometry().bottom() < editor.y());
        editor.close();
        QVERIFY(!p.LoopHolds().IsHeld());

        bar.ShowOver(card.geometry(), card.Color(), false);
        bar.Logic()->PanelDblClick();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.Logic().Mode(), TWordEditorMode::Add);
        editor.close();

        // The word table: a double click on a meaning edits that row, whose cells
        // follow the save; "Thêm từ..." adds a word at the end of the table.
        p.WordLists().OpenWordList(wlWholeLesson);
        TWordTable &table = p.WordTable();
        QVERIFY(table.IsOpen());
        TWordTableModel &model = table.Model();
        const int rows = model.rowCount();
        QVERIFY(rows > 0);
        const qint32 id = model.IdAt(0);
        table.CellDoubleClicked(0, wtcMeaning);
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.Logic().Mode(), TWordEditorMode::EditTableRow);
        QCOMPARE(editor.Logic().WordId(), qint64(id));
        editor.EditMeaning->setPlainText(QStringLiteral("nghĩa mới"));
        QTest::mouseClick(editor.BtnSave, Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QCOMPARE(model.data(model.index(model.RowOf(id), wtcMeaning), Qt::DisplayRole).toString(),
                 QStringLiteral("nghĩa mới"));
        table.AddWordClicked();
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.Logic().Mode(), TWordEditorMode::Add);
        editor.EditWord->setText(QStringLiteral("zebra"));
        QTest::keyClick(editor.EditWord, Qt::Key_Return);
        QCOMPARE(model.rowCount(), rows + 1);
        QCOMPARE(model.data(model.index(rows, wtcTitle), Qt::DisplayRole).toString(), QStringLiteral("zebra"));
        editor.close();
        table.Close();
    }
};

QTEST_MAIN(TestWordEditorWindow)
#include "tst_wordeditorwindow.moc"
