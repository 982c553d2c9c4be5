// The word table in the started program on a fixed 1920x1080 offscreen screen:
// opened from the panel's total, marked, selected, searched; each state saved as
// a PNG picture under the build folder.

#include "support/ScriptedMessageBoxes.h"
#include "support/StartedMainWindow.h"

#include "learning/MainWindowState.h"
#include "screens/panel/LoopHolds.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "ui/wordtable/WordTableWindow.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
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
};

QTEST_MAIN(TestWordTableWindow)
#include "tst_wordtablewindow.moc"
