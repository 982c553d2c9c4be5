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
#include "learning/StartupRules.h"
#include "learning/WordSchedule.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "storage/SettingsFileCheck.h"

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
    if (!FileExists(GetMainDbPath())) {
        if (SettingsFileExists()) {
            if (ShellCopyFile(GetMainDbTemplatePath(), GetMainDbPath(), false))
                FState.Session.FirstRun = true;
        } else {
            // The data folder holds no settings (a folder that went away, or a new
            // machine): the per-user data root takes its place.
            SetDataDir(AppDataFolder());
            FState.MainDatabase->SetDatabaseName(GetMainDbPath());
            // Without a catalogue the program could never keep a lesson: a root
            // that has none gets the template too.
            if (!FileExists(GetMainDbPath()) && ShellCopyFile(GetMainDbTemplatePath(), GetMainDbPath(), false))
                FState.Session.FirstRun = true;
        }
    }
    // The data folder is final: its settings file is judged before the first write.
    RepairSettingsFile();
    WriteSetting(QString::fromLatin1(SettingKey::Version), QString::fromLatin1(ProgramVersion));
    // The updater is a Windows installer: on this platform nothing is started,
    // and ForceUpdate is left as it is.
    FState.MainDatabase->Connect();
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
    if (IsIntegerText(lessonSetting)) {
        try {
            FState.MainDatabase->LoadLessonInfo(QString::number(TextToInt(lessonSetting)), lesson);
        } catch (const std::exception &e) {
            qCWarning(lcVorla) << "lesson" << lessonSetting << "could not be read from the catalogue:" << e.what();
        }
    } else {
        lesson.id = 0;
    }
    FState.Session.CurrentLesson = lesson;
    if (lesson.id == 0) {
        WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("trial"));
    } else {
        WriteSetting(QString::fromLatin1(SettingKey::LessonRemote), QString::number(lesson.remote));
        SetUid(lesson.uid);
    }
}

bool TMainWindowLife::OpenLessonDatabase()
{
    bool missing = false;
    FState.LessonDatabase = std::make_unique<TLessonStore>(GetCurrentLessonDbPath());
    if (!FileExists(GetCurrentLessonDbPath())) {
        const QString lostName = FState.Session.CurrentLesson.lesson_name;
        WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("trial"));
        FState.Session.CurrentLesson = TLessonInfo();
        FState.LessonDatabase->SetDatabaseName(GetCurrentLessonDbPath());
        FPorts.Notices.ShowWarning(QStringLiteral("Không tìm thấy file dữ liệu của bài học: ") + lostName
                                   + QStringLiteral("!") + QStringLiteral("\r\n") + QStringLiteral("Vorla sẽ chuyển sang bài học \"")
                                   + QString::fromUtf8(SampleLessonName) + QStringLiteral("!\""));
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
    FState.Schedule->BuildTodaySchedule(sbStartOfDay);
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
        if (!BackupSettings())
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
