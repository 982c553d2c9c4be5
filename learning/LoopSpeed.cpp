#include "learning/LoopSpeed.h"

#include "base/IntegerText.h"
#include "storage/SettingRanges.h"
#include "storage/Settings.h"

#include <algorithm>

namespace {
// The two characters line feed, then carriage return, as the summary has always used.
const QString LfCr = QStringLiteral("\n\r");
} // namespace

QString SpeedText(int milliseconds)
{
    if (milliseconds < 1000)
        return QString::number(milliseconds) + QStringLiteral(" mili giây");
    return QString::number(milliseconds / 1000) + QStringLiteral(" giây");
}

TSpeedTimings ComputeSpeed(const TSpeedInput &in)
{
    const int divisor = in.Fast ? std::clamp(in.Divisor, 1, 99) : 1;
    const bool wall = in.Context == TSpeedContext::WordWall;
    QString title;
    switch (in.Context) {
    case TSpeedContext::WordWall:
        title = in.Fast ? QStringLiteral("Xem nhanh (x%1)").arg(divisor) : QStringLiteral("Xem từ từ ");
        break;
    case TSpeedContext::Learning:
        title = in.Fast ? QStringLiteral("Học nhanh (x%1)").arg(divisor) : QStringLiteral("Học nhẹ nhàng");
        break;
    case TSpeedContext::Reviewing:
        title = in.Fast ? QStringLiteral("Ôn nhanh (x%1)").arg(divisor) : QStringLiteral("Ôn nhẹ nhàng");
        break;
    }

    TSpeedTimings out;
    out.DisplayMs = wall ? 0 : std::clamp(in.DisplaySeconds, 1, 99) * 1000 / divisor;
    out.IntervalMs = std::clamp(in.IntervalSeconds, 1, 999) * 1000 / divisor;
    if (in.Context == TSpeedContext::Learning)
        out.IntervalMs = std::max(out.IntervalMs, 50);

    out.Summary = title;
    if (!wall) {
        out.Summary += in.Playing ? QStringLiteral(" - Đang chạy") : QStringLiteral(" - Tạm dừng");
        out.Summary += LfCr + QStringLiteral("Thời gian hiển thị: ") + SpeedText(out.DisplayMs);
    }
    out.Summary += LfCr + QStringLiteral("Từ mới xuất hiện sau: ") + SpeedText(out.IntervalMs);
    return out;
}

TSpeedInput ReadSpeedInput(bool wordWallOpen)
{
    TSpeedInput in;
    if (wordWallOpen) {
        in.Context = TSpeedContext::WordWall;
        in.Fast = IsSpeedWordListingFast();
        in.Divisor = SpeedDivisorRange.Clamp(GetSpeedFastWordListing());
        in.IntervalSeconds = IntervalSecondsRange.Clamp(TextToInt(GetWordListingSpeedWin()));
        return in;
    }
    in.Playing = IsPlaying();
    if (IsLearningStep()) {
        in.Context = TSpeedContext::Learning;
        in.Fast = IsSpeedLearnFast();
        in.Divisor = SpeedDivisorRange.Clamp(GetSpeedFastLearn());
        in.DisplaySeconds = DisplaySecondsRange.Clamp(TextToInt(GetLearnSpeedWord()));
        in.IntervalSeconds = IntervalSecondsRange.Clamp(TextToInt(GetLearnSpeedWin()));
    } else {
        in.Context = TSpeedContext::Reviewing;
        in.Fast = IsSpeedReviewFast();
        in.Divisor = SpeedDivisorRange.Clamp(GetSpeedFastReview());
        in.DisplaySeconds = DisplaySecondsRange.Clamp(TextToInt(GetReviewSpeedWord()));
        in.IntervalSeconds = IntervalSecondsRange.Clamp(TextToInt(GetReviewSpeedWin()));
    }
    return in;
}

QString ChooseAccent(const QString &accent, bool usPresent, bool ukPresent)
{
    QString result = accent;
    if (result == u"uk" && !ukPresent && usPresent)
        result = QStringLiteral("us");
    if (result == u"us" && !usPresent && ukPresent)
        result = QStringLiteral("uk");
    return result;
}
