#pragma once

// Virtual time, recording ports and a lesson of one word ("apple", "quả táo")
// with today's list built: the ground of the panel's and the bar's logic tests.

#include "support/FakeScheduler.h"
#include "support/RecordingPorts.h"
#include "support/TodayLesson.h"

struct TOneWordLesson
{
    TFakeScheduler Scheduler;
    TScopedFakeScheduler Installed{Scheduler};
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson{State,
                        {QVariantMap{{QStringLiteral("title"), QStringLiteral("apple")},
                                     {QStringLiteral("meaning"), QStringLiteral("quả táo")}}},
                        Ports.Notices, Ports.ModeLabel};
};
