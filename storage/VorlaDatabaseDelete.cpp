#include "storage/VorlaDatabase.h"

void TVorlaDatabase::DeleteWordRows(qint32 id)
{
    ExecuteBound(QStringLiteral("DELETE FROM nodes WHERE id = ?"), {id});
    ExecuteBound(QStringLiteral("DELETE FROM sync WHERE nid = ?"), {id});
    ExecuteBound(QStringLiteral("DELETE FROM wods WHERE wid = ?"), {id});
}
