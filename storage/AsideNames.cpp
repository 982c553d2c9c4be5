#include "storage/AsideNames.h"

#include <QFileInfo>

QString FreeDatedName(const QString &path, const QString &what, const QDateTime &now)
{
    const QString base = path + u'.' + what + u'-' + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const auto taken = [](const QString &name) { return QFileInfo::exists(name) || QFileInfo(name).isSymLink(); };
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + u'-' + QString::number(n);
    return name;
}
