#pragma once

// A least-recently-used cache of fixed-size items keyed by 64-bit row ids. The cache does no
// database work: the user asks for an item (GetItem) and on a miss adds one (AddItem) and
// fills it. Item data is ItemSize bytes, aligned for any type; a subclass that keeps objects
// in it constructs them in InitItem and destroys them in FinalizeItem.

#include <QtGlobal>

#include <vector>

class TAbstractRowCache
{
public:
    // The bucket count is made odd and at least 59 (SetBucketCount).
    TAbstractRowCache(int itemSize, int bucketCount);
    // Frees every block. A subclass whose FinalizeItem releases data must call Clear() in its
    // own destructor: from here its override is no longer reachable.
    virtual ~TAbstractRowCache();
    TAbstractRowCache(const TAbstractRowCache &) = delete;
    TAbstractRowCache &operator=(const TAbstractRowCache &) = delete;

    // The data of the cached row, made the most recent; null when the row is not cached.
    void *GetItem(qint64 rowId);
    // A fresh item for the row (InitItem'd), made the most recent; once MaxCount items are in
    // use the least recent one that may be evicted is reused in place. Does not look for the
    // id first: call GetItem before.
    void *AddItem(qint64 rowId);
    // Removes and frees the row's item; false when the row is not cached.
    bool DeleteItem(qint64 rowId);
    // Forgets every row but keeps the blocks for reuse.
    void Invalidate();
    // Finalizes the items in use and frees every block.
    void Clear();

    int Count() const { return FCount; }
    int MaxCount() const { return FMaxCount; }
    // Raises std::invalid_argument for 0 or less; below Count, evicts from the least recent
    // end (and frees the spare blocks) until Count fits, as far as CanEvict allows.
    void SetMaxCount(int maxCount);
    int BucketCount() const { return FBucketCount; }
    void SetBucketCount(int bucketCount);
    int ItemSize() const { return FItemSize; }

protected:
    virtual bool CanEvict(void *data);
    virtual void InitItem(void *data) = 0;
    virtual void FinalizeItem(void *data) = 0;

private:
    struct TItem
    {
        qint64 Key;
        TItem *MoreRecent;
        TItem *LessRecent;
        TItem *NextInChain;
    };

    static void *Data(TItem *item);
    TItem **Bucket(qint64 rowId);
    TItem *LeastRecentInUse() const;
    void PushChain(TItem *item);
    void RemoveFromChain(TItem *item);
    void Unlink(TItem *item);
    void LinkMostRecent(TItem *item);
    TItem *TakeFreeOrAllocate();
    void Release(TItem *item);

    int FCount = 0;
    std::vector<TItem *> FBuckets;
    int FBucketCount = 0;
    int FItemSize = 0;
    // The usage list: items in use from the most recent on, then the free items.
    TItem *FMostRecent = nullptr;
    TItem *FFirstFree = nullptr;
    TItem *FLeastRecent = nullptr;
    int FMaxCount = 2147483647;
};

// A cache of plain bytes: items need no set-up or release.
class TPlainRowCache : public TAbstractRowCache
{
public:
    using TAbstractRowCache::TAbstractRowCache;

protected:
    void InitItem(void *) override {}
    void FinalizeItem(void *) override {}
};
