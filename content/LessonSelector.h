#pragma once

#include <QtGlobal>

// Makes a lesson current (the main window's SelectLesson).
class TLessonSelector
{
public:
    virtual ~TLessonSelector() = default;
    virtual void SelectLesson(qint32 id) = 0;
};
