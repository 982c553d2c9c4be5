#pragma once

#include "screens/lessons/LessonManager.h"
#include "support/RecordingLessonImportView.h"

#include <QList>
#include <QStringList>

// Stands in for the lesson manager window: keeps what the manager shows and answers
// the selection as the test sets it.
class TRecordingLessonManagerView final : public TRecordingImportViewOf<TLessonManagerView>
{
public:
    void ShowWindow() override
    {
        ++WindowShows;
        Visible = true;
    }
    bool IsWindowVisible() const override { return Visible; }
    void ShowLessons(const QList<TLessonListItem> &items, const QString &current) override
    {
        Lessons = items;
        Current = current;
        ++ListFills;
    }
    QList<int> SelectedRows() const override { return Selected; }
    void RemoveLessonRow(int row) override
    {
        RemovedRows.append(row);
        Lessons.removeAt(row);
    }
    void ShowImportPanel(bool shown) override { ImportPanel = shown; }
    void HideOkButton() override { OkHidden = true; }
    void SetLessonCommandsEnabled(bool enabled) override
    {
        CommandsEnabled = enabled;
        CommandStates.append(enabled);
    }
    void ShowWorkbook(const QString &caption, const QString &hint) override
    {
        WorkbookCaption = caption;
        WorkbookHint = hint;
    }
    void ShowSwitches(const TLessonManagerSwitches &switches) override { Switches = switches; }
    void SetShareEnabled(bool enabled) override { Switches.ShareEnabled = enabled; }
    void SetLessonPageCaption(const QString &caption) override { LessonPageCaption = caption; }

    // The ids of the rows as shown.
    QStringList Ids() const
    {
        QStringList ids;
        for (const TLessonListItem &item : Lessons)
            ids.append(item.caption);
        return ids;
    }

    bool Visible = false;
    int WindowShows = 0;
    QList<TLessonListItem> Lessons;
    QString Current;
    int ListFills = 0;
    QList<int> Selected;
    QList<int> RemovedRows;
    bool ImportPanel = false;
    bool OkHidden = false;
    bool CommandsEnabled = true;
    QList<bool> CommandStates;
    QString WorkbookCaption;
    QString WorkbookHint;
    TLessonManagerSwitches Switches;
    QString LessonPageCaption;
};
