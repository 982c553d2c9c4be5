// Times dealing a test question on a large lesson: 50,000 words in an encrypted
// lesson file with a year of schedule rows (30 words a day) and today's list of
// 400 words. Dealing takes the word's meaning and three wrong choices of today's
// list (random, never the same word twice). Prints the median of many runs:
//   dealing a question        the four options of one question
//   the next test word        the quiz's next word of the test (stamped as handed out)

#include "BenchSupport.h"
#include "support/FakeClock.h"
#include "support/RecordingWaiter.h"

#include "base/Clock.h"
#include "base/DateHelpers.h"
#include "base/Notices.h"
#include "base/RandomSource.h"
#include "base/Wait.h"
#include "learning/LearningSession.h"
#include "learning/PracticeTypes.h"
#include "learning/QuizDealing.h"
#include "learning/WordSchedule.h"
#include "storage/Folders.h"
#include "storage/LessonStore.h"
#include "storage/ScheduleStore.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kWords = 50000;
constexpr int kDays = 365;
constexpr int kPerDay = 30;
constexpr int kRuns = 500;

const QDate kToday(2024, 3, 14);

void Build(TLessonStore &db)
{
    BenchSupport::AddWords(db, kWords, [&](int i) {
        const int day = i / kPerDay;
        BenchSupport::TBenchWord word;
        word.title = QStringLiteral("word %1").arg(i + 1);
        word.meaning = QStringLiteral("nghĩa của từ %1").arg(i + 1);
        word.phonetic = QStringLiteral("/fəˈnetɪk/");
        word.createdDate = QStringLiteral("2023-01-01");
        if (day < kDays)
            word.scheduledOn = DayText(kToday.addDays(-kDays + day));
        return word;
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchSupport::UseDataRoot(root.path());

    TFakeClock clock(QDateTime(kToday, QTime(10, 0)));
    TScopedClock clockScope(clock);
    TRecordingWaiter waiter;
    TScopedWaiter waiterScope(waiter);
    TSeededRandom random(42);

    const QString path = root.filePath(QStringLiteral("lesson.dat"));
    TLessonStore lesson;
    if (!BenchSupport::OpenTemplateCopy(path, lesson))
        return 1;
    Build(lesson);
    TLessonStore sound(root.filePath(QStringLiteral("none.snd")));
    TLearningSession session;
    TNullNotices notices;
    TNullDisplayModeObserver modes;
    TWordSchedule schedule(session, lesson, sound, notices, modes);
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), QStringLiteral("400"));
    schedule.BuildTodaySchedule(sbStartOfDay);
    std::printf("%d words, %s schedule rows (%s today), encrypted, %d runs each\n", kWords,
                qPrintable(lesson.QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods"))),
                qPrintable(lesson.QueryValue(QStringLiteral("SELECT COUNT(*) FROM wods WHERE date = ?"),
                                             {DayText(kToday)})),
                kRuns);

    TWordRecord word;
    schedule.NextPracticeWord(ptTested, word);
    TScheduleStore store(lesson);
    const QString today = TodayStr();
    const double deal = BenchSupport::MedianMs([&] { DealTestQuestion(store, word, today, random); }, kRuns);
    std::printf("%-58s %8.3f ms\n", "dealing a test question (word + three wrong choices)", deal);
    const double next = BenchSupport::MedianMs([&] { schedule.NextPracticeWord(ptTested, word); }, kRuns);
    std::printf("%-58s %8.3f ms\n", "the next test word (stamped as handed out)", next);
    return deal < 5.0 ? 0 : 2;
}
