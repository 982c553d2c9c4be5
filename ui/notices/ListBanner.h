#pragma once

#include "ui/notices/PopupLabel.h"

// The information banner: one line naming the word list just loaded, at the
// top left corner of the screen; it hides itself after 8 s.
class TListBanner final : public TPopupLabel
{
public:
    static constexpr int HideAfterMs = 8000;
    TListBanner() : TPopupLabel(QStringLiteral("FormInfo"), HideAfterMs, QSize(5, 5)) {}
};
