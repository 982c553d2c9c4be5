#include "screens/hotkeys/HeldKeys.h"

bool THeldKeys::Press(int key, bool autoRepeat)
{
    if (autoRepeat) {
        FKeys.insert(key);
        return true;
    }
    if (FKeys.contains(key))
        return false;
    FKeys.insert(key);
    return true;
}

void THeldKeys::Release(int key, bool autoRepeat)
{
    if (!autoRepeat)
        FKeys.remove(key);
}
