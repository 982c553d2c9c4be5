#include "ui/QtColorDialog.h"

#include "ui/WindowLooks.h"

#include <QColorDialog>

QColor TQtColorDialog::ChooseColor(const QColor &initial, const QList<QColor> &customColors)
{
    for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, customColors.at(i));
    // Over the window it was opened from (the theme window stays on top, and
    // so do the preferences): owned by it for the window manager, and on top.
    QColorDialog dialog(initial, OpeningWindow());
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Cancel keeps the colour the dialog opened on.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : initial;
}
