#include "screens/panel/MainWindowLife.h"

#include "base/Clock.h"
#include "base/ConvertError.h"
#include "base/DateHelpers.h"
#include "base/ProgramVersion.h"
#include "base/ExceptionHooks.h"
#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/Wait.h"
#include "content/WordSound.h"
#include "learning/LoopSpeed.h"
#include "learning/SaveFailureNotice.h"
#include "learning/StartupRules.h"
#include "learning/WordSchedule.h"
#include "storage/Files.h"
#include "storage/LessonFileCheck.h"
#include "storage/SqliteErrors.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "storage/SettingsFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <typeinfo>

namespace {
constexpr char SampleLessonName[] = "100 từ căn bản";
constexpr int MissingLessonWaitMs = 5000;

bool FileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}
} // namespace

TMainWindowLife::TMainWindowLife(TMainWindowState &state, TMainWindowPorts &ports, TLearningLoop &loop)
    : FState(state), FPorts(ports), FLoop(loop)
{
}

QString TMainWindowLife::StartupErrorText(const QString &message)
{
    return QStringLiteral("Phát hiện lỗi! Vorla sẽ tự đóng để sửa.\r\n") + message + QStringLiteral("\r\n")
           + QStringLiteral("----------------------") + QStringLiteral("\r\n") + QStringLiteral("Vui lòng liên hệ ")
           + QLatin1String(ScheduleTexts::MakerWebSite) + QStringLiteral(" để được trợ giúp!");
}

void TMainWindowLife::StartAudio()
{
    try {
        FPorts.Sound.InitAudio();
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "audio start failed:" << e.what();
    }
}

bool TMainWindowLife::FormCreate()
{
    // Only one program runs (the lock is taken before this): every sound file in
    // the private temporary folder was left by an earlier run.
    if (const int stale = RemoveStaleSoundFiles(GetTempFolder()); stale > 0)
        qCInfo(lcVorla) << stale << "sound files of earlier runs removed";
    try {
        InitializeMainWindow();
        return true;
    } catch (const std::exception &e) {
        ShowErrorBox(StartupErrorText(QString::fromUtf8(e.what())));
        RecoverSettingsAfterError(e);
        return false;
    }
}

// --- Start-up ---------------------------------------------------------------------------------

void TMainWindowLife::OpenMainDatabase()
{
    FState.MainDatabase = std::make_unique<TMainDatabase>(GetMainDbPath());
    bool madeAnew = false;
    if (!FileExists(GetMainDbPath())) {
        if (SettingsFileExists()) {
            madeAnew = ShellCopyFile(GetMainDbTemplatePath(), GetMainDbPath(), false);
        } else {
            // The data folder holds no settings (a folder that went away, or a new
            // machine): the per-user data root takes its place.
            SetDataDir(AppDataFolder());
            FState.MainDatabase->SetDatabaseName(GetMainDbPath());
            // Without a catalogue the program could never keep a lesson: a root
            // that has none gets the template too.
            madeAnew = !FileExists(GetMainDbPath()) && ShellCopyFile(GetMainDbTemplatePath(), GetMainDbPath(), false);
        }
        if (madeAnew)
            FState.Session.FirstRun = true;
    }
    // The data folder is final: its settings file is judged before the first write.
    RepairSettingsFile();
    WriteSetting(QString::fromLatin1(SettingKey::Version), QString::fromLatin1(ProgramVersion));
    // The updater is a Windows installer: on this platform nothing is started,
    // and ForceUpdate is left as it is.
    FState.MainDatabase->Connect();
    QString damage;
    if (FileExists(GetMainDbPath()) && FState.MainDatabase->CheckCatalogue(&damage) == TDatabaseFault::Damaged) {
        ReplaceDamagedCatalogue(damage);
    } else if (madeAnew) {
        // Lesson files the lost catalogue listed are listed again.
        const TRelistedLessons relisted = RelistLessonFiles(*FState.MainDatabase, QString());
        if (!relisted.Listed.isEmpty())
            qCInfo(lcVorla) << relisted.Listed.size() << "lesson files listed in the new catalogue";
    }
}

QString TMainWindowLife::DamagedCatalogueText(const QString &asideName, bool freshCatalogue,
                                              const TRelistedLessons &relisted)
{
    const QString file = QFileInfo(GetMainDbPath()).fileName();
    QString text = QStringLiteral("File dữ liệu chính ") + file + QStringLiteral(" (danh sách bài học) bị hỏng!\r\n");
    if (asideName.isEmpty())
        return text + QStringLiteral("Không thể cất file hỏng sang chỗ khác: Vorla giữ nguyên file và chạy tiếp "
                                     "nhưng không đọc được danh sách bài học.");
    text += QStringLiteral("File hỏng được giữ lại ở: ") + asideName + QStringLiteral("\r\n");
    if (!freshCatalogue)
        return text + QStringLiteral("Vorla không tạo được danh sách bài học mới từ file mẫu.");
    text += QStringLiteral("Vorla đã tạo danh sách bài học mới từ file mẫu");
    if (!relisted.Listed.isEmpty())
        text += QStringLiteral(" và đưa lại ") + QString::number(relisted.Listed.size())
                + QStringLiteral(" bài học của bạn vào danh sách");
    text += QStringLiteral(". Các file bài học và cấu hình của bạn vẫn được giữ nguyên.");
    if (relisted.Failed)
        text += QStringLiteral("\r\nKhông đưa lại được các bài học vào danh sách mới: "
                               "file của chúng vẫn nằm trong thư mục dữ liệu.");
    if (!relisted.TemporaryNames.isEmpty()) {
        constexpr int NamesShown = 5;
        QStringList names = relisted.TemporaryNames.mid(0, NamesShown);
        // Each name stays whole on its line of the box ("Bài học -1", never "-1" alone).
        for (QString &name : names)
            name.replace(u' ', QChar(0x00A0));
        if (relisted.TemporaryNames.size() > NamesShown)
            names << QStringLiteral("...");
        text += QStringLiteral("\r\nKhông đọc được tên cũ của ") + QString::number(relisted.TemporaryNames.size())
                + QStringLiteral(" bài học, tạm đặt tên: ") + names.join(QStringLiteral(", ")) + QStringLiteral(".");
    }
    return text;
}

QString TMainWindowLife::MissingLessonText(const QString &lessonName, const QString &keptCopy)
{
    QString text = QStringLiteral("Không tìm thấy file dữ liệu của bài học: ") + lessonName + QStringLiteral("!");
    if (!keptCopy.isEmpty())
        text += QStringLiteral("\r\nFile bài học hỏng được giữ lại ở: ") + keptCopy;
    return text + QStringLiteral("\r\n") + QStringLiteral("Vorla sẽ chuyển sang bài học \"")
           + QString::fromUtf8(SampleLessonName) + QStringLiteral("!\"");
}

void TMainWindowLife::ReplaceDamagedCatalogue(const QString &damage)
{
    const QString path = GetMainDbPath();
    try {
        FState.MainDatabase->Close();
    } catch (...) {
        LogCaughtException("damaged catalogue not closed cleanly");
    }
    // Never written over: the damaged file is kept under a name of its own.
    const QString aside = SetFileAside(path);
    bool fresh = false;
    if (!aside.isEmpty()) {
        fresh = CopyFileAsNew(GetMainDbTemplatePath(), path);
        if (fresh)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner);
    }
    qCWarning(lcVorla).noquote() << "damaged catalogue" << path << "(" + damage + ")" << (aside.isEmpty() ? QStringLiteral("kept in place") : "set aside as " + aside)
                                 << (fresh ? "; a fresh one made from the template" : "");
    FState.MainDatabase->Connect();
    // The lesson files of the data folder are listed again, under their old names
    // where the damaged copy still gives them.
    const TRelistedLessons relisted = fresh ? RelistLessonFiles(*FState.MainDatabase, aside) : TRelistedLessons();
    ShowErrorBox(DamagedCatalogueText(QFileInfo(aside).fileName(), fresh, relisted));
}

void TMainWindowLife::RepairSettingsFile()
{
    const TSettingsRepairResult repair = ::RepairSettingsFile(Clock().Now());
    const QString aside = QFileInfo(repair.SetAside).fileName();
    switch (repair.Action) {
    case TSettingsRepair::None:
        return;
    case TSettingsRepair::Restored:
        qCWarning(lcVorla) << "damaged settings file put aside as" << repair.SetAside << "and restored from the backup";
        FPorts.Notices.ShowWarning(
            aside.isEmpty()
                ? QStringLiteral("File cấu hình Vorla.ini bị trống.\r\nVorla đã khôi phục cấu hình từ bản sao lưu Vorla.ini.bak.")
                : QStringLiteral("File cấu hình Vorla.ini bị hỏng, đã được cất sang ") + aside
                      + QStringLiteral(".\r\nVorla đã khôi phục cấu hình từ bản sao lưu Vorla.ini.bak."));
        return;
    case TSettingsRepair::Defaults:
        qCWarning(lcVorla) << "damaged settings file put aside as" << repair.SetAside << "; no good backup";
        FPorts.Notices.ShowWarning(QStringLiteral("File cấu hình Vorla.ini bị hỏng, đã được cất sang ") + aside
                                   + QStringLiteral(".\r\nKhông có bản sao lưu dùng được: Vorla dùng cấu hình mặc định."));
        return;
    case TSettingsRepair::Converted:
        qCInfo(lcVorla) << "UTF-16 settings file rewritten as UTF-8; the original is" << repair.SetAside;
        FPorts.Notices.ShowInfo(QStringLiteral("File cấu hình Vorla.ini đã được chuyển sang UTF-8; bản gốc được cất sang ")
                                + aside + QStringLiteral("."));
        return;
    case TSettingsRepair::Failed:
        qCWarning(lcVorla) << "damaged settings file could not be put aside";
        FPorts.Notices.ShowError(QStringLiteral("File cấu hình Vorla.ini bị hỏng và không thể thay thế: Vorla dùng cấu hình "
                                                "mặc định và sẽ không lưu thay đổi."));
        return;
    }
}

void TMainWindowLife::LoadCurrentLesson()
{
    TLessonInfo lesson;
    const QString lessonSetting = GetLesson();
    bool catalogued = true;
    if (IsIntegerText(lessonSetting)) {
        const QString id = QString::number(TextToInt(lessonSetting));
        try {
            FState.MainDatabase->LoadLessonInfo(id, lesson);
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "lesson" << lessonSetting << "could not be read from the catalogue:" << e.what();
        }
        if (lesson.id == 0 && FileExists(GetLessonDbPathFor(id))) {
            // The catalogue does not know the lesson (it was replaced, or cannot be read)
            // but its file is there: learning goes on in it, and the user's choice stays.
            qCWarning(lcVorla) << "lesson" << id << "has no catalogue row; its file is used";
            lesson.id = TextToInt(id);
            catalogued = false;
        }
    } else {
        lesson.id = 0;
    }
    FState.Session.CurrentLesson = lesson;
    if (lesson.id == 0) {
        WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("trial"));
    } else if (catalogued) {
        WriteSetting(QString::fromLatin1(SettingKey::LessonRemote), QString::number(lesson.remote));
        SetUid(lesson.uid);
    }
}

void TMainWindowLife::UpdateLessonWordCount()
{
    TLessonInfo &lesson = FState.Session.CurrentLesson;
    if (lesson.id == 0 || !FState.MainDatabase)
        return;
    // A count that was not read changes nothing.
    const std::optional<qint32> counted = FState.LessonDatabase->WordCountIfReadable();
    if (!counted || *counted == lesson.num)
        return;
    const qint32 words = *counted;
    try {
        FState.MainDatabase->SetLessonWordCount(QString::number(lesson.id), words);
        qCInfo(lcVorla) << "word count of lesson" << lesson.id << "corrected from" << lesson.num << "to" << words;
        lesson.num = words;
    } catch (...) {
        LogCaughtException("word count of the lesson not corrected");
    }
}

void TMainWindowLife::StoreLessonCounters()
{
    SetTotalWords(FState.LessonDatabase->CountWords());
    FState.Schedule->StoreLearnedCount();
    FState.Schedule->StoreLovedCount();
}

bool TMainWindowLife::OpenLessonDatabase()
{
    bool missing = false;
    FState.LessonDatabase = std::make_unique<TLessonStore>(GetCurrentLessonDbPath());
    if (!FileExists(GetCurrentLessonDbPath())) {
        const QString lostName = FState.Session.CurrentLesson.lesson_name;
        // A lesson whose file was found damaged has its copy kept aside: the notice leads there.
        const QStringList kept = SetAsideCopies(GetCurrentLessonDbPath());
        WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("trial"));
        FState.Session.CurrentLesson = TLessonInfo();
        FState.LessonDatabase->SetDatabaseName(GetCurrentLessonDbPath());
        FPorts.Notices.ShowWarning(MissingLessonText(lostName, kept.isEmpty() ? QString() : kept.last()));
        missing = true;
    }
    FState.LessonDatabase->Connect();
    return missing;
}

void TMainWindowLife::InitializeMainWindow()
{
    TLearningSession &session = FState.Session;
    session.WordsShownCount = 0;
    session.QuizInLearning = false;
    session.SoundDownloadFailed = false;
    FPorts.Panel.SetUpControls();
    FLoop.Timer().SetEnabled(false);

    LoadDataFolder();
    OpenMainDatabase();
    LoadCurrentLesson();
    const bool lessonMissing = OpenLessonDatabase();
    // The whole lesson file is read once: damage anywhere in it is found now, not by
    // whichever operation happens on the damaged page later. A lesson just added from an
    // archive was read whole by the import's check and is unchanged since: not again.
    QString damage;
    const bool lessonDamaged = !lessonMissing && !TakeCheckedWhole(FState.LessonDatabase->DatabaseName())
                               && FState.LessonDatabase->CheckReadable(TLessonStore::TStoreKind::Words, true, &damage)
                                      == TDatabaseFault::Damaged;
    if (lessonDamaged)
        qCWarning(lcVorla).noquote() << "lesson file damaged:" << FState.LessonDatabase->DatabaseName() << damage;

    // The lesson as its files are named ("trial" for the sample lesson, whose id is 0).
    const QString lessonId = GetLesson();
    const QString accent = GetAccent();
    const QString chosen = ChooseAccent(accent, FileExists(GetLessonSoundDbPath(lessonId, QStringLiteral("us"))),
                                        FileExists(GetLessonSoundDbPath(lessonId, QStringLiteral("uk"))));
    if (chosen != accent)
        SetAccent(chosen);
    FState.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());

    // A new schedule over the new objects; the old objects are no longer used.
    FState.Schedule = std::make_unique<TWordSchedule>(session, *FState.LessonDatabase, *FState.SoundDatabase,
                                                      FPorts.Notices, FPorts.ModeLabel);
    if (lessonDamaged)
        FState.Schedule->RecoverDamagedLesson(); // the sample lesson, with today's list and its counters
    else
        FState.Schedule->BuildTodaySchedule(sbStartOfDay);
    if (lessonMissing)
        StoreLessonCounters(); // the lost lesson's counters are not the sample lesson's
    // A lesson found damaged later gives way to the sample lesson: the panel shows its counters.
    FState.Schedule->SetLessonReplacedHook([this] {
        FPorts.Panel.UpdateCounters();
        FLoop.ArrangeMainPanel();
    });
    UpdateLessonWordCount();
    FState.LessonDatabase->Disconnect();

    session.PractiseIndex = 0;
    session.ReviewHistory.clear();
    session.CurrentListIds.clear();
    session.PlayedSoundIds.clear();
    session.PractiseIds.clear();
    session.LearnHistory.clear();
    FLoop.UpdatePlayIndicator();

    const QString today = TodayStr();
    if (ShouldResetDailyDates(session.FirstRun, GetLastRunDate(), today)) {
        SetLastSyncedDate(QString());
        SetLastVersionCheckedDate(QString());
    }
    SetLastRunDate(today);

    ClearPaused();
    ClearIsFullInfo();
    FPorts.Panel.PlaceControlPanel();
    FPorts.Panel.ShowDisplayMode(GetDisplay(), GetMode());
    FLoop.UpdateSpeedLabels(false);
    FLoop.ArrangeMainPanel();

    if (GetRunReview())
        FLoop.StartReviewMode();
    else
        FLoop.StartLearnMode();
    session.UserStarted = false;

    try {
        FPorts.Panel.ShowTrayIcon(true);
        // Without a tray on the desktop the panel stays, so the user keeps a window.
        if (FLoop.InTrayMode())
            FPorts.Panel.MinimizeToTray();
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "going to the tray failed:" << e.what();
    }
    FLoop.EnsurePlaying();

    // The missing-lesson notice stays up a while. The wait handles events, so it
    // comes once the new stores and their schedule are all in place: earlier, a
    // command in it would reach the previous schedule over a store already freed.
    if (lessonMissing)
        WaitWithMessages(MissingLessonWaitMs);
}

void TMainWindowLife::FormShow()
{
    const bool firstRun = FState.Session.FirstRun;
    const bool trayMode = FLoop.InTrayMode();
    if (firstRun) {
        SetPaused();
        FPorts.Windows.ShowWelcome();
    } else {
        const QDate today = Clock().Today();
        const int kind = ConsolidationKind(today, ReadSetting(QString::fromLatin1(SettingKey::LastConsolidateDate), QString()),
                                           {GetConsolidateEndMonth(), GetConsolidateEndWeek(), GetConsolidateMiddleWeek()});
        if (kind != 0) {
            FState.Consolidating = true;
            WriteSetting(QString::fromLatin1(SettingKey::LastConsolidateDate), DayText(today));
            FPorts.Windows.OpenConsolidationList(kind);
        }
    }
    FState.MainFormShown = false;
    if (!FState.Consolidating) {
        if (!FLoop.HasUserStarted() && (!trayMode || GetStartAutoRunNum(firstRun) != u"0"))
            FPorts.Steps.ShowStepWindow();
        if (GetStartAutoRun() && trayMode)
            FPorts.Steps.PlaceForTrayStart(GetStartAutoRunNum(firstRun) > u"0", firstRun);
        else if (!GetStartAutoRun() && trayMode)
            FPorts.Steps.MoveStepWindowOffScreen();
    }
    FState.Consolidating = false;
    FState.MainFormShown = true;
}

// --- Closing ----------------------------------------------------------------------------------

void TMainWindowLife::ImageCloseHoverClick()
{
    if (!FLoop.Timer().Enabled()) {
        FState.Session.QuizInLearning = false;
        FLoop.Timer().SetEnabled(true);
    }
    if (FPorts.Holds.IsHeldBy(TLoopHold::WordWall)) {
        FPorts.Windows.CloseWordList();
    } else if (GetPractising() || GetTesting()) {
        FPorts.Exercises.StopPractise();
        FPorts.Exercises.StopTesting();
    } else {
        QuitApplication();
        return;
    }
    FLoop.ArrangeMainPanel();
    if (!FLoop.HasUserStarted())
        FPorts.Steps.ShowStepWindow();
    if (FLoop.InTrayMode())
        FPorts.Panel.MinimizeToTray();
}

void TMainWindowLife::StopExerciseClick()
{
    if (GetPractising() || GetTesting())
        ImageCloseHoverClick();
    else
        FLoop.ArrangeMainPanel(); // nothing runs: the row goes
}

void TMainWindowLife::QuitApplication()
{
    FLoop.CloseControlBar();
    FLoop.Timer().SetEnabled(false);
    FPorts.Panel.CloseMainWindow();
}

void TMainWindowLife::FormClose()
{
    try {
        // The flags first, so that the backup is the settings exactly as they stay.
        ClearPaused();
        ClearIsFullInfo();
        if (!BackupSettingsAtClose())
            qCWarning(lcVorla) << "the settings backup was not written (no settings file that reads as good, or the copy failed)";
        FState.Session.LearnHistory.clear();
        FState.Session.ReviewHistory.clear();
        if (FState.MainDatabase) {
            try {
                FState.MainDatabase->PurgeDeletedLessons();
            } catch (const std::exception &e) {
                qCWarning(lcVorla) << "purging the deleted lesson failed:" << e.what();
            }
        }
        if (FState.LessonDatabase)
            FState.LessonDatabase->Disconnect();
        if (FState.SoundDatabase)
            FState.SoundDatabase->Disconnect();
        if (FState.MainDatabase)
            FState.MainDatabase->Close();
        FPorts.Panel.ShowTrayIcon(false);
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "shut-down:" << e.what();
    }
}

bool TMainWindowLife::HandleStoreFault(const std::exception &error)
{
    const TDatabaseFault fault = DatabaseFaultOf(error);
    if (fault == TDatabaseFault::None)
        return false;
    qCWarning(lcVorla) << "database error caught, the program goes on:" << error.what();
    try {
        if (IsWriteFault(fault)) {
            TSaveFailureNotice(FState.Session, FPorts.Notices).Report(fault);
            return true;
        }
        const auto *engine = dynamic_cast<const ESQLite3 *>(&error);
        const QString file = engine ? engine->FileName() : QString();
        if (FDamagedFilesTold.contains(file))
            return true; // told already (or recovered from, for a lesson)
        FDamagedFilesTold << file;
        if (FState.Schedule && FState.LessonDatabase && IsErrorOfFile(error, FState.LessonDatabase->DatabaseName())) {
            FState.Schedule->RecoverDamagedLesson();
            return true;
        }
        FPorts.Notices.ShowError(QStringLiteral("File dữ liệu bị hỏng: ") + QFileInfo(file).fileName()
                                 + QStringLiteral("\r\nVorla vẫn chạy tiếp nhưng không đọc được file này."));
    } catch (...) {
        // Nothing may leave a hook: what failed here was logged, the program goes on.
        LogCaughtException("database error not handled whole");
    }
    return true;
}

void TMainWindowLife::RecoverSettingsAfterError(const std::exception &error)
{
    if (typeid(error) != typeid(EConvertError)) {
        // The settings are sound: what the program changed last stays.
        if (!FlushSettings())
            qCWarning(lcVorla) << "the last settings changes could not be written";
        return;
    }
    // Several hooks (the preferences', the word card's) pass the same exception
    // here: the settings are restored once.
    if (!TExceptionHooks::FirstInChain("settings recovery"))
        return;
    try {
        if (!RestoreSettingsFromBackup())
            qCWarning(lcVorla) << "the settings could neither be restored nor put aside";
        ShowPlainBox(QStringLiteral("Lỗi hệ thống. Vui lòng khởi động lại Vorla!"));
    } catch (const std::exception &e) {
        qCWarning(lcVorla) << "settings recovery failed:" << e.what();
    }
}
