#pragma once

#include "base/ColorDialog.h"

// The toolkit's colour dialog.
class TQtColorDialog final : public TColorDialog
{
public:
    QColor ChooseColor(const QColor &initial, const QList<QColor> &customColors) override;
};
