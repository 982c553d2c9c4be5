#pragma once

#include "base/ColorDialog.h"

#include <QList>

// Remembers every opening and closes with the next of Answers; with none left
// it is cancelled (the colour it opened on comes back).
class TScriptedColorDialog final : public TColorDialog
{
public:
    QColor ChooseColor(const QColor &initial, const QList<QColor> &customColors) override
    {
        Opened.append(initial);
        CustomColors = customColors;
        return Answers.isEmpty() ? initial : Answers.takeFirst();
    }
    QList<QColor> Opened;
    QList<QColor> CustomColors;
    QList<QColor> Answers;
};
