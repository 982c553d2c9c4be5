#pragma once

#include "storage/RowCache.h"
#include "storage/WordTableStore.h"

// What the word table keeps of one row: its fields, and whether the sound store
// holds its sound (read the first time the row's picture is asked for).
struct TCachedWordRow
{
    enum class TSound : quint8 { Unknown, Present, Absent };
    TWordTableRow Row;
    TSound Sound = TSound::Unknown;
    // The sound store's generation the flag was read from.
    quint32 SoundGeneration = 0;
};

// The word table's rows by word id, the 256 most recently shown (521 buckets).
// Items are constructed and destroyed in place by the item hooks.
class TWordRowCache final : public TAbstractRowCache
{
public:
    TWordRowCache();
    ~TWordRowCache() override;

    // The cached row of the id, made the most recent; null when not cached.
    TCachedWordRow *Find(qint64 id) { return static_cast<TCachedWordRow *>(GetItem(id)); }
    // A fresh row for the id (the least recent one reused when the cache is full).
    TCachedWordRow *Add(qint64 id) { return static_cast<TCachedWordRow *>(AddItem(id)); }
    // Forgets every row's sound flag (the sound store was opened anew).
    void ForgetSounds() { ++FSoundGeneration; }
    // The row's sound flag, Unknown when it was read before ForgetSounds.
    TCachedWordRow::TSound Sound(const TCachedWordRow &row) const
    {
        return row.SoundGeneration == FSoundGeneration ? row.Sound : TCachedWordRow::TSound::Unknown;
    }
    void SetSound(TCachedWordRow &row, TCachedWordRow::TSound sound) const
    {
        row.Sound = sound;
        row.SoundGeneration = FSoundGeneration;
    }

protected:
    void InitItem(void *data) override;
    void FinalizeItem(void *data) override;

private:
    quint32 FSoundGeneration = 0;
};
