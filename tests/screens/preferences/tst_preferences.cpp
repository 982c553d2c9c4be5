// The preferences without their window: the check boxes, the start countdown,
// starting with the session, the tray, the panel's place, the data-folder move,
// the accent options and the sound-pack download against a local server.

#include "screens/preferences/Preferences.h"

#include "platform/Autostart.h"
#include "screens/notices/SettingsSaveNotice.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"
#include "storage/SettingsWriteBack.h"
#include "support/FaultyFileWrites.h"
#include "support/LessonWorld.h"
#include "support/RecordingPreferencesView.h"
#include "support/TestHttpServer.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// A download by a real worker from the local server: seconds on a loaded machine
// under the sanitizers. The waits end as soon as it is done.
constexpr int kTransferWaitMs = 60'000;

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The program's config folder for the autostart entry, and a program path
// with a blank and a percent sign.
const QString ProgramPath = QStringLiteral("/opt/My Apps/100% Vorla/vorla");

struct TPreferencesWorld : TLessonWorld
{
    QTemporaryDir Config;
    TRecordingPreferencesView View;
    TRecordingPreferencesHost Host;
    TPreferences Prefs{TPreferences::TLinks{State, Ports.Ports, Ports.Holds, Host,
                                            TAutostartEntry(Config.path(), QStringLiteral("Vorla")), ProgramPath,
                                            QStringLiteral("/opt/My Apps/100% Vorla")},
                       View};

    QStringList NoticeTexts() const
    {
        QStringList texts;
        for (const TNotice &notice : Ports.Notices.Shown)
            texts << notice.Text;
        return texts;
    }
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const TMessageBox &box : Boxes.Shown)
            texts << box.Text;
        return texts;
    }
};

// Lesson 12, a lesson of the server without sound stores, current; the server
// answers its pack requests with reply.
void StartServerLesson(TPreferencesWorld &w, TTestHttpServer &server, const TTestHttpServer::TReply &reply)
{
    QVERIFY(server.Port());
    QVERIFY(WriteSetting(Key(SettingKey::ServerUrl), server.Address()));
    TLessonWorld::AddLesson(12, QStringLiteral("Bài 12"), 2);
    w.Start(QStringLiteral("12"));
    w.State.Session.CurrentLesson.built_in = 1;
    server.Answer(QStringLiteral("/addon/vorla.php"), reply);
}

// A good pack (a sound store).
TTestHttpServer::TReply GoodPack()
{
    return TTestHttpServer::Mp3(Bytes(GetSoundTemplatePath()));
}

// Lesson 12 current in the data folder Home; the folder chooser will answer
// Chosen, which gives the data folder Target.
struct TMoveWorld : TPreferencesWorld
{
    explicit TMoveWorld(int words = 3)
    {
        TLessonWorld::AddLesson(12, QStringLiteral("Bài 12"), words);
        Start(QStringLiteral("12"));
        Home = DataFolder();
        Dialogs.Folders << Chosen;
    }
    QString Home;
    const QString Chosen = Root.filePath(QStringLiteral("Target"));
    const QString Target = Chosen + QStringLiteral("/Vorla/");
};

// The folder as the system names it (links resolved), ending in '/', also when
// it does not exist yet.
QString RealFolder(const QString &existing, const QString &below = {})
{
    return QFileInfo(existing).canonicalFilePath() + u'/' + below;
}

// The syncs through the file-write calls (passed on to the calls in use
// before, a fault layer for one). When the temporary file of "App.ini" is
// made, it notes which of the Watched paths, as they lie then, were synced
// before, and runs OnAppIni. With FailFolders, the disk cannot sync a
// folder's names.
class TSyncLog final : public TFileWriteCalls
{
public:
    TSyncLog() : FNext(FileWriteCallsSeam().Get()), FInstalled(FileWriteCallsSeam(), *this) {}
    bool FailFolders = false;
    QStringList Watched;
    std::optional<QStringList> SyncedBeforeAppIni;
    std::function<void()> OnAppIni;

    int Create(const char *path, int flags, mode_t mode) override
    {
        if (!SyncedBeforeAppIni && QFileInfo(QFile::decodeName(path)).fileName().startsWith(u".App.ini.tmp-")) {
            SyncedBeforeAppIni.emplace();
            for (const QString &watched : std::as_const(Watched)) {
                struct stat st{};
                if (::stat(QFile::encodeName(watched).constData(), &st) == 0
                    && FSynced.contains({quint64(st.st_dev), quint64(st.st_ino)}))
                    SyncedBeforeAppIni->append(watched);
            }
            if (OnAppIni)
                OnAppIni();
        }
        return FNext.Create(path, flags, mode);
    }
    ssize_t Write(int fd, const char *data, size_t size) override { return FNext.Write(fd, data, size); }
    int Close(int fd) override { return FNext.Close(fd); }
    int Sync(int fd) override
    {
        struct stat st{};
        if (::fstat(fd, &st) != 0)
            return -1;
        if (FailFolders && S_ISDIR(st.st_mode)) {
            errno = EIO;
            return -1;
        }
        const int result = FNext.Sync(fd);
        if (result == 0)
            FSynced.insert({quint64(st.st_dev), quint64(st.st_ino)});
        return result;
    }

private:
    QSet<std::pair<quint64, quint64>> FSynced;
    TFileWriteCalls &FNext;
    TScopedSeam<TFileWriteCalls> FInstalled;
};

// The date and time in names put aside now (the world's fixed clock).
QString StampNow(const TPreferencesWorld &w)
{
    return w.Clock.Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

} // namespace

Q_DECLARE_METATYPE(TPreferenceBox)
Q_DECLARE_METATYPE(TNoticeKind)

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TTestHttpServer::IgnoreProxies(); }

    // --- Check boxes ----------------------------------------------------------------------

    void boxesFlipTheirSettingBothWays_data()
    {
        QTest::addColumn<TPreferenceBox>("box");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("now");
        QTest::addColumn<TNoticeKind>("kind");
        QTest::addColumn<QString>("notice");
        for (const TPreferenceBoxRow &row : PreferenceBoxRows()) {
            const QString name = QString::fromLatin1(row.Key);
            QTest::addRow("%s on", row.Key) << row.Box << QStringLiteral("0") << true << row.OnKind
                                           << QString(row.OnText).replace(QStringLiteral("%s"), QStringLiteral("7"));
            QTest::addRow("%s off", row.Key) << row.Box << QStringLiteral("-1") << false << row.OffKind << row.OffText;
        }
    }
    void boxesFlipTheirSettingBothWays()
    {
        QFETCH(TPreferenceBox, box);
        QFETCH(QString, stored);
        QFETCH(bool, now);
        QFETCH(TNoticeKind, kind);
        QFETCH(QString, notice);
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        const TPreferenceBoxRow *row = FindPreferenceBoxRow(box);
        QVERIFY(row);
        QVERIFY(WriteSetting(Key(row->Key), stored));
        QVERIFY(WriteSetting(Key(SettingKey::StartAutoRunNum), QStringLiteral("7")));

        w.Prefs.BoxPressed(box);

        QCOMPARE(ReadSetting(Key(row->Key), {}), now ? QStringLiteral("-1") : QStringLiteral("0"));
        QCOMPARE(w.View.Boxes.value(box), now);
        QCOMPARE(w.Ports.Notices.Shown, QList<TNotice>({{kind, notice}}));
    }

    void boxTextsAreTheProgramsOwn()
    {
        const TPreferenceBoxRow *autoRun = FindPreferenceBoxRow(TPreferenceBox::StartAutoRun);
        QCOMPARE(PreferenceBoxNotice(*autoRun, true, QStringLiteral("12")),
                 QStringLiteral("Khi khởi động Vorla sẽ đếm ngược và tự động phản xạ sau 12 giây"));
        QCOMPARE(PreferenceBoxNotice(*autoRun, false, QStringLiteral("12")),
                 QStringLiteral("Khi khởi động Vorla sẽ bắt đầu phản xạ sau khi bạn bấm \"Sẵn sàng\""));
        const TPreferenceBoxRow *terms = FindPreferenceBoxRow(TPreferenceBox::RandomTerms);
        QCOMPARE(PreferenceBoxNotice(*terms, false, {}),
                 QStringLiteral("Vorla sẽ chọn từ theo thứ tự \r\n(Từ chưa nhớ sẽ phản xạ lại mỗi ngày cho đến khi "
                                "bạn đánh dấu Nhớ)"));
        QVERIFY(!FindPreferenceBoxRow(TPreferenceBox::AutoStart));
    }

    // A box never pressed shows the setting's default.
    void loadShowsEverySetting()
    {
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        QVERIFY(WriteSetting(Key(SettingKey::WordPerDay), QStringLiteral("25")));
        QVERIFY(WriteSetting(Key(SettingKey::RandomTerms), QStringLiteral("-1")));
        QVERIFY(WriteSetting(Key(SettingKey::MinSystemTray), QStringLiteral("0")));
        QVERIFY(WriteSetting(Key(SettingKey::Color), QStringLiteral("800080")));
        w.Prefs.Load();
        QCOMPARE(w.View.WordPerDay, QStringLiteral("25"));
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::RandomTerms), true);
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::RunReview), true); // never stored: on
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::ConsolidateEndMonth), true);
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::AlwaysShow), true);
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::AutoStart), false); // on, but no entry
        QCOMPARE(w.View.Swatch, QColor(0x80, 0x00, 0x80));
        QVERIFY(!w.View.TransparentSign);
        QVERIFY(!w.View.BarVisible && !w.View.LabelVisible);

        QVERIFY(WriteSetting(Key(SettingKey::Color), QString()));
        w.Prefs.LoadColorSwatch();
        QCOMPARE(w.View.Swatch, QColor(0x00, 0xff, 0x00));
        QVERIFY(w.View.TransparentSign);
    }

    // --- Start countdown and words per day ------------------------------------------------

    void startCountdown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown"); // the edit afterwards
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "" << "0" << "0" << false;
        QTest::newRow("-5") << "-5" << "4" << "4" << true;
        QTest::newRow("10000") << "10000" << "4" << "4" << true;
        QTest::newRow("x") << "x" << "4" << "4" << true;
        QTest::newRow("0") << "0" << "0" << "0" << false;
        QTest::newRow("9999") << "9999" << "9999" << "9999" << false;
    }
    void startCountdown()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        QVERIFY(WriteSetting(Key(SettingKey::StartAutoRunNum), QStringLiteral("4")));
        w.View.Countdown = typed;
        w.View.StartAutoRunHint.clear();

        w.Prefs.StartCountdownEdited(typed);

        QCOMPARE(ReadSetting(Key(SettingKey::StartAutoRunNum), {}), stored);
        QCOMPARE(w.View.Countdown, shown);
        if (refused) {
            QCOMPARE(w.BoxTexts(), QStringList{PreferenceTexts::CountdownError()});
            QVERIFY(w.View.StartAutoRunHint.isEmpty());
        } else {
            QVERIFY(w.Boxes.Shown.isEmpty());
            QCOMPARE(w.View.StartAutoRunHint,
                     QStringLiteral("Sau khi mở máy, Vorla sẽ bắt đầu phản xạ sau ") + stored + QStringLiteral(" giây"));
        }
    }

    void wordsPerDayStoredAsTyped()
    {
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        w.Prefs.WordPerDayEdited(QStringLiteral("35"));
        QCOMPARE(ReadSetting(Key(SettingKey::WordPerDay), {}), QStringLiteral("35"));
        w.Prefs.WordPerDayEdited(QStringLiteral("9000"));
        QCOMPARE(GetWordPerDay(), QStringLiteral("400")); // the reader holds it in range
    }

    // --- Start with the session -----------------------------------------------------------

    void autostartEntryText()
    {
        QCOMPARE(DesktopExecValue(ProgramPath), QStringLiteral("\"/opt/My Apps/100%% Vorla/vorla\""));
        // Inside the quotes '"', '`', '$' and '\' take a backslash; the value's own
        // escaping then doubles every backslash.
        QCOMPARE(DesktopExecValue(QStringLiteral("/a/\"b\"/$c`d`/e\\f")),
                 QStringLiteral("\"/a/\\\\\"b\\\\\"/\\\\$c\\\\`d\\\\`/e\\\\\\\\f\""));
        const QString text = QString::fromUtf8(AutostartEntryText(QStringLiteral("Vorla"), ProgramPath,
                                                                  QStringLiteral("/opt/x"), QStringLiteral("Vorla is awesome!")));
        QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
        QVERIFY(text.contains(QStringLiteral("\nType=Application\n")));
        QVERIFY(text.contains(QStringLiteral("\nExec=\"/opt/My Apps/100%% Vorla/vorla\"\n")));
        QVERIFY(text.contains(QStringLiteral("\nPath=/opt/x\n")));
        QVERIFY(text.contains(QStringLiteral("\nComment=Vorla is awesome!\n")));
    }

    void autostartCreatedAndRemoved()
    {
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        const QString entry = w.Config.filePath(QStringLiteral("autostart/Vorla.desktop"));
        // The setting is on by default, but without the entry the box shows off.
        w.Prefs.Load();
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::AutoStart), false);

        w.Prefs.BoxPressed(TPreferenceBox::AutoStart);
        QVERIFY(QFile::exists(entry));
        QVERIFY(Bytes(entry).contains("\nExec=\"/opt/My Apps/100%% Vorla/vorla\"\n"));
        QVERIFY(Bytes(entry).contains("\nPath=/opt/My Apps/100% Vorla\n"));
        QCOMPARE(GetAutoStart(), true);
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::AutoStart), true);
        QCOMPARE(w.Ports.Notices.Shown.last(),
                 TNotice({TNoticeKind::Info, QStringLiteral("Vorla sẽ tự khởi động cùng máy tính.")}));
        QVERIFY(QDir(w.Config.filePath(QStringLiteral("autostart"))).entryList(QDir::Files | QDir::Hidden).size() == 1);

        w.Prefs.BoxPressed(TPreferenceBox::AutoStart);
        QVERIFY(!QFile::exists(entry));
        QCOMPARE(GetAutoStart(), false);
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::AutoStart), false);
        QCOMPARE(w.Ports.Notices.Shown.last(),
                 TNotice({TNoticeKind::Warning, QStringLiteral("Vorla sẽ không khởi động cùng máy tính.\r\nBạn phải "
                                                               "click biểu tượng Vorla để chạy.")}));
        QVERIFY(w.Boxes.Shown.isEmpty());
    }

    // A folder that cannot take the entry: the error box, the setting and the box as before.
    void autostartFolderNotWritable()
    {
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        QVERIFY(WriteSetting(Key(SettingKey::AutoStart), QStringLiteral("0")));
        Write(w.Config.filePath(QStringLiteral("autostart")), "a file where the folder goes");
        w.Prefs.BoxPressed(TPreferenceBox::AutoStart);
        QCOMPARE(w.BoxTexts(),
                 QStringList{QStringLiteral("Không thể tạo Shortcut ở Startup để Vorla khởi động cùng máy tính!")});
        QCOMPARE(ReadSetting(Key(SettingKey::AutoStart), {}), QStringLiteral("0"));
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::AutoStart), false);
        QVERIFY(w.Ports.Notices.Shown.isEmpty());
    }

    void autostartReadOnlyFolder()
    {
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        const QString folder = w.Config.filePath(QStringLiteral("autostart"));
        QVERIFY(QDir().mkpath(folder));
        w.Prefs.BoxPressed(TPreferenceBox::AutoStart);
        QVERIFY(QFile::exists(folder + QStringLiteral("/Vorla.desktop")));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (QFileInfo(folder).isWritable() && QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly)) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("the user writes into read-only folders (root)");
        }
        w.Prefs.BoxPressed(TPreferenceBox::AutoStart);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(w.BoxTexts(),
                 QStringList{QStringLiteral("Không thể xóa Shortcut ở Startup để Vorla không khởi động cùng máy tính!")});
        QCOMPARE(GetAutoStart(), true);
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::AutoStart), true);
    }

    // --- Tray -----------------------------------------------------------------------------

    void alwaysShow_data()
    {
        QTest::addColumn<bool>("trayStored");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<QStringList>("panel");
        QTest::addColumn<int>("balloons");
        QTest::newRow("to the tray") << false << true << QStringList{"Panel.MinimizeToTray", "Steps.HideStepWindow"} << 1;
        QTest::newRow("no tray: the panel stays") << false << false
                                                  << QStringList{"Panel.MinimizeToTray", "Steps.HideStepWindow"} << 0;
        QTest::newRow("back from the tray") << true << true
                                            << QStringList{"Panel.ShowTrayIcon(0)", "Panel.RestoreFromTray"} << 0;
    }
    void alwaysShow()
    {
        QFETCH(bool, trayStored);
        QFETCH(bool, trayAvailable);
        QFETCH(QStringList, panel);
        QFETCH(int, balloons);
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        QVERIFY(WriteBoolSetting(Key(SettingKey::MinSystemTray), trayStored));
        w.Ports.Panel.SystemTrayAvailable = trayAvailable;
        w.Ports.Steps.StepWindowVisible = true;
        w.Ports.Log.Clear();

        w.Prefs.BoxPressed(TPreferenceBox::AlwaysShow);

        QCOMPARE(GetMinSystemTray(false), !trayStored);
        QCOMPARE(w.View.Boxes.value(TPreferenceBox::AlwaysShow), trayStored);
        QCOMPARE(w.Ports.Log.Actions(), panel);
        QCOMPARE(w.Host.Balloons.size(), balloons);
        if (balloons)
            QCOMPARE(w.Host.Balloons.first(),
                     QStringLiteral("Vorla|Vorla đã thu nhỏ ở System Tray.\r\nClick để mở bảng điều khiển."));
        QCOMPARE(w.Ports.Notices.Shown.last().Text,
                 trayStored ? QStringLiteral("Khi khởi động, Vorla sẽ luôn hiển thị bảng điều khiển.")
                            : QStringLiteral("Khi khởi động, Vorla sẽ luôn thu nhỏ ở System Tray."));
    }

    // --- The panel's place ----------------------------------------------------------------

    void panelPlace()
    {
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        for (const QString &position : {QStringLiteral("L"), QStringLiteral("L"), QStringLiteral("M")}) {
            w.Ports.Log.Clear();
            w.Prefs.PanelPlacePressed(position);
            QCOMPARE(GetControlPanelPosition(), position);
            QCOMPARE(w.View.PanelLeft, position == u"L");
            QCOMPARE(w.Ports.Log.Actions(), QStringList{QStringLiteral("Panel.PlaceControlPanel")});
        }
        w.Prefs.PlaceBesideControlPanel();
        QCOMPARE(w.View.Place, QPoint(660 + 600, 1000 + 60 - 338));
    }

    // --- Data folder ----------------------------------------------------------------------

    void dataFolderNaming_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "/home/u/Data" << "/home/u/Data/Vorla/";
        QTest::newRow("already Vorla") << "/home/u/Data/Vorla" << "/home/u/Data/Vorla/";
        QTest::newRow("any letter case") << "/home/u/vorla" << "/home/u/vorla/";
        QTest::newRow("ends in a slash") << "/home/u/Data/" << "/home/u/Data/Vorla/";
        QTest::newRow("longer name") << "/home/u/MyVorla" << "/home/u/MyVorla/";
        QTest::newRow("blank and percent") << "/home/u/A b%c" << "/home/u/A b%c/Vorla/";
    }
    void dataFolderNaming()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, folder);
        QCOMPARE(DataFolderFor(chosen), folder);
    }

    void dataFolderMoveCopiesAndSwitches()
    {
        TPreferencesWorld w;
        TLessonWorld::AddLesson(12, QStringLiteral("Bài 12"), 3);
        TLessonWorld::AddLesson(13, QStringLiteral("Bài 13"), 2);
        w.Start(QStringLiteral("12"));
        const QString oldFolder = DataFolder();
        const QString chosen = w.Root.filePath(QStringLiteral("New Place"));
        const QString newFolder = chosen + QStringLiteral("/Vorla/");
        // The same bytes already there: nothing to ask; a file the data folder lacks stays.
        Write(newFolder + QStringLiteral("13.dat"), Bytes(oldFolder + QStringLiteral("13.dat")));
        Write(newFolder + QStringLiteral("15.dat"), "already here");
        w.Dialogs.Folders << chosen;
        w.View.StayOnTop = true;

        w.Prefs.DataFolderClicked();

        QCOMPARE(w.Dialogs.FolderCaptions, QStringList{QStringLiteral("Chọn thư mục:")});
        QVERIFY(!w.View.StayOnTop);
        QVERIFY(w.Boxes.Shown.isEmpty());
        QCOMPARE(GetDataDir(), newFolder);
        QCOMPARE(DataFolder(), newFolder);
        for (const QString &name : {QStringLiteral("vorla.dat"), QStringLiteral("12.dat"), QStringLiteral("Vorla.ini")})
            QCOMPARE(Bytes(newFolder + name), Bytes(oldFolder + name));
        QCOMPARE(Bytes(newFolder + QStringLiteral("13.dat")), Bytes(oldFolder + QStringLiteral("13.dat")));
        QCOMPARE(Bytes(newFolder + QStringLiteral("15.dat")), QByteArray("already here"));
        QCOMPARE(QDir(newFolder).entryList(QDir::Files | QDir::Hidden).size(), 5); // nothing put aside
        QVERIFY(QFile::exists(oldFolder + QStringLiteral("12.dat"))); // nothing moved away
        QCOMPARE(w.State.MainDatabase->DatabaseName(), newFolder + QStringLiteral("vorla.dat"));
        QVERIFY(w.State.MainDatabase->Connected());
        QCOMPARE(w.State.LessonDatabase->DatabaseName(), newFolder + QStringLiteral("12.dat"));
        QCOMPARE(w.NoticeTexts(), QStringList({QStringLiteral("Đang chuyển dữ liệu. Vui lòng đợi..."),
                                               QStringLiteral("Dữ liệu đã được chuyển đến: \r\n") + chosen}));
        QCOMPARE(w.View.DataFolderHint, QStringLiteral("Lưu dữ liệu ở: ") + newFolder);
        QVERIFY(!w.Ports.Holds.IsHeld());
        QVERIFY(w.Waiter.Waits.isEmpty());

        // Back to the first folder: what is missing there is copied, what is the same
        // stays, and only the file that differs is asked about.
        Write(newFolder + QStringLiteral("14.dat"), "made in the new place");
        Write(newFolder + QStringLiteral("12.dat"), "newer");
        const QByteArray firstLesson = Bytes(oldFolder + QStringLiteral("12.dat"));
        w.Dialogs.Folders << QFileInfo(oldFolder + QStringLiteral("..")).canonicalFilePath();
        w.Boxes.Answers << TBoxAnswer::Yes;
        w.Prefs.DataFolderClicked();
        QCOMPARE(DataFolder(), oldFolder);
        QCOMPARE(w.Boxes.Shown.size(), 1);
        QVERIFY(w.Boxes.Shown.first().YesNo);
        QVERIFY2(w.Boxes.Shown.first().Text.contains(QStringLiteral("đang dùng: 12.dat\r\n")),
                 qPrintable(w.Boxes.Shown.first().Text));
        QCOMPARE(Bytes(oldFolder + QStringLiteral("14.dat")), QByteArray("made in the new place"));
        QCOMPARE(Bytes(oldFolder + QStringLiteral("12.dat")), QByteArray("newer"));
        QCOMPARE(Bytes(oldFolder + QStringLiteral("12.dat.replaced-") + StampNow(w)), firstLesson);
    }

    // Moved to another folder, a new current lesson and 30 words a day there, then
    // moved back: the program goes on with what it used, not with the first folder's
    // older files, which stay under dated names. Answered No, nothing changes.
    void dataFolderMoveBackKeepsTheDataInUse_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("keep the data in use") << true;
        QTest::newRow("cancel") << false;
    }
    void dataFolderMoveBackKeepsTheDataInUse()
    {
        QFETCH(bool, keep);
        TPreferencesWorld w;
        TLessonWorld::AddLesson(12, QStringLiteral("Bài 12"), 3);
        w.Start(QStringLiteral("12"));
        QVERIFY(WriteSetting(Key(SettingKey::WordPerDay), QStringLiteral("25")));
        const QString home = DataFolder();
        const QString away = w.Root.filePath(QStringLiteral("shm")) + QStringLiteral("/Vorla/");
        w.Dialogs.Folders << w.Root.filePath(QStringLiteral("shm"));
        w.Prefs.DataFolderClicked();
        QCOMPARE(DataFolder(), away);
        QVERIFY(w.Boxes.Shown.isEmpty());

        // Learning on in the other folder: a new lesson made current, 30 words a day,
        // two words of lesson 12 learned.
        TLessonWorld::AddLesson(-1, QStringLiteral("Từ bảng tính"), 4);
        QVERIFY(WriteSetting(Key(SettingKey::Lesson), QStringLiteral("-1")));
        w.Prefs.WordPerDayEdited(QStringLiteral("30"));
        {
            TLessonStore lesson(away + QStringLiteral("12.dat"));
            lesson.Connect();
            lesson.Execute(QStringLiteral("UPDATE nodes SET learned_on='2017-01-02 10:00:00' WHERE id <= 2"));
        }
        QCOMPARE(w.View.WordPerDay, QStringLiteral("25")); // the edit, as typed, is not echoed
        const QStringList names{QStringLiteral("12.dat"), QStringLiteral("vorla.dat"), QStringLiteral("Vorla.ini")};
        QMap<QString, QByteArray> inUse;
        QMap<QString, QByteArray> older;
        for (const QString &name : names) {
            inUse[name] = Bytes(away + name);
            older[name] = Bytes(home + name);
            QVERIFY(inUse[name] != older[name]);
        }
        w.Ports.Notices.Shown.clear();
        w.Boxes.Answers << (keep ? TBoxAnswer::Yes : TBoxAnswer::No);
        w.Dialogs.Folders << QFileInfo(home + QStringLiteral("..")).canonicalFilePath();

        w.Prefs.DataFolderClicked();

        QCOMPARE(w.Boxes.Shown.size(), 1);
        const TMessageBox &question = w.Boxes.Shown.first();
        QCOMPARE(question.Kind, TBoxKind::Confirmation);
        QCOMPARE(question.Text,
                 QStringLiteral("Thư mục ") + home
                     + QStringLiteral(" đã có dữ liệu Vorla khác với dữ liệu bạn đang dùng: 12.dat, vorla.dat, "
                                      "Vorla.ini\r\n\r\nNếu bạn chọn [Yes], Vorla sẽ chuyển dữ liệu bạn đang dùng "
                                      "sang thư mục này. Các file đang có ở đó sẽ được giữ lại với tên mới có thêm "
                                      "ngày giờ (ví dụ: 12.dat.replaced-")
                     + StampNow(w)
                     + QStringLiteral("), không file nào bị xóa.\r\nChọn [No] để hủy, dữ liệu vẫn được lưu ở "
                                      "thư mục cũ."));
        const QString inForce = keep ? home : away;
        QCOMPARE(DataFolder(), inForce);
        QCOMPARE(GetDataDir(), inForce);
        QCOMPARE(GetWordPerDay(), QStringLiteral("30"));
        QCOMPARE(GetLesson(), QStringLiteral("-1"));
        QCOMPARE(w.Catalogue(QStringLiteral("SELECT lesson_name FROM lessons WHERE id = -1")),
                 QStringLiteral("Từ bảng tính"));
        // Cancelled, the lesson store stays the one opened at the first move.
        QCOMPARE(w.State.LessonDatabase->DatabaseName(), keep ? home + QStringLiteral("-1.dat")
                                                              : away + QStringLiteral("12.dat"));
        QCOMPARE(w.State.MainDatabase->DatabaseName(), inForce + QStringLiteral("vorla.dat"));
        for (const QString &name : names) {
            QCOMPARE(Bytes(away + name), inUse[name]);
            const QString aside = home + name + QStringLiteral(".replaced-") + StampNow(w);
            QCOMPARE(Bytes(home + name), keep ? inUse[name] : older[name]);
            QCOMPARE(QFileInfo::exists(aside), keep);
            if (keep)
                QCOMPARE(Bytes(aside), older[name]);
        }
        // The window shows the values now in force.
        QCOMPARE(w.View.WordPerDay, keep ? QStringLiteral("30") : QStringLiteral("25"));
        QCOMPARE(w.NoticeTexts(), keep ? QStringList({QStringLiteral("Đang chuyển dữ liệu. Vui lòng đợi..."),
                                                      QStringLiteral("Dữ liệu đã được chuyển đến: \r\n")
                                                          + QFileInfo(home + QStringLiteral("..")).canonicalFilePath()})
                                       : QStringList());
        QVERIFY(!w.Ports.Holds.IsHeld());
    }

    // A move killed part-way left whole copies in the new folder (App.ini unchanged);
    // the user learned four words on; the next move to the same folder keeps them,
    // and a rollback journal left there is put aside, not played into the new file.
    void dataFolderMoveAfterAKilledMove()
    {
        TMoveWorld w{6};
        const QString &home = w.Home;
        const QString &target = w.Target;
        QVERIFY(QDir().mkpath(target));
        for (const QString &name : {QStringLiteral("12.dat"), QStringLiteral("vorla.dat"), QStringLiteral("Vorla.ini")})
            QVERIFY(CopyFileAsNew(home + name, target + name));
        Write(target + QStringLiteral("12.dat-journal"), QByteArray(512, 'j'));
        {
            TLessonStore lesson(home + QStringLiteral("12.dat"));
            lesson.Connect();
            lesson.Execute(QStringLiteral("UPDATE nodes SET learned_on='2017-01-02 10:00:00' WHERE id <= 4"));
        }
        const QByteArray learned = Bytes(home + QStringLiteral("12.dat"));
        w.Boxes.Answers << TBoxAnswer::Yes;

        w.Prefs.DataFolderClicked();

        QCOMPARE(w.Boxes.Shown.size(), 1);
        QVERIFY(w.Boxes.Shown.first().Text.contains(QStringLiteral("đang dùng: 12.dat\r\n")));
        QCOMPARE(DataFolder(), target);
        QCOMPARE(Bytes(target + QStringLiteral("12.dat")), learned);
        QVERIFY(!QFileInfo::exists(target + QStringLiteral("12.dat-journal")));
        QCOMPARE(Bytes(target + QStringLiteral("12.dat-journal.replaced-") + StampNow(w)), QByteArray(512, 'j'));
        QCOMPARE(w.State.LessonDatabase->DatabaseName(), target + QStringLiteral("12.dat"));
        TLessonStore lesson(target + QStringLiteral("12.dat"));
        lesson.Connect();
        QCOMPARE(lesson.QueryValue(QStringLiteral("SELECT COUNT(*) FROM nodes WHERE learned_on IS NOT NULL")),
                 QStringLiteral("4"));
    }

    // An empty or damaged catalogue, or an older one, in the new folder never wins.
    void dataFolderMoveNeverTakesTheTargetsCatalogue_data()
    {
        QTest::addColumn<QByteArray>("there");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbled") << QByteArray(4096, '\x5a');
        QTest::newRow("cut") << QByteArray("SQLite format 3");
    }
    void dataFolderMoveNeverTakesTheTargetsCatalogue()
    {
        QFETCH(QByteArray, there);
        TMoveWorld w{};
        const QString &home = w.Home;
        const QString &target = w.Target;
        Write(target + QStringLiteral("vorla.dat"), there);
        w.Boxes.Answers << TBoxAnswer::Yes;

        w.Prefs.DataFolderClicked();

        QCOMPARE(DataFolder(), target);
        QCOMPARE(Bytes(target + QStringLiteral("vorla.dat")), Bytes(home + QStringLiteral("vorla.dat")));
        QCOMPARE(Bytes(target + QStringLiteral("vorla.dat.replaced-") + StampNow(w)), there);
        QCOMPARE(w.Catalogue(QStringLiteral("SELECT lesson_name FROM lessons WHERE id = 12")), QStringLiteral("Bài 12"));
        QCOMPARE(GetLesson(), QStringLiteral("12"));
    }

    // A failure after files were put aside: they take their names again, the copies
    // made go, and the data folder stays.
    void dataFolderMoveFailureAfterPuttingAside()
    {
        TMoveWorld w{};
        const QString &home = w.Home;
        const QString &target = w.Target;
        Write(target + QStringLiteral("12.dat"), "older lesson");
        Write(target + QStringLiteral("vorla.dat"), "older catalogue");
        QVERIFY(QDir().mkpath(target + QStringLiteral("vorla.dat-journal"))); // cannot be put aside
        w.Boxes.Answers << TBoxAnswer::Yes;

        w.Prefs.DataFolderClicked();

        QCOMPARE(w.BoxTexts().size(), 2);
        QCOMPARE(w.BoxTexts().last(), TDataFolderMove::CopyErrorText(home + QStringLiteral("vorla.dat")));
        QCOMPARE(DataFolder(), home);
        QCOMPARE(GetDataDir(), home);
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 (QStringList{QStringLiteral("12.dat"), QStringLiteral("vorla.dat"), QStringLiteral("vorla.dat-journal")}));
        QCOMPARE(Bytes(target + QStringLiteral("12.dat")), QByteArray("older lesson"));
        QCOMPARE(Bytes(target + QStringLiteral("vorla.dat")), QByteArray("older catalogue"));
        QCOMPARE(w.State.MainDatabase->DatabaseName(), home + QStringLiteral("vorla.dat"));
        QVERIFY(!w.Ports.Holds.IsHeld());
    }

    // A file that cannot be copied: the box names it, the data folder stays, and
    // the copies made so far go again.
    void dataFolderMoveFailureChangesNothing()
    {
        TMoveWorld w;
        const QString &oldFolder = w.Home;
        const QString &newFolder = w.Target;
        QVERIFY(QDir().mkpath(newFolder + QStringLiteral("vorla.dat"))); // a folder in the way

        w.Prefs.DataFolderClicked();

        QCOMPARE(w.BoxTexts().size(), 1);
        QVERIFY(w.BoxTexts().first().contains(oldFolder + QStringLiteral("vorla.dat")));
        QCOMPARE(GetDataDir(), oldFolder);
        QCOMPARE(w.State.MainDatabase->DatabaseName(), oldFolder + QStringLiteral("vorla.dat"));
        QVERIFY(!QFile::exists(newFolder + QStringLiteral("12.dat")));
        QVERIFY(!w.Ports.Holds.IsHeld());
    }

    // Every file in the new folder, and the names of the new folder and of those
    // made for it, are on the disk before "App.ini" names it: also a copy a move
    // cut short left there, which is not copied again.
    void dataFolderMoveSyncsBeforeNamingTheFolder_data()
    {
        QTest::addColumn<bool>("copyThere");
        QTest::newRow("new folder") << false;
        QTest::newRow("a copy left by a move cut short") << true;
    }
    void dataFolderMoveSyncsBeforeNamingTheFolder()
    {
        QFETCH(bool, copyThere);
        TMoveWorld w;
        if (copyThere) {
            QVERIFY(QDir().mkpath(w.Target));
            QVERIFY(CopyFileAsNew(w.Home + QStringLiteral("12.dat"), w.Target + QStringLiteral("12.dat")));
        }
        TSyncLog log;
        log.Watched = {w.Target + QStringLiteral("12.dat"), w.Target + QStringLiteral("vorla.dat"),
                       w.Target + QStringLiteral("Vorla.ini"), w.Target};
        if (!copyThere)
            log.Watched << w.Chosen << w.Root.path(); // the folders made, in their parents

        w.Prefs.DataFolderClicked();

        QCOMPARE(DataFolder(), w.Target);
        QVERIFY(log.SyncedBeforeAppIni);
        QCOMPARE(*log.SyncedBeforeAppIni, log.Watched);
    }

    // A disk that cannot sync the copies, or the new folder's names: the move
    // fails before "App.ini" names the new folder, the copies made go, and the
    // data stays where it was, whole.
    void dataFolderMoveFailedSyncChangesNothing_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a copy not synced") << false;
        QTest::newRow("the folder's names not synced") << true;
    }
    void dataFolderMoveFailedSyncChangesNothing()
    {
        QFETCH(bool, folder);
        TMoveWorld w;
        const QStringList names{QStringLiteral("12.dat"), QStringLiteral("vorla.dat"), QStringLiteral("Vorla.ini")};
        QMap<QString, QByteArray> before;
        for (const QString &name : names)
            before[name] = Bytes(w.Home + name);
        const QByteArray appIni = Bytes(GetAppIniPath());
        std::optional<TFaultyFileWrites> disk;
        std::optional<TSyncLog> log;
        if (folder) {
            log.emplace();
            log->FailFolders = true;
        } else {
            disk.emplace();
            disk->Folder = RealFolder(w.Root.path(), QStringLiteral("Target/Vorla/"));
            disk->Fault = TWriteFault::FailedSync;
        }

        w.Prefs.DataFolderClicked();

        QCOMPARE(w.BoxTexts(), QStringList{folder ? TDataFolderMove::WriteErrorText(w.Target)
                                                  : TDataFolderMove::CopyErrorText(w.Home + QStringLiteral("12.dat"))});
        QCOMPARE(Bytes(GetAppIniPath()), appIni);
        QCOMPARE(GetDataDir(), w.Home);
        QCOMPARE(DataFolder(), w.Home);
        QCOMPARE(QDir(w.Target).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        for (const QString &name : names)
            QCOMPARE(Bytes(w.Home + name), before[name]);
        QCOMPARE(w.State.MainDatabase->DatabaseName(), w.Home + QStringLiteral("vorla.dat"));
        QVERIFY(!w.Ports.Holds.IsHeld());
    }

    // The data on a second disk that no longer takes writes (App.ini's folder
    // and the new folder do): a setting changed there and held in memory goes
    // into the new folder's file with the move, nothing stays held for the old
    // file, and the save notice no longer counts it: a failure of the file in
    // use is told at once.
    void dataFolderMoveTakesTheHeldSettings_data()
    {
        QTest::addColumn<TWriteFault>("fault");
        QTest::newRow("full disk") << TWriteFault::FailedWrite;
        QTest::newRow("read-only disk") << TWriteFault::ReadOnlyFolder;
        QTest::newRow("failed sync") << TWriteFault::FailedSync;
    }
    void dataFolderMoveTakesTheHeldSettings()
    {
        QFETCH(TWriteFault, fault);
        TPreferencesWorld w;
        TLessonWorld::AddLesson(12, QStringLiteral("Bài 12"), 3);
        w.Start(QStringLiteral("12"));
        const QString secondDisk = w.Root.filePath(QStringLiteral("Disk2"));
        const QString chosen = w.Root.filePath(QStringLiteral("Target"));
        const QString oldFolder = secondDisk + QStringLiteral("/Vorla/");
        const QString newFolder = chosen + QStringLiteral("/Vorla/");
        w.Dialogs.Folders << secondDisk << chosen;
        w.Prefs.DataFolderClicked();
        QCOMPARE(DataFolder(), oldFolder);
        w.Ports.Notices.Shown.clear();
        QVERIFY(SetAccent(QStringLiteral("us")));
        const QByteArray stored = Bytes(oldFolder + QStringLiteral("Vorla.ini"));
        QVERIFY(stored.contains("\r\nAccent=us\r\n"));

        const TSettingsSaveNotice saveNotice(w.Ports.Notices);
        TFaultyFileWrites disk;
        const qsizetype timers = w.Timers.Made.size();
        TSettingsWriteBack writeBack;
        TManualTimer *writeBackTimer = w.Timers.Made.at(timers);
        disk.Folder = RealFolder(oldFolder);
        disk.Fault = fault;
        QVERIFY(WriteSetting(Key(SettingKey::Accent), QStringLiteral("uk")));
        QVERIFY(writeBackTimer->Fire());
        QCOMPARE(Bytes(oldFolder + QStringLiteral("Vorla.ini")), stored);
        QCOMPARE(w.NoticeTexts().size(), 1); // the old file cannot be saved
        w.Ports.Notices.Shown.clear();
        QByteArray whenNamed; // the new folder's settings when App.ini names it
        {
            TSyncLog log;
            log.OnAppIni = [&] { whenNamed = Bytes(newFolder + QStringLiteral("Vorla.ini")); };
            w.Prefs.DataFolderClicked();
        }

        QCOMPARE(DataFolder(), newFolder);
        QCOMPARE(GetAccent(), QStringLiteral("uk"));
        QByteArray expected = stored;
        expected.replace("\r\nAccent=us\r\n", "\r\nAccent=uk\r\n");
        QCOMPARE(whenNamed, expected);
        QCOMPARE(Bytes(newFolder + QStringLiteral("Vorla.ini")), expected);
        QVERIFY(!HasPendingIniWrites());
        QCOMPARE(Bytes(oldFolder + QStringLiteral("Vorla.ini")), stored); // the old disk untouched
        QCOMPARE(w.NoticeTexts(), QStringList({QStringLiteral("Đang chuyển dữ liệu. Vui lòng đợi..."),
                                               QStringLiteral("Dữ liệu đã được chuyển đến: \r\n") + chosen}));

        // Nothing more is tried on the old disk.
        writeBackTimer->Fire();
        QCOMPARE(w.NoticeTexts().size(), 2);

        // The file in use failing now is told at once.
        disk.Folder = RealFolder(newFolder);
        QVERIFY(SetAccent(QStringLiteral("us")));
        QVERIFY(writeBackTimer->Fire());
        QCOMPARE(w.NoticeTexts().size(), 3);
        QCOMPARE(w.NoticeTexts().last(),
                 TSettingsSaveNotice::Text(GetSettingsFilePath(), TFaultyFileWrites::ErrorOf(fault)));
        disk.Fault = TWriteFault::None;
        QVERIFY(FlushSettings());
        QVERIFY(Bytes(newFolder + QStringLiteral("Vorla.ini")).contains("\r\nAccent=us\r\n"));
    }

    // A setting changed while the question about the files there is open goes
    // with the move: a copy of the settings there that matched before is kept
    // aside, not taken for the file in use.
    void dataFolderMoveTakesSettingsChangedDuringTheQuestion()
    {
        TMoveWorld w;
        Write(w.Target + QStringLiteral("vorla.dat"), "older catalogue");
        const QByteArray before = Bytes(w.Home + QStringLiteral("Vorla.ini"));
        Write(w.Target + QStringLiteral("Vorla.ini"), before);
        w.Boxes.Answers << TBoxAnswer::Yes;
        w.Boxes.OnShow = [](const TMessageBox &) { QVERIFY(WriteSetting(Key(SettingKey::WordPerDay), "33")); };

        w.Prefs.DataFolderClicked();

        QCOMPARE(w.Boxes.Shown.size(), 1);
        QVERIFY(!w.Boxes.Shown.first().Text.contains(QStringLiteral("Vorla.ini")));
        QCOMPARE(DataFolder(), w.Target);
        QCOMPARE(GetWordPerDay(), QStringLiteral("33"));
        QCOMPARE(Bytes(w.Target + QStringLiteral("Vorla.ini")), Bytes(w.Home + QStringLiteral("Vorla.ini")));
        QCOMPARE(Bytes(w.Target + QStringLiteral("Vorla.ini.replaced-") + StampNow(w)), before);
    }

    // Opening the databases from the new folder fails (a handler run while the
    // program waits raises): the box asks, in the program's own words, for a
    // restart, and "App.ini" names the new folder.
    void dataFolderMoveReopenFailureAsksForARestart()
    {
        TMoveWorld w;
        QVERIFY(QFile::remove(w.Home + QStringLiteral("12.dat"))); // the sample lesson takes its place, after a wait
        w.Waiter.OnWait = [](int) { throw std::runtime_error("a handler failed"); };

        w.Prefs.DataFolderClicked();

        QCOMPARE(w.Boxes.Shown.size(), 1);
        QCOMPARE(w.Boxes.Shown.first().Kind, TBoxKind::Information);
        QCOMPARE(w.Boxes.Shown.first().Text, QStringLiteral("Vui lòng khởi động lại Vorla để áp dụng thay đổi!"));
        QCOMPARE(TDataFolderMove::RestartText(), w.Boxes.Shown.first().Text);
        QCOMPARE(GetDataDir(), w.Target);
        QVERIFY(!w.Ports.Holds.IsHeld());
    }

    void dataFolderChooserCancelled()
    {
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        const QString before = GetDataDir();
        w.Prefs.DataFolderClicked();
        QCOMPARE(GetDataDir(), before);
        QVERIFY(w.Ports.Notices.Shown.isEmpty());
    }

    // --- Accents --------------------------------------------------------------------------

    void accentOptions_data()
    {
        QTest::addColumn<bool>("us");
        QTest::addColumn<bool>("uk");
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<QString>("expected"); // per accent: E(nabled) T(icked) D(ownload) W(hite)/S(ilver)
        QTest::newRow("both, us") << true << true << "us" << true << false << "ETW|EW";
        QTest::newRow("both, uk") << true << true << "uk" << true << false << "EW|ETW";
        QTest::newRow("only uk, offered") << false << true << "uk" << true << false << "DS|ETW";
        QTest::newRow("none, offered") << false << false << "us" << true << false << "ETDS|DS";
        QTest::newRow("none, local lesson") << false << false << "us" << false << false << "ETS|S";
        // One pack at a time: while one comes, neither button shows.
        QTest::newRow("none, one downloading") << false << false << "us" << true << true << "ETS|S";
        QTest::newRow("only uk, us downloading") << false << true << "uk" << true << true << "S|ETW";
    }
    void accentOptions()
    {
        QFETCH(bool, us);
        QFETCH(bool, uk);
        QFETCH(QString, accent);
        QFETCH(bool, offered);
        QFETCH(bool, downloading);
        QFETCH(QString, expected);
        const auto code = [](const TAccentOption &o) {
            return QString(o.Enabled ? "E" : "") + (o.Ticked ? "T" : "") + (o.DownloadVisible ? "D" : "")
                   + (o.LabelColor == u"FFFFFF" ? "W" : "S");
        };
        const TAccentOptions options = AccentOptionsFor(us, uk, accent, offered, downloading);
        QCOMPARE(code(options.Us) + u'|' + code(options.Uk), expected);
    }

    // The accent shown is the one the choice left: "uk" stored, only the us store there.
    void accentShownAfterTheChoice()
    {
        TPreferencesWorld w;
        TLessonWorld::AddLesson(12, QStringLiteral("Bài 12"), 2, {QStringLiteral("us")});
        w.Start(QStringLiteral("12"));
        QVERIFY(SetAccent(QStringLiteral("uk")));
        w.Prefs.RefreshAccentOptions();
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QVERIFY(w.View.Accents.Us.Ticked);
        QVERIFY(!w.View.Accents.Uk.Ticked && !w.View.Accents.Uk.Enabled);
    }

    void sampleLessonAccentReopensTheStore()
    {
        TPreferencesWorld w;
        w.Start(QStringLiteral("trial"));
        QVERIFY(SetAccent(QStringLiteral("us")));
        w.Prefs.AccentPressed(QStringLiteral("uk"));
        QCOMPARE(GetAccent(), QStringLiteral("uk"));
        QCOMPARE(w.State.SoundDatabase->DatabaseName(), GetLessonSoundDbPath(QStringLiteral("trial"), QStringLiteral("uk")));
        QVERIFY(w.View.Accents.Uk.Ticked);
        // The windows that show the words' sounds hear of it.
        QCOMPARE(w.Ports.Log.Count(QStringLiteral("Windows.SoundStoreReopened")), 1);
        w.Prefs.AccentPressed(QStringLiteral("us"));
        QCOMPARE(w.State.SoundDatabase->DatabaseName(), GetLessonSoundDbPath(QStringLiteral("trial"), QStringLiteral("us")));
    }

    void silverOptionDoesNothing()
    {
        TPreferencesWorld w;
        TLessonWorld::AddLesson(12, QStringLiteral("Bài 12"), 2, {QStringLiteral("us")});
        w.Start(QStringLiteral("12"));
        const QString store = w.State.SoundDatabase->DatabaseName();
        w.Prefs.AccentPressed(QStringLiteral("uk"));
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QCOMPARE(w.State.SoundDatabase->DatabaseName(), store);
    }

    // --- Sound-pack download --------------------------------------------------------------

    void packDownload_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("installed");
        QTest::newRow("good") << 200 << false << true;
        QTest::newRow("404") << 404 << false << false;
        QTest::newRow("an HTML page") << 200 << true << false;
    }
    void packDownload()
    {
        QFETCH(int, status);
        QFETCH(bool, html);
        QFETCH(bool, installed);
        TPreferencesWorld w;
        TTestHttpServer server;
        const QByteArray pack = Bytes(GetSoundTemplatePath());
        StartServerLesson(w, server,
                          html ? TTestHttpServer::HtmlPage()
                               : (status == 200 ? TTestHttpServer::Mp3(pack) : TTestHttpServer::Status(status)));
        w.Prefs.Shown();
        QVERIFY(w.View.Accents.Uk.DownloadVisible);
        const QString store = GetLessonSoundDbPath(QStringLiteral("12"), QStringLiteral("uk"));
        Write(store, QByteArray()); // an empty store of a failed download before

        w.Prefs.DownloadPressed(QStringLiteral("uk"));
        QVERIFY(w.View.BarVisible && w.View.LabelVisible);
        QVERIFY(!w.View.Accents.Uk.DownloadVisible);
        QTRY_VERIFY_WITH_TIMEOUT(!w.Prefs.IsDownloading(), kTransferWaitMs);

        QCOMPARE(server.RequestCount(), 1);
        QVERIFY(server.RequestLines().first().contains("/addon/vorla.php?stream=1&task=download&file=L-12_uk.snd "));
        QVERIFY(!QFile::exists(store + QStringLiteral(".tmp")));
        QCOMPARE(w.State.Session.SoundDownloadFailed, !installed);
        QVERIFY(!w.View.BarVisible);
        if (installed) {
            QCOMPARE(Bytes(store), pack);
            QCOMPARE(GetAccent(), QStringLiteral("uk"));
            QCOMPARE(w.NoticeTexts(), QStringList({QStringLiteral("Đã tải xong giọng Anh!"),
                                                   QStringLiteral("Vorla sẽ phát âm giọng Anh.")}));
            QCOMPARE(w.State.SoundDatabase->DatabaseName(), store);
            QCOMPARE(w.Ports.Log.Count(QStringLiteral("Windows.SoundStoreReopened")), 1);
            QVERIFY(w.View.Accents.Uk.Ticked && w.View.Accents.Uk.Enabled);
            QVERIFY(w.View.ProgressLabels.contains(QStringLiteral("0/0MB")));
            QVERIFY(w.Boxes.Shown.isEmpty());
        } else {
            QVERIFY(!QFile::exists(store));
            QCOMPARE(GetAccent(), QStringLiteral("us"));
            QCOMPARE(w.BoxTexts(), QStringList{PreferenceTexts::DownloadError()});
            QVERIFY(w.View.LabelVisible);
            QVERIFY(w.View.Accents.Uk.DownloadVisible); // it may be tried again
        }
    }

    // The progress label counts whole megabytes of the body.
    void packProgressInMegabytes()
    {
        TPreferencesWorld w;
        TTestHttpServer server;
        StartServerLesson(w, server, TTestHttpServer::Mp3(QByteArray(3 * 1048576 + 10, 'x')));
        w.Prefs.DownloadPressed(QStringLiteral("us"));
        QTRY_VERIFY_WITH_TIMEOUT(!w.Prefs.IsDownloading(), kTransferWaitMs);
        QVERIFY(w.View.ProgressLabels.contains(QStringLiteral("3/3MB")));
        QCOMPARE(w.View.Percent, 100);
        QVERIFY(!QFile::exists(GetLessonSoundDbPath(QStringLiteral("12"), QStringLiteral("us")))); // no store
    }

    // The user moves to another lesson while the pack comes: it is installed for
    // its own lesson, and the accent and open store of the new lesson stay.
    void packForALessonNoLongerCurrent()
    {
        TPreferencesWorld w;
        TTestHttpServer server;
        TLessonWorld::AddLesson(13, QStringLiteral("Bài 13"), 2, {QStringLiteral("us")});
        StartServerLesson(w, server, GoodPack());
        server.Hold(); // the pack comes once the user is on the other lesson
        w.Prefs.DownloadPressed(QStringLiteral("uk"));
        w.Start(QStringLiteral("13"));
        const QString openStore = w.State.SoundDatabase->DatabaseName();
        server.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Prefs.IsDownloading(), kTransferWaitMs);

        QVERIFY(SoundStorePresent(GetLessonSoundDbPath(QStringLiteral("12"), QStringLiteral("uk"))));
        QVERIFY(!QFile::exists(GetLessonSoundDbPath(QStringLiteral("13"), QStringLiteral("uk"))));
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QCOMPARE(w.State.SoundDatabase->DatabaseName(), openStore);
        QCOMPARE(w.NoticeTexts(), QStringList{QStringLiteral("Đã tải xong giọng Anh!")});
        QVERIFY(w.Boxes.Shown.isEmpty());
    }

    // A second click on the same pack while it comes starts nothing more.
    void secondClickStartsNoSecondDownload()
    {
        TPreferencesWorld w;
        TTestHttpServer server;
        StartServerLesson(w, server, GoodPack());
        server.Hold(); // the pack comes after the second click
        w.Prefs.DownloadPressed(QStringLiteral("us"));
        w.Prefs.Shown(); // showing again offers no button for the pack on its way
        QVERIFY(!w.View.Accents.Us.DownloadVisible);
        QVERIFY(w.View.BarVisible);
        w.Prefs.DownloadPressed(QStringLiteral("us"));
        server.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Prefs.IsDownloading(), kTransferWaitMs);
        QCOMPARE(server.RequestCount(), 1);
        QCOMPARE(w.Ports.Notices.Shown.size(), 2);
        QVERIFY(SoundStorePresent(GetLessonSoundDbPath(QStringLiteral("12"), QStringLiteral("us"))));
    }

    // "Tải" for one accent, then for the other: both buttons hide when the first
    // starts, the second click starts nothing, and after the first pack both
    // missing packs may be fetched again (one at a time).
    void oneSoundPackDownloadAtATime()
    {
        TPreferencesWorld w;
        TTestHttpServer server;
        StartServerLesson(w, server, GoodPack());
        server.Hold();
        w.Prefs.Shown();
        QVERIFY(w.View.Accents.Us.DownloadVisible && w.View.Accents.Uk.DownloadVisible);
        w.Prefs.DownloadPressed(QStringLiteral("us"));
        QVERIFY(w.Prefs.IsDownloading());
        QVERIFY(!w.View.Accents.Us.DownloadVisible && !w.View.Accents.Uk.DownloadVisible);
        w.Prefs.Shown(); // showing again while it comes offers no button either
        QVERIFY(!w.View.Accents.Us.DownloadVisible && !w.View.Accents.Uk.DownloadVisible);
        QVERIFY(w.View.BarVisible);
        w.Prefs.DownloadPressed(QStringLiteral("uk")); // a click already on its way
        w.Prefs.AccentPressed(QStringLiteral("uk"));   // its store is missing: nothing
        server.Release();
        QTRY_VERIFY(!w.Prefs.IsDownloading());
        QCOMPARE(server.RequestCount(), 1);
        QVERIFY(server.RequestLines().first().contains("file=L-12_us.snd "));
        QVERIFY(!QFile::exists(GetLessonSoundDbPath(QStringLiteral("12"), QStringLiteral("uk")) + QStringLiteral(".tmp")));
        QCOMPARE(GetAccent(), QStringLiteral("us"));
        QVERIFY(w.Boxes.Shown.isEmpty());
        QVERIFY(w.View.Accents.Uk.DownloadVisible); // now the other may come
        QVERIFY(!w.View.Accents.Us.DownloadVisible);
    }

    // A lesson code that cannot name a server file: the download does not start,
    // and the user hears of it.
    void downloadThatCannotStart()
    {
        TPreferencesWorld w;
        TLessonWorld::AddLesson(12, QStringLiteral("Bài 12"), 2);
        w.Start(QStringLiteral("12"));
        w.State.Session.CurrentLesson.built_in = 1;
        w.State.Session.CurrentLesson.code = QStringLiteral("../x");
        w.Prefs.DownloadPressed(QStringLiteral("us"));
        QVERIFY(!w.Prefs.IsDownloading());
        QVERIFY(!w.View.BarVisible && !w.View.LabelVisible);
        QVERIFY(w.State.Session.SoundDownloadFailed);
        QCOMPARE(w.BoxTexts(), QStringList{PreferenceTexts::DownloadError()});
        QVERIFY(w.View.Accents.Us.DownloadVisible);
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
