#pragma once

#include <QSet>

// The keys held down, as the program's key events tell them. One press reaches
// the application's filter once for every window and widget it passes through:
// a press of a key that is already held, and no repeat, is the same press seen
// again. A repeat (the key held long) counts as a new press; the caller tells
// the repeats it wants.
class THeldKeys
{
public:
    // The key went down; false when the press is one already seen.
    bool Press(int key, bool autoRepeat);
    // The key came up. The release of a repeat leaves it held: the key is
    // still down between two repeats.
    void Release(int key, bool autoRepeat);
    // The program lost the keyboard: a release may never come.
    void Clear() { FKeys.clear(); }

    const QSet<int> &Keys() const { return FKeys; }

private:
    QSet<int> FKeys;
};
