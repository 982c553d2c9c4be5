// Times the word editor's saves on a large lesson (50,000 words in an encrypted
// lesson file, a year of schedule rows): adding a new word (the duplicate test, the
// word, its loved mark and today's row in one savepoint, the loved count stored) and
// saving an edited word. Prints the median of many runs of each; every added word
// has a title of its own. No window: the editor's view only keeps what it is shown.

#include "BenchSupport.h"
#include "support/FakeClock.h"
#include "support/RecordingPorts.h"

#include "base/Clock.h"
#include "base/DateHelpers.h"
#include "screens/panel/LearningLoop.h"
#include "screens/wordeditor/WordEditor.h"
#include "storage/Settings.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kWords = 50000;
constexpr int kPerDay = 30;
constexpr int kRuns = 101;
const QDate kToday(2024, 3, 14);

class TKeptView final : public TWordEditorView
{
public:
    bool IsEditorVisible() const override { return Visible; }
    void ShowEditor() override { Visible = true; }
    void BringToFront() override {}
    void CloseEditor() override { Visible = false; }
    void ShowState(const TWordEditorViewState &) override {}
    void FocusField(TWordEditorField) override {}
    bool Visible = false;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    BenchSupport::UseDataRoot(root.path());
    TFakeClock clock(QDateTime(kToday, QTime(9, 0)));
    TScopedClock clockScope(clock);
    WriteSetting(QString::fromLatin1(SettingKey::Lesson), QStringLiteral("-5"));

    TRecordingPorts ports;
    TMainWindowState state;
    state.LessonDatabase = std::make_unique<TLessonStore>();
    if (!BenchSupport::OpenTemplateCopy(GetCurrentLessonDbPath(), *state.LessonDatabase))
        return 1;
    BenchSupport::AddWords(*state.LessonDatabase, kWords, [&](int i) {
        BenchSupport::TBenchWord word;
        word.title = QStringLiteral("word%1").arg(i);
        word.meaning = QStringLiteral("nghĩa %1").arg(i);
        word.createdDate = QStringLiteral("2023-01-01");
        if (i < 365 * kPerDay)
            word.scheduledOn = DayText(kToday.addDays(-365 + i / kPerDay + 1));
        return word;
    });
    state.SoundDatabase = std::make_unique<TLessonStore>(GetCurrentSoundDbPath());
    state.Schedule = std::make_unique<TWordSchedule>(state.Session, *state.LessonDatabase, *state.SoundDatabase,
                                                     ports.Notices, ports.ModeLabel);
    TLearningLoop loop(state, ports.Ports);
    TKeptView view;
    TNoWordEditorTable table;
    TWordEditor editor(state, ports.Ports, loop, view, table);

    editor.OpenAdd();
    int n = 0;
    const double add = BenchSupport::MedianMs([&] { editor.SaveWord(true); }, kRuns, [&] {
        editor.SetText(TWordEditorField::Word, QStringLiteral("new word %1").arg(n++));
        editor.SetText(TWordEditorField::Meaning, QStringLiteral("từ mới"));
    });
    view.Visible = false;
    editor.OpenEditTableRow(kWords / 2, 5);
    int m = 0;
    const double edit = BenchSupport::MedianMs([&] { editor.SaveWord(false); }, kRuns, [&] {
        editor.SetText(TWordEditorField::Meaning, QStringLiteral("nghĩa mới %1").arg(m++));
    });
    std::printf("word editor, 50,000 words: add a word median %.2f ms, save an edit median %.2f ms, of %d runs "
                "(%s words now)\n",
                add, edit, kRuns, qPrintable(state.LessonDatabase->CountWords()));
    return 0;
}
