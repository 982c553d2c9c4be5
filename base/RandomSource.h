#pragma once

#include "platform/Seam.h"

#include <QList>
#include <random>

// Uniform random integers for shuffles and random window places.
class TRandomSource
{
public:
    virtual ~TRandomSource() = default;
    // A uniform integer from 0 to n - 1; 0 when n is not above 0.
    virtual int Random(int n) = 0;
};

// The process's generator (seeded by the system).
class TSystemRandom final : public TRandomSource
{
public:
    int Random(int n) override;
};

// A repeatable generator for tests.
class TSeededRandom final : public TRandomSource
{
public:
    explicit TSeededRandom(unsigned seed = 1) : FEngine(seed) {}
    int Random(int n) override;

private:
    std::mt19937 FEngine;
};

TSeam<TRandomSource> &RandomSeam();
inline TRandomSource &RandomSource() { return RandomSeam().Get(); }

class TScopedRandom : public TScopedSeam<TRandomSource>
{
public:
    explicit TScopedRandom(TRandomSource &source) : TScopedSeam<TRandomSource>(RandomSeam(), source) {}
};
