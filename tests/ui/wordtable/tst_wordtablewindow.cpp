// The word table in the started program on a fixed 1920x1080 offscreen screen:
// opened from the panel's total, marked, selected, searched; each state saved as
// a PNG picture under the build folder.

#include "support/ScriptedMessageBoxes.h"
#include "support/StartedMainWindow.h"

#include "learning/MainWindowState.h"
#include "screens/panel/LoopHolds.h"
#include "storage/Settings.h"
#include "ui/wordtable/WordTableWindow.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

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

private slots:
    void initTestCase() { PrepareProgramRoot(FRoot); }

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
};

QTEST_MAIN(TestWordTableWindow)
#include "tst_wordtablewindow.moc"
