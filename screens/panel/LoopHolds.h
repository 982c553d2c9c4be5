#pragma once

#include <QList>

#include <initializer_list>

// The windows that hold the learning loop while they are up. A window that
// comes later adds its name here and takes a hold when it shows.
enum class TLoopHold
{
    WordWall,      // the word list read aloud
    WordTable,     // the searchable word list
    Statistics,
    StartWindow,
    LessonManager,
    WordEditor,
    DataFolderMove, // not a window: the data folder is being moved
};

// Who holds the learning loop: the one place the loop asks. A window takes a
// hold when it shows and lets it go when it hides; the hold goes with the
// THold object, so a window that is destroyed while up lets go as well.
// The registry must outlive every hold taken from it.
class TLoopHolds
{
public:
    // One window's hold, released when the object goes or Release is called.
    class THold
    {
    public:
        THold() = default;
        THold(THold &&other) noexcept;
        THold &operator=(THold &&other) noexcept;
        THold(const THold &) = delete;
        THold &operator=(const THold &) = delete;
        ~THold() { Release(); }

        bool IsTaken() const { return FHolds != nullptr; }
        void Release();

    private:
        friend class TLoopHolds;
        THold(TLoopHolds &holds, TLoopHold window) : FHolds(&holds), FWindow(window) {}

        TLoopHolds *FHolds = nullptr;
        TLoopHold FWindow = TLoopHold::WordWall;
    };

    TLoopHolds() = default;
    TLoopHolds(const TLoopHolds &) = delete;
    TLoopHolds &operator=(const TLoopHolds &) = delete;

    // A window may take more than one hold; it holds until the last one goes.
    [[nodiscard]] THold Take(TLoopHold window);

    // Whether any window holds the loop.
    bool IsHeld() const { return !FTaken.isEmpty(); }
    // Whether this window holds it (is up).
    bool IsHeldBy(TLoopHold window) const { return FTaken.contains(window); }
    bool IsHeldByAnyOf(std::initializer_list<TLoopHold> windows) const;

private:
    // One entry per hold taken and not yet released.
    QList<TLoopHold> FTaken;
};
