#pragma once

#include <atomic>

// A replaceable process-wide service (clock, random source, message boxes,
// shell launcher...). The program uses the default; a test installs its own
// stand-in with TScopedSeam for as long as it needs it.
template <class T>
class TSeam
{
public:
    explicit TSeam(T &fallback) : FCurrent(&fallback) {}
    T &Get() const { return *FCurrent.load(); }
    T *Exchange(T *next) { return FCurrent.exchange(next); }

private:
    std::atomic<T *> FCurrent;
};

template <class T>
class TScopedSeam
{
public:
    TScopedSeam(TSeam<T> &seam, T &replacement) : FSeam(seam), FPrevious(seam.Exchange(&replacement)) {}
    ~TScopedSeam() { FSeam.Exchange(FPrevious); }
    TScopedSeam(const TScopedSeam &) = delete;
    TScopedSeam &operator=(const TScopedSeam &) = delete;

private:
    TSeam<T> &FSeam;
    T *FPrevious;
};
