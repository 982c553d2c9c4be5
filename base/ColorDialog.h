#pragma once

#include "platform/Seam.h"

#include <QColor>
#include <QList>

// The standard colour dialog. It goes through a replaceable presenter so that
// a test answers it instead of blocking on a modal dialog.
class TColorDialog
{
public:
    virtual ~TColorDialog() = default;
    // Opens on initial, with the custom colours preset, the full panel shown and
    // any colour allowed; gives the colour it closed with (initial after a cancel).
    virtual QColor ChooseColor(const QColor &initial, const QList<QColor> &customColors) = 0;
};

// The presenter without a screen: logged, and read as cancelled.
class TCancelledColorDialog final : public TColorDialog
{
public:
    QColor ChooseColor(const QColor &initial, const QList<QColor> &customColors) override;
};

TSeam<TColorDialog> &ColorDialogSeam();

class TScopedColorDialog : public TScopedSeam<TColorDialog>
{
public:
    explicit TScopedColorDialog(TColorDialog &dialog) : TScopedSeam<TColorDialog>(ColorDialogSeam(), dialog) {}
};

QColor ShowColorDialog(const QColor &initial, const QList<QColor> &customColors);
