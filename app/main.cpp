#include "storage/Folders.h"
#include "ui/QtMessageBoxes.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorla"));
    TQtMessageBoxes boxes;
    TScopedMessageBoxes useBoxes(boxes);

    // The per-user data root must exist before anything else runs; when it
    // cannot be made, InitAppDataFolder has told the user which folder failed.
    QString appDataFolder;
    if (!InitAppDataFolder(appDataFolder))
        return 1;
    return 0;
}
