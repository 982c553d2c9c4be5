#include "ui/lessons/LessonListView.h"

#include "storage/MainDatabase.h"

#include <QTreeWidget>

void FillLessonList(TMainDatabase &database, QTreeWidget *list)
{
    list->clear();
    // Read first: a failed query leaves the list empty rather than half filled.
    const QList<TLessonListItem> items = database.ReadLessonList();
    for (const TLessonListItem &item : items) {
        auto *row = new QTreeWidgetItem(list); // owned by the list
        row->setText(0, item.caption);
        for (qsizetype i = 0; i < item.subItems.size(); ++i)
            row->setText(int(i + 1), item.subItems.at(i));
    }
}

void SaveLessonOrder(TMainDatabase &database, const QTreeWidget *list)
{
    QStringList ids;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        ids << list->topLevelItem(i)->text(0);
    database.SaveLessonOrder(ids);
}
