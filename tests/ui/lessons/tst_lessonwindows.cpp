// The lesson manager window in the started program, and the lesson download window, on
// a fixed 1920x1080 offscreen screen. Each main state is saved as a PNG picture under
// the build folder.

#include "support/FileBytes.h"
#include "support/LessonDownloadDoubles.h"
#include "support/LessonWorld.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/StartedMainWindow.h"

#include "learning/LearningSession.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "ui/lessons/LessonDownloadWindow.h"
#include "ui/lessons/LessonManagerWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QString Fixture(const QString &name)
{
    return QStringLiteral(VORLA_FIXTURES "/workbook/") + name;
}

const QString kPictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

void SaveWindow(QWidget *window, const QString &name)
{
    QDir().mkpath(kPictures);
    QVERIFY(window->grab().save(kPictures + name + QStringLiteral(".png")));
}

QStringList RowIds(const QTreeWidget *list)
{
    QStringList ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        ids.append(list->topLevelItem(i)->text(0));
    return ids;
}

// The row of the lesson drawn as the current one (blue, bold), -1 when none is.
int HighlightedRow(const QTreeWidget *list)
{
    int found = -1;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        if (row->font(2).bold() && row->foreground(2).color() == QColor(0, 0, 255)) {
            if (found >= 0)
                return -2; // more than one
            found = i;
        }
    }
    return found;
}

} // namespace

class TestLessonWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;
    TScriptedMessageBoxes FBoxes;

private slots:
    void initTestCase()
    {
        PrepareProgramRoot(FRoot);
        TLessonWorld::AddLesson(-1, QStringLiteral("Tiếng Anh giao tiếp"), 3, {QStringLiteral("us")});
        TLessonWorld::AddLesson(-2, QStringLiteral("Từ vựng TOEIC"), 2, {QStringLiteral("us")});
        TLessonWorld::AddLesson(-3, QStringLiteral("Động vật"), 4, {QStringLiteral("us")});
        QVERIFY(WriteSetting(SettingKey::Lesson, "-2"));
        TMainDatabase catalogue(GetMainDbPath());
        catalogue.Connect();
        catalogue.Execute(QStringLiteral("UPDATE lessons SET num = CASE id WHEN -1 THEN 3 WHEN -2 THEN 2 ELSE 4 END, start_date = '2026-12-0' || (-id), "
                                         "point = 10 * -id, is_done = (id = -3)"));
    }

    void lessonManager()
    {
        TStartedMainWindow program(FBoxes);
        QVERIFY(program.Start());
        TLessonManagerWindow &window = program.Program.LessonManager();
        QVERIFY(!window.isVisible());

        // The tray menu's item opens it, and it holds the loop while it is up.
        QAction *item = program.Form.TrayMenu()->findChild<QAction *>(QStringLiteral("LessonManagement1"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Quản lý bài học"));
        item->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Quản lý bài học"));
        QVERIFY(program.Program.LoopHolds().IsHeldBy(TLoopHold::LessonManager));
        QCOMPARE(window.width(), 631);

        // No workbook known: its three controls hidden.
        QVERIFY(!window.btnSync->isVisible());
        QVERIFY(!window.LabelViewSample->isVisible());
        QVERIFY(!window.ImageFolder->isVisible());
        QVERIFY(window.ImageExcel->isVisible());
        SaveWindow(&window, QStringLiteral("lesson-manager-no-workbook"));

        // The list with the current lesson drawn blue and bold.
        QCOMPARE(RowIds(window.LVH), (QStringList{"-3", "-2", "-1"}));
        QCOMPARE(HighlightedRow(window.LVH), 1);
        QVERIFY(window.LVH->isColumnHidden(0));
        QCOMPARE(window.StatusText->text(), QStringLiteral("Tổng số từ: 9"));

        // A workbook remembered: the controls show; the window opened again.
        const QString book = FRoot.filePath(QStringLiteral("Bài học của tôi.xls"));
        QVERIFY(QFile::copy(Fixture(QStringLiteral("import-rows.xls")), book));
        QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(SetSync(book));
        program.Program.OpenLessonManager();
        QVERIFY(window.btnSync->isVisible());
        QCOMPARE(window.LabelViewSample->text(), QStringLiteral("Nội dung: Bài học của tôi.xls"));
        QVERIFY(window.ImageFolder->isVisible());
        window.LVH->topLevelItem(0)->setSelected(true);
        SaveWindow(&window, QStringLiteral("lesson-manager-list"));

        // Dragging the first two rows below the last: stored and refilled.
        window.LVH->clearSelection();
        window.LVH->topLevelItem(0)->setSelected(true);
        window.LVH->topLevelItem(1)->setSelected(true);
        window.LVH->DropAt(QPoint(5, window.LVH->viewport()->height() - 3));
        window.LVH->EndDrag();
        QCOMPARE(RowIds(window.LVH), (QStringList{"-1", "-3", "-2"}));
        QCOMPARE(window.LVH->topLevelItem(0)->text(1), QStringLiteral("1"));
        QCOMPARE(program.Program.State().MainDatabase->ReadLessonList().first().caption, QStringLiteral("-1"));
        QCOMPARE(HighlightedRow(window.LVH), 2);

        // The import panel in the middle of a run: its start controls and the list's
        // commands disabled; a second opening only raises the window.
        bool midRun = false;
        QTimer::singleShot(0, &window, [&] {
            midRun = window.PanelImport->isVisible() && !window.btnSync->isEnabled() && !window.LVH->isEnabled()
                     && !window.btnAddLesson->isEnabled() && !window.BtnBackup->isEnabled();
            program.Program.OpenLessonManager();
            midRun = midRun && window.PanelImport->isVisible();
            window.ProgressBar1->setMaximum(4);
            window.ProgressBar1->setValue(2);
            window.LabelPercent->setText(QStringLiteral("50%"));
            window.LabelProgress->setText(QStringLiteral("Đang xử lý dòng 2/4. Sheet (1/1): Fruit"));
            window.MemoNewWords->appendPlainText(QStringLiteral("Fruit: apple"));
            window.MemoLogs->appendPlainText(QStringLiteral("Bỏ qua dòng 3 vì title không có."));
            SaveWindow(&window, QStringLiteral("lesson-manager-import-running"));
        });
        QTest::mouseClick(window.btnSync, Qt::LeftButton);
        QVERIFY(midRun);
        QVERIFY(window.BtnOK->isVisible());
        QVERIFY(window.btnLogs->isVisible());
        QVERIFY(window.LVH->isEnabled());
        SaveWindow(&window, QStringLiteral("lesson-manager-import-done"));
        QTest::mouseClick(window.BtnOK, Qt::LeftButton);
        QVERIFY(!window.PanelImport->isVisible());

        // Selecting by double click makes the lesson current; the highlight moves.
        const int row = int(RowIds(window.LVH).indexOf(QStringLiteral("-3")));
        window.LVH->clearSelection();
        window.LVH->topLevelItem(row)->setSelected(true);
        const QRect cell = window.LVH->visualItemRect(window.LVH->topLevelItem(row));
        QTest::mouseClick(window.LVH->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(window.LVH->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(GetLesson(), QStringLiteral("-3"));
        QCOMPARE(RowIds(window.LVH).first(), QStringLiteral("-3"));
        QCOMPARE(HighlightedRow(window.LVH), 0);

        // Closing lets the loop go.
        window.close();
        QVERIFY(!program.Program.LoopHolds().IsHeldBy(TLoopHold::LessonManager));
    }

    void downloadWindow()
    {
        TLearningSession session;
        TScriptedDownloadStarter starter;
        TLessonDownloadWindow window(session, &starter);
        const QString name = QStringLiteral("Bài học rất dài: 3000 từ vựng tiếng Anh thông dụng nhất cho người Việt");
        const TDownloadLesson lesson{8, QStringLiteral("VORLA3000"), name, QStringLiteral("uk")};
        RemoveFileIfPresent(GetLessonDbPathFor(QStringLiteral("8")));
        RemoveFileIfPresent(GetLessonSoundDbPath(QStringLiteral("8"), QStringLiteral("uk")));

        // Checked inside the modal loop; the window is closed whatever they say.
        bool refused = false;
        QString accent;
        bool doneShown = false;
        bool widened = false;
        QTimer::singleShot(0, &window, [&] {
            accent = window.LabelAccent->text();
            // Asked again while up: refused at once.
            refused = !window.DownloadLesson(lesson).DataReady && window.LastResult() == 0;
            if (starter.Workers.size() == 1) {
                starter.Workers.last().Progress(100);
                starter.Finish(ReadFileBytes(GetLessonTemplatePath()));
            }
            if (starter.Workers.size() == 2) {
                starter.Workers.last().Progress(45);
                SaveWindow(&window, QStringLiteral("lesson-download-in-progress"));
                starter.Finish(ReadFileBytes(GetSoundTemplatePath()));
            }
            doneShown = window.PanelDone->isVisible();
            widened = window.LabelLesson->width() > 380 && window.PanelDone->width() == window.LabelLesson->width() + 20
                      && window.width() == window.PanelDone->width();
            if (doneShown)
                SaveWindow(&window, QStringLiteral("lesson-download-done"));
            QTest::mouseClick(window.PanelLearnNow, Qt::LeftButton);
            window.close();
        });
        const TDownloadOutcome outcome = window.DownloadLesson(lesson);
        QVERIFY(refused);
        QCOMPARE(accent, QStringLiteral("Giọng Anh"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Đang tải dữ liệu...Xin vui lòng chờ..."));
        QVERIFY(doneShown);
        QVERIFY(widened);
        QVERIFY(outcome.DataReady);
        QVERIFY(outcome.SoundReady);
        QVERIFY(!window.isVisible());
        QVERIFY(!session.SoundDownloadFailed);
        QCOMPARE(starter.Started, (QStringList{"DATA", "SOUND"}));
    }
};

QTEST_MAIN(TestLessonWindows)
#include "tst_lessonwindows.moc"
