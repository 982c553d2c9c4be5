#pragma once

#include <QString>

// One entry of a lesson's change journal: a word, one of its `nodes` columns and
// that column's new value as text (empty text for a cleared value). A correction
// received from the server has the same form.
struct TSyncRec
{
    qint32 nid = 0;
    QString field;
    QString value;
};
