#pragma once

#include <QString>

// How fast the words come: the display time of a card and the interval of the
// loop timer (the pause before the next word), from the speed settings of the
// context in force.

enum class TSpeedContext { WordWall, Learning, Reviewing };

struct TSpeedInput
{
    TSpeedContext Context = TSpeedContext::Learning;
    bool Fast = false;        // the context's speed mode is "F"
    int Divisor = 1;          // the context's fast divisor
    int DisplaySeconds = 0;   // not used for the word wall
    int IntervalSeconds = 0;
    bool Playing = false;     // the loop plays (shown in the summary)
};

struct TSpeedTimings
{
    int DisplayMs = 0;  // CurrentSpeedWord (0 for the word wall)
    int IntervalMs = 0; // CurrentSpeedWin: the loop or word-wall timer's interval
    QString Summary;    // the speed block's hint and notice
};

// Every number is first held to the range the panel's controls allow (display
// 1..99 s, interval 1..999 s, divisor 1..99), so a hand-edited setting never
// gives a timer that cannot fire. In the learning step the interval is at
// least 50 ms.
TSpeedTimings ComputeSpeed(const TSpeedInput &input);

// The speed settings of the context: the word wall when it is open, else the
// step in force, each held to its control's range. A number setting that is
// not a number raises EConvertError.
TSpeedInput ReadSpeedInput(bool wordWallOpen);

// "n mili giây" below one second, else whole seconds "n giây".
QString SpeedText(int milliseconds);

// The accent to use given which of the lesson's sound stores exist: "uk"
// without a UK store but with a US one becomes "us", and "us" without a US
// store but with a UK one becomes "uk"; anything else is kept.
QString ChooseAccent(const QString &accent, bool usPresent, bool ukPresent);
