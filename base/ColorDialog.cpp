#include "base/ColorDialog.h"

#include "base/Log.h"

QColor TCancelledColorDialog::ChooseColor(const QColor &initial, const QList<QColor> &)
{
    qCWarning(lcVorla).noquote() << "colour dialog (no screen) on" << initial.name();
    return initial;
}

TSeam<TColorDialog> &ColorDialogSeam()
{
    static TCancelledColorDialog cancelled;
    static TSeam<TColorDialog> seam(cancelled);
    return seam;
}

QColor ShowColorDialog(const QColor &initial, const QList<QColor> &customColors)
{
    return ColorDialogSeam().Get().ChooseColor(initial, customColors);
}
