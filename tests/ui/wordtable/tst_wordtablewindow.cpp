// The word table in the started program on a fixed 1920x1080 offscreen screen:
// opened from the panel's total, marked, selected, searched; each state saved as
// a PNG picture under the build folder.

#include "support/ScriptedMessageBoxes.h"
#include "support/StartedMainWindow.h"

#include "learning/MainWindowState.h"
#include "screens/panel/LoopHolds.h"
#include "screens/wordtable/WordTableModel.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "ui/wordeditor/WordEditorWindow.h"
#include "ui/wordtable/WordTableWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {

// Counts the times a window is raised.
class TRaiseCount : public QObject
{
public:
    explicit TRaiseCount(QWidget &window) { window.installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++Count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestWordTableWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    TScriptedMessageBoxes FBoxes;
    const QString FPictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

    void SaveWindow(QWidget *window, const QString &name)
    {
        QDir().mkpath(FPictures);
        QVERIFY(window->grab().save(FPictures + name + QStringLiteral(".png")));
    }

    // The window under a title bar drawn as a window manager draws one: the
    // offscreen screen has no window manager of its own.
    void SaveWithTitle(QWidget *window, const QString &name)
    {
        const QImage content = window->grab().toImage();
        const int barHeight = 28;
        QImage image(content.width(), content.height() + barHeight, QImage::Format_ARGB32);
        image.fill(QColor(0x3c, 0x3f, 0x41));
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(10, 0, content.width() - 20, barHeight), Qt::AlignVCenter | Qt::AlignLeft,
                         window->windowTitle());
        painter.drawImage(0, barHeight, content);
        painter.end();
        QDir().mkpath(FPictures);
        QVERIFY(image.save(FPictures + name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase() { PrepareProgramRoot(FRoot); }

    // Another accent chosen in the preferences while the table is up: the
    // table asks the store opened anew which words have a sound.
    void accentChangeRereadsTheSoundPictures()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        QTest::mousePress(program.Control("LabelTotalWords"), Qt::LeftButton, {}, QPoint(3, 3));
        TWordTableWindow &window = program.Program.WordTableWindow();
        QVERIFY(window.isVisible());
        QAbstractItemModel *model = window.Table()->model();
        QVERIFY(model->rowCount() > 0);
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        const QString other = GetAccent() == u"uk" ? QStringLiteral("us") : QStringLiteral("uk");
        program.Program.Preferences().Window().Logic().AccentPressed(other);
        QCOMPARE(GetAccent(), other);
        QCOMPARE(program.Program.State().SoundDatabase->DatabaseName(), GetCurrentSoundDbPath());
        bool soundsAskedAgain = false;
        for (const QList<QVariant> &call : std::as_const(changed)) {
            const auto roles = call.at(2).value<QList<int>>();
            soundsAskedAgain = soundsAskedAgain
                               || (roles.contains(Qt::DecorationRole) && call.at(0).toModelIndex().row() == 0
                                   && call.at(1).toModelIndex().row() == model->rowCount() - 1);
        }
        QVERIFY(soundsAskedAgain);
        window.close();
    }

    // The sample lesson's table is titled with the sample lesson's name.
    void sampleLessonTitle()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        QCOMPARE(GetLesson(), QStringLiteral("trial"));
        QTest::mousePress(program.Control("LabelTotalWords"), Qt::LeftButton, {}, QPoint(3, 3));
        TWordTableWindow &window = program.Program.WordTableWindow();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Từ có trong bài học (100 từ căn bản)"));
        window.resize(900, 360);
        QTest::qWait(0);
        SaveWithTitle(&window, QStringLiteral("wordtable-sample-lesson-title"));
        window.close();
    }

    // The total opens the whole lesson; the table holds the loop while it is up;
    // marks, sound pictures, a selection and the focused row show; a search narrows
    // it; closing lets the loop go.
    void tableStates()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        TLessonStore &lesson = *program.Program.State().LessonDatabase;
        lesson.Connect();
        lesson.ExecuteBound(QStringLiteral("UPDATE nodes SET learned_on = '2026-12-01 10:00:00' WHERE id % 3 = 0"), {});
        lesson.ExecuteBound(QStringLiteral("UPDATE nodes SET loved_on = '2026-12-01 10:00:00' WHERE id % 4 = 1"), {});

        QTest::mousePress(program.Control("LabelTotalWords"), Qt::LeftButton, {}, QPoint(3, 3));
        TWordTableWindow &window = program.Program.WordTableWindow();
        QVERIFY(window.isVisible());
        QVERIFY(program.Program.LoopHolds().IsHeldBy(TLoopHold::WordTable));
        window.resize(900, 700);
        QTableView *grid = window.Table();
        QVERIFY(grid->model()->rowCount() >= 30);
        QCOMPARE(window.Status(), QStringLiteral("%1 từ").arg(grid->model()->rowCount()));
        QCOMPARE(grid->horizontalHeader()->sectionSize(0), 50);
        QCOMPARE(grid->horizontalHeader()->sectionSize(5), 320);
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Từ có trong bài học (")));
        grid->setCurrentIndex(grid->model()->index(2, 2));
        grid->selectionModel()->select(grid->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->selectionModel()->select(grid->model()->index(4, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTest::qWait(0);
        SaveWindow(&window, QStringLiteral("wordtable-marks-selection"));

        window.SearchBox()->setText(QStringLiteral("a"));
        window.LearnedFilter()->setCurrentIndex(1);
        QVERIFY(window.Status().contains(QStringLiteral("(có chứa \"a\") được tìm trong")));
        SaveWindow(&window, QStringLiteral("wordtable-search"));

        // Space and Esc in the table leave the card and the program alone.
        QTest::keyClick(grid, Qt::Key_Escape);
        QVERIFY(program.Form.isVisible());

        window.close();
        QVERIFY(!program.Program.LoopHolds().IsHeldBy(TLoopHold::WordTable));
    }

    // N and B, pressed and released over a selection, mark exactly the rows the
    // user selected, whatever letter the focused cell starts with: the press
    // moves neither the selection nor the focused row to a row that starts
    // with the key's letter.
    void keysActOnTheSelectedRows_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("cellStartsWithKey");
        QTest::addColumn<int>("rowCount");
        QTest::newRow("N, part of speech n, one row") << int(Qt::Key_N) << int(wtcPos) << true << 1;
        QTest::newRow("N, part of speech n, three rows") << int(Qt::Key_N) << int(wtcPos) << true << 3;
        QTest::newRow("N, another part of speech, one row") << int(Qt::Key_N) << int(wtcPos) << false << 1;
        QTest::newRow("N, other words, three rows") << int(Qt::Key_N) << int(wtcTitle) << false << 3;
        QTest::newRow("B, a word with b, one row") << int(Qt::Key_B) << int(wtcTitle) << true << 1;
        QTest::newRow("B, words with b, two rows") << int(Qt::Key_B) << int(wtcTitle) << true << 2;
        QTest::newRow("B, other words, three rows") << int(Qt::Key_B) << int(wtcTitle) << false << 3;
    }
    void keysActOnTheSelectedRows()
    {
        QFETCH(int, key);
        QFETCH(int, column);
        QFETCH(bool, cellStartsWithKey);
        QFETCH(int, rowCount);
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        program.Program.WordLists().OpenLessonWords();
        TWordTableWindow &window = program.Program.WordTableWindow();
        QVERIFY(window.isVisible());
        QTableView *grid = window.Table();
        QAbstractItemModel *model = grid->model();
        const QString letter = key == Qt::Key_N ? QStringLiteral("n") : QStringLiteral("b");
        const auto text = [model](int row, int col) { return model->index(row, col).data().toString(); };
        QList<int> matching;
        QList<int> others;
        for (int row = 0; row < model->rowCount(); ++row)
            (text(row, column).startsWith(letter, Qt::CaseInsensitive) ? matching : others).append(row);
        // Rows of the letter remain outside the selection, where a search would go.
        const QList<int> &pool = cellStartsWithKey ? matching : others;
        QVERIFY(pool.size() >= rowCount + 2);
        QVERIFY(matching.size() >= (cellStartsWithKey ? rowCount + 2 : 1));
        QList<int> chosen = (cellStartsWithKey ? matching : others).mid(1, rowCount);
        QCOMPARE(chosen.size(), rowCount);
        if (rowCount > 1)
            chosen.last() = (cellStartsWithKey ? matching : others).at(rowCount + 1); // not next to the others

        grid->setFocus();
        grid->selectionModel()->clearSelection();
        for (const int row : std::as_const(chosen))
            grid->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->selectionModel()->setCurrentIndex(model->index(chosen.first(), column), QItemSelectionModel::NoUpdate);
        const int markColumn = key == Qt::Key_N ? wtcLearned : wtcLoved;
        QStringList marksBefore;
        for (int row = 0; row < model->rowCount(); ++row)
            marksBefore << text(row, markColumn);

        QTest::keyClick(grid, Qt::Key(key));
        program.RunKeyCommands();

        QList<int> selected;
        for (const QModelIndex &index : grid->selectionModel()->selectedRows())
            selected << index.row();
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, chosen);
        QCOMPARE(grid->currentIndex().row(), chosen.first());
        QList<int> changed;
        for (int row = 0; row < model->rowCount(); ++row)
            if (text(row, markColumn) != marksBefore.at(row))
                changed << row;
        QCOMPARE(changed, chosen);
        const int last = chosen.last();
        const bool wasMarked = !marksBefore.at(last).isEmpty();
        const QString prefix = key == Qt::Key_N ? (wasMarked ? QStringLiteral("Chưa nhớ: ") : QStringLiteral("Nhớ: "))
                                                : (wasMarked ? QStringLiteral("Hết thích: ") : QStringLiteral("Thích: "));
        QCOMPARE(window.Status(), prefix + text(last, wtcTitle));
        window.close();
    }

    // With a background colour the table stays on top; the editor opened on
    // a row by a double click comes above it, tied to it, with the focus in
    // the box of the clicked column. A picture of the screen: the table, then
    // A colour chosen while the table is up brings the full-screen backdrop. The
    // window manager raises the backdrop when it is clicked: after any press on
    // it the table goes back above it, never out of sight while it holds the loop.
    void pressOnTheBackdropKeepsTheTableAbove_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("left") << Qt::LeftButton << false;
        QTest::newRow("middle") << Qt::MiddleButton << false;
        QTest::newRow("double click") << Qt::LeftButton << true;
    }
    void pressOnTheBackdropKeepsTheTableAbove()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, doubleClick);
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Color), QString())); // the table opens without one
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        program.Program.WordLists().OpenLessonWords();
        TWordTableWindow &table = program.Program.WordTableWindow();
        QVERIFY(table.isVisible());
        QVERIFY(!table.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Color), QStringLiteral("2F67BF")));
        program.Form.ApplyFormColor();
        QWidget &backdrop = program.Form.Backdrop();
        QVERIFY(backdrop.isVisible());
        QVERIFY(program.Program.LoopHolds().IsHeldBy(TLoopHold::WordTable));

        TRaiseCount tableRaised(table);
        backdrop.raise(); // as the window manager does under a press
        const QPoint place = backdrop.rect().center();
        if (doubleClick)
            QTest::mouseDClick(&backdrop, button, {}, place);
        else
            QTest::mouseClick(&backdrop, button, {}, place);
        QVERIFY(tableRaised.Count > 0);
        QVERIFY(table.isVisible());

        table.close();
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Color), QString()));
    }

    // the editor over it.
    void editorOpensAboveTheTopmostTable()
    {
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Color), QStringLiteral("2F67BF")));
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        program.Program.WordLists().OpenLessonWords();
        TWordTableWindow &table = program.Program.WordTableWindow();
        QVERIFY(table.isVisible());
        QVERIFY(table.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        table.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&table));
        QTableView *grid = table.Table();
        const QModelIndex meaning = grid->model()->index(3, wtcMeaning);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(meaning).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(meaning).center());

        TWordEditorWindow &editor = program.Program.WordEditor();
        QVERIFY(editor.isVisible());
        QVERIFY(editor.isModal());
        QVERIFY(editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(editor.windowHandle()->transientParent(), table.windowHandle());
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QCOMPARE(editor.focusWidget(), static_cast<QWidget *>(editor.EditMeaning));
        QCOMPARE(editor.EditMeaning->toPlainText(), meaning.data().toString());

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QImage image(screen.size(), QImage::Format_ARGB32);
        image.fill(QColor(0x2f, 0x67, 0xbf)); // the backdrop's colour
        QPainter painter(&image);
        for (QWidget *window : {static_cast<QWidget *>(&table), static_cast<QWidget *>(&editor)})
            painter.drawImage(window->pos(), window->grab().toImage());
        painter.end();
        QDir().mkpath(FPictures);
        QVERIFY(image.save(FPictures + QStringLiteral("wordeditor-over-topmost-table.png")));

        QTest::keyClick(&editor, Qt::Key_Escape);
        QVERIFY(!editor.isVisible());
        table.close();
        QVERIFY(WriteSetting(QString::fromLatin1(SettingKey::Color), QString()));
    }
};

QTEST_MAIN(TestWordTableWindow)
#include "tst_wordtablewindow.moc"
