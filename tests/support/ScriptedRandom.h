#pragma once

#include "base/RandomSource.h"

#include <QList>

// Hands out the given values in turn (each reduced to 0..n-1), starting over
// at the end; records the ranges asked for. 0 when no values were given.
class TScriptedRandom final : public TRandomSource
{
public:
    explicit TScriptedRandom(QList<int> values = {}) : FValues(std::move(values)) {}
    int Random(int n) override;
    QList<int> Ranges; // every n asked for, in order

private:
    QList<int> FValues;
    qsizetype FNext = 0;
};
