#include "support/TodayLesson.h"

#include "support/LessonFixture.h"

#include "learning/WordSchedule.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

TTodayLesson::TTodayLesson(TMainWindowState &state, const QList<QVariantMap> &words, TNotices &notices,
                           TDisplayModeObserver &modes)
    : FState(state)
{
    qputenv(RootEnvironmentVariable, FRoot.path().toUtf8());
    QString data;
    InitAppDataFolder(data);
    LoadDataFolder();
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("-5"));
    ClearRandomVorla();
    {
        TLessonFixture lesson(GetCurrentLessonDbPath());
        Ids = lesson.Add(words);
    }
    state.LessonDatabase = std::make_unique<TLessonStore>(GetCurrentLessonDbPath());
    state.LessonDatabase->Connect();
    state.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());
    state.Schedule = std::make_unique<TWordSchedule>(state.Session, *state.LessonDatabase, *state.SoundDatabase,
                                                     notices, modes);
    state.Schedule->BuildTodaySchedule(sbStartOfDay);
}

TTodayLesson::~TTodayLesson()
{
    FState.Schedule.reset();
    FState.LessonDatabase.reset();
    FState.SoundDatabase.reset();
    qunsetenv(RootEnvironmentVariable);
    LoadDataFolder();
}
