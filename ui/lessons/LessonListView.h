#pragma once

class QTreeWidget;
class TMainDatabase;

// The lesson catalogue in a list view.

// Clears the list view and fills it with the catalogue's lesson list (caption in
// column 0, the sub-items in columns 1, 2, ...).
void FillLessonList(TMainDatabase &database, QTreeWidget *list);
// Stores the order of the list view's items (their captions are lesson ids).
void SaveLessonOrder(TMainDatabase &database, const QTreeWidget *list);
