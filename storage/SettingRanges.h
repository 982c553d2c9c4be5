#pragma once

#include <algorithm>

// The range the control of each number setting allows. What a window reads
// of these settings is held to the range before use, so a hand-edited value
// (a font size of 500, a divisor of 0) never reaches a window; a text that is
// no number still raises the conversion error of the settings store.
struct TSettingRange
{
    int Min = 0;
    int Max = 0;
    constexpr int Clamp(int value) const { return std::clamp(value, Min, Max); }
};

// FontSize, FontSize_Reviewing, FontSizeMeaning, FontSizeMeaning_Reviewing:
// the display window's up-downs.
inline constexpr TSettingRange FontSizeRange{8, 99};
// ShowWordAfter, ShowMeaningAfter (seconds; a stored delay above it reads as
// none, with an error where the user can mend it).
inline constexpr TSettingRange DelayRange{0, 60};
// SpeedFastLearn, SpeedFastReview, SpeedFastWordListing.
inline constexpr TSettingRange SpeedDivisorRange{1, 99};
// LearnSpeedWord, ReviewSpeedWord (seconds).
inline constexpr TSettingRange DisplaySecondsRange{1, 99};
// LearnSpeedWin, ReviewSpeedWin, WordListingSpeedWin (seconds).
inline constexpr TSettingRange IntervalSecondsRange{1, 999};
// StartAutoRunNum: the preferences' up-down (seconds).
inline constexpr TSettingRange StartAutoRunNumRange{0, 99};
// CurrentSpeedWord and CurrentSpeedWin, in ms, as the speeds above give them:
// a display time from 1 s / 99 to 99 s, an interval from 1 s / 99 to 999 s.
inline constexpr TSettingRange CurrentSpeedWordRange{1000 / 99, 99 * 1000};
inline constexpr TSettingRange CurrentSpeedWinRange{1000 / 99, 999 * 1000};
