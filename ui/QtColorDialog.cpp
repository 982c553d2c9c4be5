#include "ui/QtColorDialog.h"

#include <QColorDialog>

QColor TQtColorDialog::ChooseColor(const QColor &initial, const QList<QColor> &customColors)
{
    for (int i = 0; i < customColors.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, customColors.at(i));
    QColorDialog dialog(initial);
    // Cancel keeps the colour the dialog opened on.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : initial;
}
