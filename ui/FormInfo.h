#pragma once

#include "ui/PopupLabelForm.h"

// The information banner: one line naming the word list just loaded, at the
// top left corner of the screen; it hides itself after 8 s.
class TFormInfo final : public TPopupLabelForm
{
public:
    static constexpr int HideAfterMs = 8000;
    TFormInfo() : TPopupLabelForm(QStringLiteral("FormInfo"), HideAfterMs, QSize(5, 5)) {}
};
