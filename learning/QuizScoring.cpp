#include "learning/QuizScoring.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace QuizScoring {

int ClampScore(int score)
{
    return std::clamp(score, -128, 127);
}

int TestPoints(int tenths)
{
    if (tenths > 40)
        return 1;
    return 6 - std::max(tenths, 0) / 10;
}

namespace {

// Halves go to the even neighbour; far values stop at the int range.
int RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    value = std::clamp(value, -1.0e9, 1.0e9);
    const double floor = std::floor(value);
    const double diff = value - floor;
    double rounded = floor;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0))
        rounded = floor + 1.0;
    return int(rounded);
}

} // namespace

int TypingPoints(TQuizMode mode, int right, int wrong, int tenths, int titleLength)
{
    double base = 2;
    if (mode == qmHearing) {
        if (wrong > right)
            return -wrong;
        // The number of entries the word asked for. (Kept whole: taken modulo 256 it
        // would be 0 for a 256-entry word and the points a division by zero.)
        base = right + wrong;
        if (base <= 0)
            return 0;
    } else if (wrong > 0) {
        return SeeingWrongPoints;
    }
    const double time = tenths == 0 ? 1.0 : double(tenths);
    const double rate = (base * titleLength * 10.0) / time;
    const double k = 400.0 / 60.0;
    const double share = right + 2.0 * wrong > 0 ? double(right) / (2.0 * wrong + right) : 0.0;
    const double v = (rate / k) * base * share;
    return RoundHalfEven(v / base * (mode == qmHearing ? 10.0 : 2.0));
}

int QuizPoints(TQuizMode mode, int tenths, int right, int wrong, int titleLength)
{
    if (mode == qmTest)
        return TestPoints(tenths);
    return TypingPoints(mode, right, wrong, tenths, titleLength);
}

TTestScore ScoreTestAnswer(TTestAnswer answer, int tenths)
{
    switch (answer) {
    case TTestAnswer::Right:
        return {TestPoints(tenths), 1};
    case TTestAnswer::Wrong:
        return {TestWrongPoints, -1};
    case TTestAnswer::TimedOut:
        break;
    }
    return {TestTimeoutPoints, -1};
}

bool EntryIsRight(const QString &entry, const QString &title)
{
    return QLocale().toLower(entry) == QLocale().toLower(title) || entry.compare(title, Qt::CaseInsensitive) == 0;
}

QString HiddenPrompt(const QString &title, bool soundPlayed)
{
    if (!soundPlayed)
        return title + QStringLiteral("? ");
    return title.left(1) + QString(16, u'-') + u'?';
}

TVerdict Verdict(int score, int mode)
{
    int slow = 1;
    int bound = 3;
    QString below = QStringLiteral("Đúng rồi!");
    if (mode == qmHearing) {
        slow = 4;
        bound = 10;
        below = QStringLiteral("Tốt lắm!");
    } else if (mode == qmSeeing) {
        bound = 2;
    }
    if (score < 0)
        return {TNoticeKind::Error, QStringLiteral("Sai. Bạn bị trừ điểm!")};
    if (score == slow)
        return {TNoticeKind::Warning, QStringLiteral("Hơi chậm!")};
    if (score < bound)
        return {TNoticeKind::Notice, below};
    return {TNoticeKind::Info, QStringLiteral("Tuyệt vời!")};
}

} // namespace QuizScoring
