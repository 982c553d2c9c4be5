// The lesson manager's rules without its window: opening, the workbook it refers to,
// selecting, deleting and reordering lessons, the import with its log, and the
// commands refused while an import runs.

#include "content/WorkbookImport.h"
#include "screens/lessons/LessonManager.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"
#include "support/FileBytes.h"
#include "support/HeadlessWindows.h"
#include "support/LessonDownloadDoubles.h"
#include "support/LessonWorld.h"
#include "support/RecordingLessonManagerView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

QString Fixture(const QString &name)
{
    return QStringLiteral(VORLA_FIXTURES "/workbook/") + name;
}

} // namespace

class TestLessonManager : public QObject
{
    Q_OBJECT

    struct TWorld
    {
        TLessonWorld World;
        TRecordingLessonManagerView View;
        TStandInSound Sound;
        TAnsweringLessonDownloads Downloads;
        int StatisticsClosed = 0;
        TLessonManager Manager{View, TLessonManagerLinks{World.State, World.Ports.Notices, World.Switch,
                                                         World.Backup, World.Import, Sound, Downloads,
                                                         [this] { ++StatisticsClosed; }}};
    };
    std::unique_ptr<TWorld> W;

    TLessonWorld &World() { return W->World; }
    TRecordingLessonManagerView &View() { return W->View; }
    TLessonManager &Manager() { return W->Manager; }

    // Three lessons (-1 with 3 words, -2 with 2, -3 with 1), -1 current.
    void StartWithThreeLessons()
    {
        TLessonWorld::AddLesson(-1, QStringLiteral("Tiếng Anh 1"), 3, {QStringLiteral("us")});
        TLessonWorld::AddLesson(-2, QStringLiteral("Bài 2"), 2, {QStringLiteral("us")});
        TLessonWorld::AddLesson(-3, QStringLiteral("Bài 3"), 1, {QStringLiteral("us")});
        World().Start(QStringLiteral("-1"));
        World().Catalogue(QStringLiteral("UPDATE lessons SET num = CASE id WHEN -2 THEN 2 WHEN -3 THEN 1 ELSE num END"));
        World().Ports.Up.Set(TLoopHold::LessonManager, true);
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const TMessageBox &box : W->World.Boxes.Shown)
            texts.append(box.Text);
        return texts;
    }
    QString Order()
    {
        QStringList ids;
        for (const TLessonListItem &item : World().State.MainDatabase->ReadLessonList())
            ids.append(item.caption);
        return ids.join(u' ');
    }

private slots:
    void init() { W = std::make_unique<TWorld>(); }
    void cleanup() { W.reset(); }

    // --- The workbook -----------------------------------------------------------------------

    void resolveWorkbook_data()
    {
        QTest::addColumn<QString>("sync");    // what the setting names (files made below)
        QTest::addColumn<bool>("sample");     // "import/Lessons.xls" lies in the program folder
        QTest::addColumn<QString>("expected"); // "sync", "sample" or ""
        QTest::newRow("an existing workbook") << "book.xls" << true << "sync";
        QTest::newRow("in capitals") << "BOOK.XLS" << true << "sync";
        QTest::newRow("blank, hash, percent, accents") << "my #1 100% bài.xls" << false << "sync";
        QTest::newRow("missing: the sample") << "gone.xls" << true << "sample";
        QTest::newRow("empty: the sample") << "" << true << "sample";
        QTest::newRow("a program, not a workbook") << "run.sh" << true << "sample";
        QTest::newRow("a folder named like a workbook") << "folder.xls/" << true << "sample";
        QTest::newRow("nothing at all") << "gone.xls" << false << "";
        QTest::newRow("a program and no sample") << "run.sh" << false << "";
    }
    void resolveWorkbook()
    {
        QFETCH(QString, sync);
        QFETCH(bool, sample);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        const QString program = folder.filePath(QStringLiteral("program/"));
        QVERIFY(QDir().mkpath(program + QStringLiteral("import")));
        if (sample)
            QVERIFY(WriteFileBytes(program + QStringLiteral("import/Lessons.xls"), "x"));
        QString setting;
        if (!sync.isEmpty()) {
            setting = folder.filePath(sync);
            if (sync.endsWith(u'/'))
                QVERIFY(QDir().mkpath(setting));
            else if (sync != u"gone.xls")
                QVERIFY(WriteFileBytes(setting, "x"));
            if (sync.endsWith(u'/'))
                setting.chop(1);
        }
        const QString resolved = ResolveSyncWorkbook(setting, program);
        if (expected == u"sync")
            QCOMPARE(resolved, setting);
        else if (expected == u"sample")
            QCOMPARE(resolved, program + QStringLiteral("import/Lessons.xls"));
        else
            QCOMPARE(resolved, QString());
    }

    void workbookControlsFollowTheResolution()
    {
        StartWithThreeLessons();
        RemoveFileIfPresent(GetExeFolder() + QStringLiteral("import/Lessons.xls"));
        SetSync(QString());
        Manager().Open();
        QCOMPARE(View().WorkbookCaption, QString()); // the three controls hidden
        QCOMPARE(Manager().WorkbookPath(), QString());

        // Another workbook chosen: it is remembered, shown and imported.
        const QString book = World().Root.filePath(QStringLiteral("in/My Book #1.xls"));
        QVERIFY(QDir().mkpath(QFileInfo(book).absolutePath()));
        QVERIFY(QFile::copy(Fixture(QStringLiteral("import-rows.xls")), book));
        QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
        World().Dialogs.Files = {book};
        Manager().ChooseAndImportWorkbook();
        QCOMPARE(World().Dialogs.Requests.first().Filter, QStringLiteral("Microsoft Excel (*.xls)"));
        QCOMPARE(GetSync(), book);
        QCOMPARE(View().WorkbookCaption, QStringLiteral("Nội dung: My Book #1.xls"));
        QCOMPARE(View().WorkbookHint, QStringLiteral("Xem và sửa nội dung bài học: ") + book);
        QVERIFY(View().ImportPanel);
        QCOMPARE(View().ProgressText, QStringLiteral("Quá trình xử lý hoàn tất."));

        // The next dialog starts in the workbook's folder.
        World().Dialogs.Files.clear();
        Manager().ChooseAndImportWorkbook();
        QCOMPARE(World().Dialogs.Requests.last().StartFolder, QFileInfo(book).absolutePath());

        // The link, its menu item and the folder image open through the shell as local files.
        Manager().OpenWorkbook();
        Manager().OpenWorkbookFolder();
        QCOMPARE(World().Launcher.Urls, (QList<QUrl>{QUrl::fromLocalFile(book),
                                                     QUrl::fromLocalFile(QFileInfo(book).absolutePath())}));
        QVERIFY(World().Launcher.Programs.isEmpty());
    }

    // --- Opening ----------------------------------------------------------------------------

    void openingRunsTheSetUpEveryTime()
    {
        StartWithThreeLessons();
        World().Catalogue(QStringLiteral("UPDATE lessons SET point = 777, num = 0"));
        SetImportRemote();
        ClearImportShare();
        SetSoundSearch();
        Manager().Open();

        QCOMPARE(W->StatisticsClosed, 1);
        QCOMPARE(W->Sound.Purges, 1);
        QVERIFY(View().Visible);
        QVERIFY(!View().ImportPanel);
        QCOMPARE(View().Ids(), (QStringList{"-3", "-2", "-1"}));
        QCOMPARE(View().Current, QStringLiteral("-1"));
        // The current lesson's points and word count stored; the others left.
        QCOMPARE(World().Catalogue(QStringLiteral("SELECT point FROM lessons WHERE id = -1")),
                 QString::number(World().State.LessonDatabase->GetTotalPoints().toInt()));
        QCOMPARE(World().Catalogue(QStringLiteral("SELECT num FROM lessons WHERE id = -1")), QStringLiteral("3"));
        QCOMPARE(World().Catalogue(QStringLiteral("SELECT point FROM lessons WHERE id = -2")), QStringLiteral("777"));
        QCOMPARE(View().Status, QStringLiteral("Tổng số từ: 3"));
        QVERIFY(View().Switches.Remote);
        QVERIFY(View().Switches.ShareEnabled);
        QVERIFY(!View().Switches.Share);
        QVERIFY(View().Switches.SoundSearch);
        QVERIFY(!View().Switches.UpdateSound);
        QCOMPARE(View().LessonPageCaption, QStringLiteral("Tải bài học từ vorla.vn"));

        // A second opening runs the same steps again: a lesson added meanwhile shows.
        TLessonWorld::AddLesson(-4, QStringLiteral("Bài 4"), 2);
        View().ImportPanel = true;
        Manager().Open();
        QCOMPARE(W->StatisticsClosed, 2);
        QCOMPARE(W->Sound.Purges, 2);
        QCOMPARE(View().ListFills, 2);
        QVERIFY(!View().ImportPanel);
        QVERIFY(View().Ids().contains(QStringLiteral("-4")));
    }

    void pointsAreStoredOnlyForALessonId_data()
    {
        QTest::addColumn<QString>("lesson");
        QTest::newRow("the sample lesson") << "trial";
        QTest::newRow("a hand-edited value") << "-1 OR 1=1";
        QTest::newRow("statements") << "-1; DELETE FROM lessons";
        QTest::newRow("not a number") << "abc";
    }
    void pointsAreStoredOnlyForALessonId()
    {
        QFETCH(QString, lesson);
        StartWithThreeLessons();
        World().Catalogue(QStringLiteral("UPDATE lessons SET point = 777"));
        WriteSetting(Key(SettingKey::Lesson), lesson);
        Manager().Open();
        QCOMPARE(World().Catalogue(QStringLiteral("SELECT COUNT(*) FROM lessons WHERE point = 777")),
                 QStringLiteral("3"));
        QVERIFY(View().Visible);
        QCOMPARE(View().Ids().size(), 3);
    }

    void openingDuringAnImportOnlyRaises()
    {
        StartWithThreeLessons();
        Manager().Open();
        const QString book = World().Root.filePath(QStringLiteral("in/rows.xls"));
        QVERIFY(QDir().mkpath(QFileInfo(book).absolutePath()));
        QVERIFY(QFile::copy(Fixture(QStringLiteral("import-rows.xls")), book));
        QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
        SetSync(book);
        Manager().Open();

        int fillsDuring = -1;
        int showsDuring = -1;
        bool refusedDuring = false;
        View().OnProcessEvents = [&] {
            if (fillsDuring >= 0)
                return;
            const int fills = View().ListFills;
            const int shows = View().WindowShows;
            const int purges = W->Sound.Purges;
            Manager().Open(); // the tray's item while the import runs
            fillsDuring = View().ListFills - fills;
            showsDuring = View().WindowShows - shows;
            refusedDuring = W->Sound.Purges == purges && View().ImportPanel && !View().CommandsEnabled;
            // The list's commands do nothing meanwhile.
            View().Selected = {0};
            World().Boxes.Answers = {TBoxAnswer::Yes};
            Manager().DeleteLesson();
            Manager().SelectLesson();
            Manager().DropRows({0}, 2);
            Manager().EndDrag();
            Manager().BackupLessons();
            World().Dialogs.Files = {QStringLiteral("/nowhere.zip")};
            Manager().AddLessonFromArchive();
            Manager().ChooseAndImportWorkbook();
        };
        Manager().ImportKnownWorkbook();
        QCOMPARE(fillsDuring, 0);
        QCOMPARE(showsDuring, 1);
        QVERIFY(refusedDuring);
        QCOMPARE(View().CommandStates.mid(View().CommandStates.size() - 2), (QList<bool>{false, true}));
        for (const TMessageBox &box : std::as_const(World().Boxes.Shown))
            QVERIFY2(!box.YesNo, "no deletion was asked for");
        QCOMPARE(World().Dialogs.Requests.size(), 0);
        QVERIFY(World().Backup.Stamp().size() > 0);
        QVERIFY(!QFileInfo::exists(GetExeFolder() + QStringLiteral("Backup")));
        // Nothing deleted or moved: the imported lesson comes first, made current.
        QVERIFY2(Order().endsWith(QStringLiteral("-3 -2 -1")), qPrintable(Order()));
        QVERIFY(QFileInfo::exists(GetLessonDbPathFor(QStringLiteral("-3"))));
    }

    // A lesson added from an archive counts in the word total at once: a backup of
    // the 3-word lesson added back makes 6 words 9.
    void archiveLessonCountsInTheTotal()
    {
        StartWithThreeLessons();
        Manager().Open();
        QCOMPARE(View().Status, QStringLiteral("Tổng số từ: 6"));
        const QString folder = World().Backup.BackupLessons();
        World().Dialogs.Files = {folder + QStringLiteral("/Tieng Anh 1.zip")};
        Manager().AddLessonFromArchive();
        QCOMPARE(World().State.Session.CurrentLesson.lesson_name, QStringLiteral("Tiếng Anh 1"));
        QCOMPARE(World().State.MainDatabase->SumLessonWords(), QStringLiteral("9"));
        QCOMPARE(View().Status, QStringLiteral("Tổng số từ: 9"));
        // An archive that adds nothing leaves the total as it is.
        World().Dialogs.Files = {QStringLiteral("/nowhere.zip")};
        Manager().AddLessonFromArchive();
        QCOMPARE(View().Status, QStringLiteral("Tổng số từ: 9"));
    }

    // --- Selecting --------------------------------------------------------------------------

    void selectLesson()
    {
        StartWithThreeLessons();
        Manager().Open();
        View().Selected.clear();
        Manager().SelectLesson();
        QCOMPARE(BoxTexts(), QStringList{"Bạn phải để chuột vào bài học!"});
        QCOMPARE(World().Boxes.Shown.first().Kind, TBoxKind::Error);

        View().Selected = {1, 2}; // the first selected row counts
        Manager().SelectLesson();
        QCOMPARE(GetLesson(), QStringLiteral("-2"));
        QCOMPARE(World().State.Session.CurrentLesson.id, -2);
        QCOMPARE(World().Ports.Log.Count(QStringLiteral("Views.RefillLessonList")), 1);
        QVERIFY(W->Downloads.Asked.isEmpty()); // a lesson of ours: nothing to fetch
    }

    void selectFetchesTheMakersLessonFirst_data()
    {
        QTest::addColumn<bool>("dataComes");
        QTest::addColumn<bool>("soundComes");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<bool>("failedFlag");
        QTest::newRow("both come") << true << true << true << false;
        QTest::newRow("the sound store does not come") << true << false << true << true;
        QTest::newRow("nothing comes") << false << false << false << true;
    }
    void selectFetchesTheMakersLessonFirst()
    {
        QFETCH(bool, dataComes);
        QFETCH(bool, soundComes);
        QFETCH(bool, switched);
        QFETCH(bool, failedFlag);
        StartWithThreeLessons();
        {
            TLessonInfo lesson;
            lesson.id = 7;
            lesson.lesson_name = QStringLiteral("VORLA 100");
            lesson.code = QStringLiteral("VORLA100");
            lesson.built_in = 1;
            lesson.remote = 1;
            lesson.ord = -10;
            QVERIFY(World().State.MainDatabase->SaveLessonInfo(lesson, 0));
        }
        WriteSetting(Key(SettingKey::Accent), QStringLiteral("xx")); // read as "us"
        Manager().Open();
        QCOMPARE(View().Ids().first(), QStringLiteral("7"));
        View().Selected = {0};
        W->Downloads.Outcome = {dataComes, soundComes};
        W->Downloads.DataBytes = ReadFileBytes(GetLessonDbPathFor(QStringLiteral("-3")));
        W->Downloads.SoundBytes = ReadFileBytes(GetLessonSoundDbPath(QStringLiteral("-3"), QStringLiteral("us")));
        Manager().SelectLesson();

        QCOMPARE(W->Downloads.Asked.size(), 1);
        const TDownloadLesson asked = W->Downloads.Asked.first();
        QCOMPARE(asked.Id, 7);
        QCOMPARE(asked.Code, QStringLiteral("VORLA100"));
        QCOMPARE(asked.Name, QStringLiteral("VORLA 100"));
        QCOMPARE(asked.Accent, QStringLiteral("us"));
        QCOMPARE(GetLesson(), switched ? QStringLiteral("7") : QStringLiteral("-1"));
        QCOMPARE(World().State.Session.CurrentLesson.id, switched ? 7 : -1);
        QCOMPARE(World().State.Session.SoundDownloadFailed, failedFlag);
        const TNotice missing{TNoticeKind::Error, QStringLiteral("Lỗi: Không tìm thấy file dữ liệu!")};
        QCOMPARE(World().Ports.Notices.Shown.contains(missing), !switched);

        // Once in place, the next selection fetches nothing.
        if (dataComes && soundComes) {
            Manager().Open();
            View().Selected = {0};
            Manager().SelectLesson();
            QCOMPARE(W->Downloads.Asked.size(), 1);
        }
    }

    // --- Deleting ---------------------------------------------------------------------------

    void deleteLesson_data()
    {
        QTest::addColumn<int>("row");          // -1: none selected
        QTest::addColumn<int>("answer");       // the box's answer; -1 without a screen
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("order");    // the list afterwards
        const QString question = TLessonManager::DeleteQuestion(QStringLiteral("Bài 2"));
        QTest::newRow("no row") << -1 << int(TBoxAnswer::Yes) << "Bạn phải để chuột vào bài học cần xóa!"
                                << "-3 -2 -1";
        QTest::newRow("yes") << 1 << int(TBoxAnswer::Yes) << question << "-3 -1";
        QTest::newRow("no") << 1 << int(TBoxAnswer::No) << question << "-3 -2 -1";
        QTest::newRow("closed") << 1 << int(TBoxAnswer::Cancel) << question << "-3 -2 -1";
        QTest::newRow("answered OK") << 1 << int(TBoxAnswer::Ok) << question << "-3 -2 -1";
        QTest::newRow("no screen") << 1 << -1 << "" << "-3 -2 -1";
        QTest::newRow("the current lesson") << 2 << int(TBoxAnswer::Yes)
                                            << TLessonManager::DeleteQuestion(QStringLiteral("Tiếng Anh 1"))
                                            << "-3 -2 -1";
    }
    void deleteLesson()
    {
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(QString, box);
        QFETCH(QString, order);
        StartWithThreeLessons();
        Manager().Open();
        if (row >= 0)
            View().Selected = {row};
        std::unique_ptr<TScopedMessageBoxes> noScreen;
        TLoggedMessageBoxes logged;
        if (answer < 0)
            noScreen = std::make_unique<TScopedMessageBoxes>(logged);
        else
            World().Boxes.Answers = {TBoxAnswer(answer)};
        Manager().DeleteLesson();

        if (!box.isEmpty()) {
            QCOMPARE(BoxTexts().value(0), box);
            QCOMPARE(World().Boxes.Shown.first().YesNo, row >= 0);
        }
        QCOMPARE(Order(), order);
        QCOMPARE(View().Ids().join(u' '), order);
        const bool deleted = order == u"-3 -1";
        QCOMPARE(QFileInfo::exists(GetLessonDbPathFor(QStringLiteral("-2"))), !deleted);
        QCOMPARE(QFileInfo::exists(GetLessonSoundDbPath(QStringLiteral("-2"), QStringLiteral("us"))), !deleted);
        if (row == 2) // refused by the switch's own box, after the question
            QCOMPARE(BoxTexts().value(1), TLessonSwitch::CurrentLessonRefusal());
        QCOMPARE(View().Status, QStringLiteral("Tổng số từ: ") + (deleted ? "4" : "6"));
    }

    // --- Reordering -------------------------------------------------------------------------

    void reorder_data()
    {
        QTest::addColumn<QList<int>>("dragged");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("order");
        QTest::newRow("two onto a third") << QList<int>{0, 2} << 3 << "b a c d e";
        QTest::newRow("their list order kept") << QList<int>{2, 0} << 3 << "b a c d e";
        QTest::newRow("below the last row") << QList<int>{1} << -1 << "a c d e b";
        QTest::newRow("past the end") << QList<int>{1} << 9 << "a c d e b";
        QTest::newRow("up to the top") << QList<int>{4} << 0 << "e a b c d";
        QTest::newRow("down one") << QList<int>{1} << 3 << "a c b d e";
        QTest::newRow("onto itself") << QList<int>{1} << 1 << "a b c d e";
        QTest::newRow("onto one of the dragged rows") << QList<int>{1, 3} << 3 << "a b c d e";
        QTest::newRow("nothing dragged") << QList<int>{} << 2 << "a b c d e";
        QTest::newRow("rows that are not there") << QList<int>{7, -1} << 0 << "a b c d e";
    }
    void reorder()
    {
        QFETCH(QList<int>, dragged);
        QFETCH(int, target);
        QFETCH(QString, order);
        const QStringList ids{"a", "b", "c", "d", "e"};
        QCOMPARE(ReorderLessons(ids, dragged, target).join(u' '), order);
    }

    void dragSavesTheOrderAndRefills()
    {
        StartWithThreeLessons();
        Manager().Open();
        Manager().DropRows({0, 1}, -1); // -3 and -2 below -1
        QCOMPARE(View().Ids(), (QStringList{"-1", "-3", "-2"}));
        QCOMPARE(Order(), QStringLiteral("-3 -2 -1")); // stored at the end of the drag
        const int fills = View().ListFills;
        Manager().EndDrag();
        QCOMPARE(Order(), QStringLiteral("-1 -3 -2"));
        QCOMPARE(View().ListFills, fills + 1);
        QCOMPARE(View().Lessons.first().subItems.first(), QStringLiteral("1")); // numbered again
        QCOMPARE(World().Catalogue(QStringLiteral("SELECT group_concat(ord) FROM (SELECT ord FROM lessons ORDER BY ord)")),
                 QStringLiteral("1,2,3"));

        // A cancelled drag saves the order as shown too.
        World().Catalogue(QStringLiteral("UPDATE lessons SET ord = 10 - ord"));
        Manager().EndDrag();
        QCOMPARE(Order(), QStringLiteral("-1 -3 -2"));
    }

    void aFailedOrderChangesNothing()
    {
        StartWithThreeLessons();
        Manager().Open();
        const QString before = World().Catalogue(QStringLiteral("SELECT group_concat(id || ':' || ord) FROM lessons"));
        World().State.MainDatabase->Execute(QStringLiteral(
            "CREATE TRIGGER refuse_order BEFORE UPDATE OF ord ON lessons WHEN NEW.id = -1 "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        Manager().DropRows({2}, 0);
        Manager().EndDrag();
        QCOMPARE(World().Catalogue(QStringLiteral("SELECT group_concat(id || ':' || ord) FROM lessons")), before);
        QCOMPARE(View().Ids(), (QStringList{"-3", "-2", "-1"})); // refilled as stored
    }

    // --- Import, logs and the other commands ------------------------------------------------

    void oneSheetWorkbookSelectsItsLessonAfterTheRun()
    {
        StartWithThreeLessons();
        Manager().Open();
        const QString book = World().Root.filePath(QStringLiteral("in/delete.xls"));
        QVERIFY(QDir().mkpath(QFileInfo(book).absolutePath()));
        QVERIFY(QFile::copy(Fixture(QStringLiteral("import-delete.xls")), book));
        QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
        World().Dialogs.Files = {book};
        Manager().ChooseAndImportWorkbook();
        QCOMPARE(GetLesson(), QStringLiteral("-4"));
        QCOMPARE(World().State.Session.CurrentLesson.lesson_name, QStringLiteral("Fruit"));
        QVERIFY(!Manager().IsImporting());
        QVERIFY(View().CommandsEnabled);
        QVERIFY(View().Status.startsWith(QStringLiteral("Tổng số từ: ")));

        // "OK" closes the panel and refills the list.
        const int fills = View().ListFills;
        Manager().CloseImportPanel();
        QVERIFY(!View().ImportPanel);
        QVERIFY(View().OkHidden);
        QCOMPARE(View().ListFills, fills + 1);

        // "Xem Logs": the run's log saved and opened.
        Manager().ShowLogs();
        QCOMPARE(World().Launcher.Urls, QList<QUrl>{QUrl::fromLocalFile(ImportLogPath())});
        QCOMPARE(ReadFileBytes(ImportLogPath()), QByteArray("\xEF\xBB\xBF") + "Đã xóa từ: Fruit: apple\r\n");
    }

    void logsWhenNoneWereWritten()
    {
        StartWithThreeLessons();
        Manager().Open();
        Manager().ShowLogs();
        QCOMPARE(BoxTexts(), QStringList{"Không có log nào được tạo trong quá trình xử lý."});
        QCOMPARE(World().Boxes.Shown.first().Kind, TBoxKind::Information);
        QVERIFY(World().Launcher.Urls.isEmpty());
    }

    void pagesFoldersAndSwitches()
    {
        StartWithThreeLessons();
        Manager().Open();
        Manager().OpenBackupFolder();
        QCOMPARE(BoxTexts(), QStringList{"Bạn chưa sao lưu bài học nào!"});
        QCOMPARE(World().Boxes.Shown.first().Kind, TBoxKind::Warning);
        QVERIFY(QDir().mkpath(GetExeFolder() + QStringLiteral("Backup")));
        Manager().OpenBackupFolder();
        Manager().OpenLessonPage();
        Manager().OpenHelpPage();
        QCOMPARE(World().Launcher.Urls,
                 (QList<QUrl>{QUrl::fromLocalFile(GetExeFolder() + QStringLiteral("Backup")),
                              QUrl(QStringLiteral("https://vorla.vn/addon/vorla.php?task=download_lessons")),
                              QUrl(QStringLiteral("https://vorla.vn/addon/vorla.php?task=help&hid=105"))}));

        Manager().SetRemote(true);
        QVERIFY(GetImportRemote());
        QVERIFY(View().Switches.ShareEnabled);
        Manager().SetShare(true);
        QVERIFY(GetImportShare());
        Manager().SetRemote(false);
        QVERIFY(!GetImportRemote());
        QVERIFY(!View().Switches.ShareEnabled);
        Manager().SetSoundSearch(true);
        Manager().SetUpdateSound(true);
        QVERIFY(GetSoundSearch());
        QVERIFY(GetUpdateSound());
        Manager().SetSoundSearch(false);
        Manager().SetUpdateSound(false);
        QVERIFY(!GetSoundSearch());
        QVERIFY(!GetUpdateSound());
    }
};

QTEST_GUILESS_MAIN(TestLessonManager)
#include "tst_lessonmanager.moc"
