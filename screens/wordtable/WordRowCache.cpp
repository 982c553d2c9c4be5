#include "screens/wordtable/WordRowCache.h"

#include <new>

TWordRowCache::TWordRowCache() : TAbstractRowCache(int(sizeof(TCachedWordRow)), 521)
{
    SetMaxCount(256);
}

TWordRowCache::~TWordRowCache()
{
    // The base destructor can no longer reach FinalizeItem.
    Clear();
}

void TWordRowCache::InitItem(void *data)
{
    new (data) TCachedWordRow();
}

void TWordRowCache::FinalizeItem(void *data)
{
    static_cast<TCachedWordRow *>(data)->~TCachedWordRow();
}
