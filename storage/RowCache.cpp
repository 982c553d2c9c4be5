#include "storage/RowCache.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <stdexcept>

namespace {

// The data part starts after the header, aligned for any type.
constexpr std::size_t HeaderSize = (sizeof(void *) * 3 + sizeof(qint64) + alignof(std::max_align_t) - 1)
                                   / alignof(std::max_align_t) * alignof(std::max_align_t);

} // namespace

TAbstractRowCache::TAbstractRowCache(int itemSize, int bucketCount)
    : FItemSize(std::max(itemSize, 0))
{
    static_assert(HeaderSize >= sizeof(TItem));
    SetBucketCount(bucketCount);
}

TAbstractRowCache::~TAbstractRowCache()
{
    Clear();
}

void *TAbstractRowCache::Data(TItem *item)
{
    return reinterpret_cast<char *>(item) + HeaderSize;
}

TAbstractRowCache::TItem **TAbstractRowCache::Bucket(qint64 rowId)
{
    const auto key = quint64(rowId);
    const quint32 hash = quint32(key) ^ quint32(key >> 32);
    return &FBuckets[hash % quint32(FBucketCount)];
}

TAbstractRowCache::TItem *TAbstractRowCache::LeastRecentInUse() const
{
    return FFirstFree ? FFirstFree->MoreRecent : FLeastRecent;
}

void TAbstractRowCache::PushChain(TItem *item)
{
    TItem **head = Bucket(item->Key);
    item->NextInChain = *head;
    *head = item;
}

void TAbstractRowCache::RemoveFromChain(TItem *item)
{
    for (TItem **link = Bucket(item->Key); *link; link = &(*link)->NextInChain)
        if (*link == item) {
            *link = item->NextInChain;
            break;
        }
    item->NextInChain = nullptr;
}

void TAbstractRowCache::Unlink(TItem *item)
{
    if (FFirstFree == item)
        FFirstFree = item->LessRecent;
    (item->MoreRecent ? item->MoreRecent->LessRecent : FMostRecent) = item->LessRecent;
    (item->LessRecent ? item->LessRecent->MoreRecent : FLeastRecent) = item->MoreRecent;
    item->MoreRecent = item->LessRecent = nullptr;
}

void TAbstractRowCache::LinkMostRecent(TItem *item)
{
    item->MoreRecent = nullptr;
    item->LessRecent = FMostRecent;
    (FMostRecent ? FMostRecent->MoreRecent : FLeastRecent) = item;
    FMostRecent = item;
}

TAbstractRowCache::TItem *TAbstractRowCache::TakeFreeOrAllocate()
{
    if (TItem *item = FFirstFree) {
        Unlink(item);
        return item;
    }
    auto *item = static_cast<TItem *>(::operator new(HeaderSize + std::size_t(FItemSize)));
    *item = TItem{0, nullptr, nullptr, nullptr};
    return item;
}

void TAbstractRowCache::Release(TItem *item)
{
    ::operator delete(item);
}

void *TAbstractRowCache::GetItem(qint64 rowId)
{
    TItem **head = Bucket(rowId);
    for (TItem **link = head; *link; link = &(*link)->NextInChain) {
        TItem *item = *link;
        if (item->Key != rowId)
            continue;
        if (link != head) { // to the front of its chain: repeated look-ups stay short
            *link = item->NextInChain;
            item->NextInChain = *head;
            *head = item;
        }
        if (item != FMostRecent) {
            Unlink(item);
            LinkMostRecent(item);
        }
        return Data(item);
    }
    return nullptr;
}

void *TAbstractRowCache::AddItem(qint64 rowId)
{
    if (FCount >= FMaxCount) {
        for (TItem *item = LeastRecentInUse(); item; item = item->MoreRecent) {
            if (!CanEvict(Data(item)))
                continue;
            // Reuse in place: no memory is freed or allocated.
            RemoveFromChain(item);
            item->Key = rowId;
            PushChain(item);
            if (item != FMostRecent) {
                Unlink(item);
                LinkMostRecent(item);
            }
            FinalizeItem(Data(item));
            InitItem(Data(item));
            return Data(item);
        }
        // Nothing may be evicted: the cache grows beyond MaxCount.
    }
    TItem *item = TakeFreeOrAllocate();
    item->Key = rowId;
    PushChain(item);
    LinkMostRecent(item);
    ++FCount;
    InitItem(Data(item));
    return Data(item);
}

bool TAbstractRowCache::DeleteItem(qint64 rowId)
{
    for (TItem *item = *Bucket(rowId); item; item = item->NextInChain) {
        if (item->Key != rowId)
            continue;
        RemoveFromChain(item);
        Unlink(item);
        FinalizeItem(Data(item));
        Release(item);
        --FCount;
        return true;
    }
    return false;
}

void TAbstractRowCache::Invalidate()
{
    std::fill(FBuckets.begin(), FBuckets.end(), nullptr);
    for (TItem *item = FMostRecent; item && item != FFirstFree; item = item->LessRecent) {
        item->NextInChain = nullptr;
        FinalizeItem(Data(item));
    }
    FFirstFree = FMostRecent;
    FCount = 0;
}

void TAbstractRowCache::Clear()
{
    std::fill(FBuckets.begin(), FBuckets.end(), nullptr);
    // Free items were finalized when they became free; each item is finalized once.
    for (TItem *item = FMostRecent; item && item != FFirstFree; item = item->LessRecent)
        FinalizeItem(Data(item));
    for (TItem *item = FMostRecent; item;) {
        TItem *next = item->LessRecent;
        Release(item);
        item = next;
    }
    FMostRecent = FFirstFree = FLeastRecent = nullptr;
    FCount = 0;
}

void TAbstractRowCache::SetMaxCount(int maxCount)
{
    if (maxCount <= 0)
        throw std::invalid_argument("MaxCount must be greater than zero. (DISQLite3Cache)");
    if (maxCount < FCount) {
        while (FFirstFree) {
            TItem *item = FFirstFree;
            Unlink(item);
            Release(item);
        }
        for (TItem *item = FLeastRecent; item && FCount > maxCount;) {
            TItem *next = item->MoreRecent;
            if (CanEvict(Data(item))) {
                RemoveFromChain(item);
                Unlink(item);
                FinalizeItem(Data(item));
                Release(item);
                --FCount;
            }
            item = next;
        }
    }
    FMaxCount = maxCount;
}

void TAbstractRowCache::SetBucketCount(int bucketCount)
{
    const int count = bucketCount < 60 ? 59 : (bucketCount | 1);
    if (count == FBucketCount)
        return;
    FBuckets.assign(std::size_t(count), nullptr);
    FBucketCount = count;
    // Rehash the rows in use, the most recent ending first in its chain.
    for (TItem *item = LeastRecentInUse(); item; item = item->MoreRecent)
        PushChain(item);
}

bool TAbstractRowCache::CanEvict(void *)
{
    return true;
}
