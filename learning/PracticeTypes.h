#pragma once

#include <QString>

// The kinds of exercise result kept per word (`PracticeType`) and their three
// `nodes` columns. The column names come only from this table, never from the
// caller, so a practice type cannot put anything else into SQL.
//
//   1 practised (drag-to-match)  practised_on  practised_ok  practised_point
//   2 tested (four-choice test)  tested_on     tested_ok     tested_point
//   3 heard (hearing practice)   heard_on      heard_ok      heard_point
//   4 saw (seeing practice)      saw_on        saw_ok        saw_point
//   5 spelled                    spelled_on    spelled_ok    spelled_point

enum TPracticeType : quint8 {
    ptPractised = 1,
    ptTested = 2,
    ptHeard = 3,
    ptSaw = 4,
    ptSpelled = 5,
};

struct TPracticeColumns
{
    QString Stamp;  // "<kind>_on": when the word was last handed out
    QString Result; // "<kind>_ok": 1 right, -1 wrong, 0 not yet done
    QString Points; // "<kind>_point"
    bool IsValid() const { return !Stamp.isEmpty(); }
};

// The columns of a practice type; all empty for a type outside 1..5.
TPracticeColumns PracticeColumns(int type);
