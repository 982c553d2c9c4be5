#include "support/ScriptedRandom.h"

int TScriptedRandom::Random(int n)
{
    Ranges.append(n);
    if (n <= 0 || FValues.isEmpty())
        return 0;
    const int value = FValues.at(FNext);
    FNext = (FNext + 1) % FValues.size();
    return ((value % n) + n) % n;
}
