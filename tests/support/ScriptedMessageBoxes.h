#pragma once

#include "base/MessageBoxes.h"

#include <QList>
#include <functional>

// Remembers every box and answers at once: with the next of Answers while any
// are left, otherwise with OK. OnShow, when set, runs before the answer (a
// real box runs handlers while it is open).
class TScriptedMessageBoxes final : public TMessageBoxes
{
public:
    TBoxAnswer Show(const TMessageBox &box) override
    {
        Shown.append(box);
        if (OnShow)
            OnShow(box);
        return Answers.isEmpty() ? TBoxAnswer::Ok : Answers.takeFirst();
    }
    QList<TMessageBox> Shown;
    QList<TBoxAnswer> Answers;
    std::function<void(const TMessageBox &)> OnShow;
};
