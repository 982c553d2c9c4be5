#include "storage/RandomSource.h"

#include <QRandomGenerator>

int TSystemRandom::Random(int n)
{
    return n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0;
}

int TSeededRandom::Random(int n)
{
    return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(FEngine) : 0;
}

int TScriptedRandom::Random(int n)
{
    Ranges.append(n);
    if (n <= 0 || FValues.isEmpty())
        return 0;
    const int value = FValues.at(FNext);
    FNext = (FNext + 1) % FValues.size();
    return ((value % n) + n) % n;
}

TSeam<TRandomSource> &RandomSeam()
{
    static TSystemRandom system;
    static TSeam<TRandomSource> seam(system);
    return seam;
}
