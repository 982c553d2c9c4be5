#include "base/RandomSource.h"

#include <QRandomGenerator>

int TSystemRandom::Random(int n)
{
    return n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0;
}

int TSeededRandom::Random(int n)
{
    return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(FEngine) : 0;
}


TSeam<TRandomSource> &RandomSeam()
{
    static TSystemRandom system;
    static TSeam<TRandomSource> seam(system);
    return seam;
}
