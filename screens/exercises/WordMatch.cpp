#include "screens/exercises/WordMatch.h"

#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "base/WindowPlacement.h"
#include "learning/PracticeTypes.h"
#include "learning/WordSchedule.h"
#include "storage/LessonStore.h"
#include "storage/Settings.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

namespace WordMatch {

int MatchMargin(int draggedHeight)
{
    return draggedHeight / 5;
}

bool IsOnPartner(const QRect &dragged, const QRect &partner)
{
    const int margin = MatchMargin(dragged.height());
    return RectsOverlap(dragged, partner, nullptr, margin, margin);
}

int PairScore(qint32 clockSeconds, int wordCount)
{
    if (clockSeconds < 2 * wordCount)
        return 3;
    if (clockSeconds < 5 * wordCount)
        return 2;
    return 1;
}

int LabelShift(int fontSize)
{
    return fontSize / 6 + 5;
}

QPoint LabelPlace(int fontSize)
{
    const int shift = LabelShift(fontSize);
    return {LabelInset - shift / 2, LabelInset - shift};
}

QSize CardSize(QSize label, int fontSize)
{
    return {label.width() + LabelShift(fontSize) + 5, label.height() + 5};
}

TCardPlace PlaceCard(QSize size, const QList<QRect> &others, const std::function<QPoint()> &place)
{
    TCardPlace result;
    while (result.Tries < PlaceTries) {
        result.Place = place();
        ++result.Tries;
        const QRect card(result.Place, size);
        bool overlaps = false;
        for (const QRect &other : others)
            overlaps = overlaps || RectsOverlap(card, other, nullptr, CardGap, CardGap);
        if (!overlaps) {
            result.Free = true;
            break;
        }
    }
    return result;
}

namespace {

// The path with the accent in its file name swapped (the last occurrence only,
// so a folder whose name holds the letters stays as it is).
QString SwapAccent(const QString &path, const QString &from, const QString &to)
{
    const qsizetype nameStart = path.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1;
    const qsizetype at = path.lastIndexOf(from);
    if (at < nameStart)
        return {};
    QString swapped = path;
    swapped.replace(at, from.size(), to);
    return swapped;
}

} // namespace

QString MissingSoundNotice(const QString &path, const QString &accent, const std::function<bool(const QString &)> &exists)
{
    if (path.isEmpty() || exists(path))
        return {};
    const QString crlf = QStringLiteral("\r\n");
    if (accent != u"us") {
        const QString other = SwapAccent(path, QStringLiteral("uk"), QStringLiteral("us"));
        if (!other.isEmpty() && exists(other))
            return QStringLiteral("Không tìm thấy File âm thanh giọng Anh: ") + crlf + path + crlf
                   + QStringLiteral(". Bạn vui lòng chuyển sang giọng Mỹ!");
        return {};
    }
    const QString other = SwapAccent(path, QStringLiteral("us"), QStringLiteral("uk"));
    if (!other.isEmpty() && exists(other))
        return QStringLiteral("Không tìm thấy File âm thanh giọng Mỹ: ") + crlf + path + crlf
               + QStringLiteral("Bạn vui lòng chuyển sang giọng Anh!");
    return {};
}

} // namespace WordMatch

namespace {

// The lesson's word store, open for one use (left open when it was).
class TOpenLesson
{
public:
    explicit TOpenLesson(TLessonStore *lesson) : FLesson(lesson)
    {
        if (FLesson && !FLesson->Connected()) {
            FLesson->Connect();
            FOpened = true;
        }
    }
    ~TOpenLesson()
    {
        if (FOpened)
            FLesson->Disconnect();
    }
    TOpenLesson(const TOpenLesson &) = delete;
    TOpenLesson &operator=(const TOpenLesson &) = delete;

private:
    TLessonStore *FLesson;
    bool FOpened = false;
};

} // namespace

void TWordMatch::CheckSoundStore()
{
    if (!FState.SoundDatabase)
        return;
    const QString notice = WordMatch::MissingSoundNotice(FState.SoundDatabase->DatabaseName(), GetAccent(),
                                                         [](const QString &path) { return QFileInfo::exists(path); });
    if (!notice.isEmpty())
        FPorts.Notices.ShowError(notice);
}

TWordRecord TWordMatch::ReadWord(qint32 id)
{
    TWordRecord word;
    word.id = -1;
    if (TLessonStore *lesson = FState.LessonDatabase.get()) {
        try {
            // Held open by the loop most of the time; reopened, never re-created.
            TOpenLesson open(lesson);
            lesson->ReadNode(id, word);
        } catch (...) {
            LogCaughtException("word to match not read");
            word.id = -1;
        }
    }
    if (word.id > 0)
        FState.Session.CurrentWord = word;
    return word;
}

void TWordMatch::StampDealt(qint32 id)
{
    if (!FState.Schedule)
        return;
    try {
        TOpenLesson open(FState.LessonDatabase.get());
        FState.Schedule->StampHandedOut(id, ptPractised);
    } catch (...) {
        LogCaughtException("matched word not stamped");
    }
}

void TWordMatch::NoRoom(bool requeue)
{
    TLearningSession &session = FState.Session;
    if (requeue && session.PractiseIndex > 0)
        --session.PractiseIndex; // dealt again when a match makes room
    FControl.DealingBlocked();
}

void TWordMatch::PlayWord(const TWordRecord &word)
{
    if (word.id <= 0)
        return;
    FState.Session.CurrentWord = word; // the sound's file name comes from the current word
    TForcedSound forced;
    try {
        FPorts.Sound.PlayWordSound(word.id, GetAccent());
    } catch (const std::exception &e) {
        ShowErrorBox(QString::fromUtf8(e.what()));
    }
}

int TWordMatch::Matched(qint32 id)
{
    const qint32 clock = FControl.ClockSeconds();
    const int score = WordMatch::PairScore(clock, int(FState.Session.PractiseIds.size()));
    FState.Session.SetLastScore(score);
    FControl.ShowScore();
    if (FState.Schedule) {
        TOpenLesson open(FState.LessonDatabase.get());
        FState.Schedule->SetPracticeResult(id, ptPractised, 1);
    }
    FControl.PairMatched();
    return score;
}
