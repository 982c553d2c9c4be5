#include "ui/ErrorSnapshot.h"

#include "storage/Files.h"
#include "storage/Folders.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

QString SnapshotPathFor(const QString &caption)
{
    QString name;
    for (const QChar c : caption)
        name += (c == u'/' || c == u'\\' || c.unicode() < 0x20) ? QChar(u'_') : c;
    while (name.startsWith(u'.'))
        name[0] = u'_';
    if (name.isEmpty())
        name = QStringLiteral("Vorla");
    return GetExeFolder() + QStringLiteral("snapshots/") + name + QStringLiteral(".bmp");
}

bool SaveActiveFormSnapshot(QWidget *window)
{
    QWidget *form = window ? window : QApplication::activeWindow();
    if (!form)
        return false;
    const QString path = SnapshotPathFor(form->windowTitle());
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return form->grab().save(path, "BMP");
}
