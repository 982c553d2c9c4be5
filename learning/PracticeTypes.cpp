#include "learning/PracticeTypes.h"

TPracticeColumns PracticeColumns(int type)
{
    static const char *const kinds[] = {"practised", "tested", "heard", "saw", "spelled"};
    if (type < ptPractised || type > ptSpelled)
        return {};
    const QString kind = QString::fromLatin1(kinds[type - 1]);
    return {kind + QStringLiteral("_on"), kind + QStringLiteral("_ok"), kind + QStringLiteral("_point")};
}
