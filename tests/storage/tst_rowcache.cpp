// The least-recently-used row cache.

#include "storage/RowCache.h"

#include <QSet>
#include <QTest>

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace {

struct TRow
{
    qint64 Id = 0;
    QString Title;
};

// Keeps a managed record in each item, as a window's row cache does, and records the calls.
class TRowCache : public TAbstractRowCache
{
public:
    explicit TRowCache(int bucketCount = 521) : TAbstractRowCache(sizeof(TRow), bucketCount) {}
    ~TRowCache() override { Clear(); }

    TRow *Get(qint64 id) { return static_cast<TRow *>(GetItem(id)); }
    TRow *Add(qint64 id)
    {
        auto *row = static_cast<TRow *>(AddItem(id));
        row->Id = id;
        row->Title = QStringLiteral("word %1").arg(id);
        return row;
    }

    QSet<qint64> Pinned;
    int Inits = 0;
    int Finalizes = 0;
    QStringList Finalized;

protected:
    bool CanEvict(void *data) override { return !Pinned.contains(static_cast<TRow *>(data)->Id); }
    void InitItem(void *data) override
    {
        new (data) TRow;
        ++Inits;
    }
    void FinalizeItem(void *data) override
    {
        auto *row = static_cast<TRow *>(data);
        Finalized << row->Title;
        row->~TRow();
        ++Finalizes;
    }
};

// Runs a script of "+id" (add), "?id" (get), "-id" (delete) and "!" (invalidate).
void Run(TRowCache &cache, const QString &script)
{
    for (const QString &op : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qint64 id = op.mid(1).toLongLong();
        switch (op.at(0).toLatin1()) {
        case '+': cache.Add(id); break;
        case '?': cache.Get(id); break;
        case '-': cache.DeleteItem(id); break;
        case '!': cache.Invalidate(); break;
        default: QFAIL("bad script");
        }
    }
}

} // namespace

class TestRowCache : public QObject
{
    Q_OBJECT

private slots:
    void bucketCount_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("buckets");
        QTest::newRow("small") << 10 << 59;
        QTest::newRow("zero") << 0 << 59;
        QTest::newRow("negative") << -7 << 59;
        QTest::newRow("59") << 59 << 59;
        QTest::newRow("60") << 60 << 61;
        QTest::newRow("odd stays") << 521 << 521;
        QTest::newRow("even made odd") << 522 << 523;
    }
    void bucketCount()
    {
        QFETCH(int, requested);
        QFETCH(int, buckets);
        TPlainRowCache cache(16, requested);
        QCOMPARE(cache.BucketCount(), buckets);
        QCOMPARE(cache.ItemSize(), 16);
        QCOMPARE(cache.MaxCount(), 2147483647);
        QCOMPARE(cache.Count(), 0);
    }

    void leastRecentlyUsedIsReused()
    {
        TRowCache cache;
        cache.SetMaxCount(2);
        cache.Add(1);
        TRow *second = cache.Add(2);
        QVERIFY(cache.Get(1));
        TRow *third = cache.Add(3);
        QCOMPARE(third, second); // the block of id 2, reused in place
        QCOMPARE(third->Title, QStringLiteral("word 3"));
        QVERIFY(!cache.Get(2));
        QVERIFY(cache.Get(1));
        QCOMPARE(cache.Count(), 2);
        QCOMPARE(cache.Finalized, QStringList{QStringLiteral("word 2")});
    }

    void evictionOrder_data()
    {
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("cached"); // ids 1..9 still cached afterwards
        QTest::newRow("oldest goes first") << 3 << "+1 +2 +3 +4 +5" << "3,4,5";
        QTest::newRow("reads refresh") << 3 << "+1 +2 +3 ?1 ?2 +4 +5" << "2,4,5";
        QTest::newRow("a miss refreshes nothing") << 2 << "+1 +2 ?9 +3" << "2,3";
        QTest::newRow("a deleted row frees a place") << 2 << "+1 +2 -1 +3" << "2,3";
        QTest::newRow("invalidate forgets all") << 3 << "+1 +2 +3 ! +4" << "4";
        QTest::newRow("full again after invalidate") << 2 << "+1 +2 ! +3 +4 ?3 +5" << "3,5";
    }
    void evictionOrder()
    {
        QFETCH(int, maxCount);
        QFETCH(QString, script);
        QFETCH(QString, cached);
        TRowCache cache;
        cache.SetMaxCount(maxCount);
        Run(cache, script);
        QStringList found;
        for (qint64 id = 1; id <= 9; ++id)
            if (TRow *row = cache.Get(id)) {
                QCOMPARE(row->Id, id);
                found << QString::number(id);
            }
        QCOMPARE(found.join(QLatin1Char(',')), cached);
        QCOMPARE(cache.Count(), int(found.size()));
    }

    void invalidateKeepsBlocksForReuse()
    {
        TRowCache cache;
        QSet<TRow *> blocks;
        for (qint64 id = 1; id <= 3; ++id)
            blocks << cache.Add(id);
        TRow *mostRecent = cache.Get(2);
        cache.Invalidate();
        QCOMPARE(cache.Count(), 0);
        for (qint64 id = 1; id <= 3; ++id)
            QVERIFY(!cache.Get(id));
        // Finalized from the most recent on.
        QCOMPARE(cache.Finalized, QStringList({"word 2", "word 3", "word 1"}));

        QCOMPARE(cache.Add(7), mostRecent); // the first free block is the former most recent
        QVERIFY(blocks.contains(cache.Add(8)));
        QVERIFY(blocks.contains(cache.Add(9)));
        QVERIFY(!blocks.contains(cache.Add(10))); // only now a new block
        QCOMPARE(cache.Count(), 4);
        QCOMPARE(cache.Get(7)->Title, QStringLiteral("word 7"));
    }

    void duplicateIdsMakeTwoItems()
    {
        TRowCache cache;
        TRow *older = cache.Add(5);
        older->Title = QStringLiteral("older");
        TRow *newer = cache.Add(5);
        QVERIFY(newer != older);
        QCOMPARE(cache.Count(), 2);
        QCOMPARE(cache.Get(5), newer);
        QVERIFY(cache.DeleteItem(5));
        QCOMPARE(cache.Get(5), older);
        QVERIFY(cache.DeleteItem(5));
        QVERIFY(!cache.DeleteItem(5));
        QCOMPARE(cache.Count(), 0);
    }

    void keysSharingABucket_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("second");
        QTest::newRow("halves swapped") << ((Q_INT64_C(1) << 32) | 2) << ((Q_INT64_C(2) << 32) | 1);
        QTest::newRow("equal halves") << Q_INT64_C(0) << ((Q_INT64_C(3) << 32) | 3);
        QTest::newRow("negative ids") << Q_INT64_C(-1) << Q_INT64_C(0);
        QTest::newRow("bucket count apart") << Q_INT64_C(4) << Q_INT64_C(4 + 59);
    }
    void keysSharingABucket()
    {
        QFETCH(qint64, first);
        QFETCH(qint64, second);
        TRowCache cache(10); // 59 buckets
        cache.Add(first);
        cache.Add(second);
        QCOMPARE(cache.Get(first)->Id, first);
        QCOMPARE(cache.Get(second)->Id, second);
        QVERIFY(cache.DeleteItem(first));
        QVERIFY(!cache.Get(first));
        QCOMPARE(cache.Get(second)->Id, second);
    }

    void maxCountMustBePositive_data()
    {
        QTest::addColumn<int>("maxCount");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
    }
    void maxCountMustBePositive()
    {
        QFETCH(int, maxCount);
        TPlainRowCache cache(8, 59);
        try {
            cache.SetMaxCount(maxCount);
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("MaxCount must be greater than zero. (DISQLite3Cache)"));
        }
        QCOMPARE(cache.MaxCount(), 2147483647);
    }

    void loweringMaxCountEvicts_data()
    {
        QTest::addColumn<QString>("pinned");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QString>("cached");
        QTest::newRow("least recent go") << "" << 2 << "4,5";
        QTest::newRow("pinned rows stay") << "1,4" << 2 << "1,4";
        QTest::newRow("not enough may go") << "1,2,3" << 2 << "1,2,3";
        QTest::newRow("above count") << "" << 9 << "1,2,3,4,5";
    }
    void loweringMaxCountEvicts()
    {
        QFETCH(QString, pinned);
        QFETCH(int, maxCount);
        QFETCH(QString, cached);
        TRowCache cache;
        for (const QString &id : pinned.split(QLatin1Char(','), Qt::SkipEmptyParts))
            cache.Pinned << id.toLongLong();
        Run(cache, "+1 +2 +3 +4 +5 -3 +3 ! +1 +2 +3 +4 +5"); // leaves free blocks behind
        cache.SetMaxCount(maxCount);
        QCOMPARE(cache.MaxCount(), maxCount);
        QStringList found;
        for (qint64 id = 1; id <= 5; ++id)
            if (cache.Get(id))
                found << QString::number(id);
        QCOMPARE(found.join(QLatin1Char(',')), cached);
        QCOMPARE(cache.Count(), int(found.size()));
    }

    void pinnedRowsAreSkippedOnReuse()
    {
        TRowCache cache;
        cache.SetMaxCount(2);
        cache.Pinned << 1;
        Run(cache, "+1 +2 +3"); // 1 is the least recent but may not go
        QVERIFY(cache.Get(1));
        QVERIFY(!cache.Get(2));
        cache.Pinned << 3;
        Run(cache, "+4"); // nothing may go: the cache grows
        QCOMPARE(cache.Count(), 3);
        for (qint64 id : {1, 3, 4})
            QVERIFY(cache.Get(id));
    }

    void rehashKeepsRows()
    {
        TRowCache cache(10);
        for (qint64 id = 1; id <= 200; ++id)
            cache.Add(id * 7919);
        cache.SetBucketCount(1000);
        QCOMPARE(cache.BucketCount(), 1001);
        for (qint64 id = 1; id <= 200; ++id)
            QCOMPARE(cache.Get(id * 7919)->Id, id * 7919);
        QCOMPARE(cache.Count(), 200);
    }

    void everyItemIsFinalizedOnce()
    {
        int inits = 0, finalizes = 0;
        {
            TRowCache cache;
            cache.SetMaxCount(3);
            Run(cache, "+1 +2 +3 +4 ?2 +5 -5 +6 ! +7 +8 -7 +9 +10 +11 +12");
            cache.SetMaxCount(1);
            Run(cache, "+13 ! +14");
            const QString expected = QStringLiteral("word 14");
            QCOMPARE(cache.Get(14)->Title, expected);
            // Alignment of the data part for any type.
            QCOMPARE(reinterpret_cast<std::uintptr_t>(cache.Get(14)) % alignof(std::max_align_t), std::uintptr_t(0));
            cache.Clear();
            QCOMPARE(cache.Count(), 0);
            QVERIFY(!cache.Get(14));
            cache.Add(15); // usable after Clear; freed by the destructor
            inits = cache.Inits;
            finalizes = cache.Finalizes;
            QCOMPARE(finalizes, inits - 1);
        }
        // The sanitizers report a leaked or doubly freed text if an item is not finalized once.
        QVERIFY(inits > 0);
    }
};

QTEST_GUILESS_MAIN(TestRowCache)
#include "tst_rowcache.moc"
