#pragma once

#include "storage/SqlColumns.h"

// The kinds of exercise result kept per word (`PracticeType`). Their numbers pick
// the three `nodes` columns of the kind from PracticeColumns (storage/SqlColumns.h);
// the column names come only from that table, never from the caller, so a practice
// type cannot put anything else into SQL.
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
