#pragma once

#include "screens/wordtable/WordRowCache.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>

#include <functional>

class TWordTableStore;

// The word table's columns.
enum TWordTableColumn : int {
    wtcId = 0,
    wtcLearned = 1,
    wtcTitle = 2,
    wtcPos = 3,
    wtcPhonetic = 4,
    wtcMeaning = 5,
    wtcLoved = 6,
    wtcCount = 7,
};

// The rows of the word table: each row is a word id; the texts come from the
// row cache, read from the store when a row is first asked for. A row whose
// word is gone shows empty cells; an engine error while reading shows empty
// cells too and is reported once per load.
class TWordTableModel final : public QAbstractTableModel
{
public:
    // hasSound tells whether the sound store holds the word's sound (asked once
    // per row until the row is refreshed or the sounds are forgotten); rowError
    // hears the first engine error of a load.
    TWordTableModel(TWordTableStore &store, std::function<bool(qint32)> hasSound,
                    std::function<void(const QString &)> rowError);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The picture of a word whose sound is stored.
    void SetSoundIcon(const QIcon &icon) { FSoundIcon = icon; }

    // A new list: every cached row is forgotten.
    void SetIds(const QList<qint32> &ids);
    const QList<qint32> &Ids() const { return FIds; }
    qint32 IdAt(int row) const { return FIds.value(row, -1); }
    int RowOf(qint32 id) const { return int(FIds.indexOf(id)); }
    // The rows of the ids leave the table.
    void RemoveIds(const QList<qint32> &ids);
    // A row for a word added elsewhere, at the end, with the row given.
    void AppendRow(qint32 id, const TWordTableRow &row);
    // The word's row is read again (its sound flag with it).
    void RefreshId(qint32 id);
    // The sound store was opened anew: every sound flag is read again.
    void ForgetSounds();

    // The row of the id, from the cache or the store (null only when the
    // store cannot read it and nothing is cached).
    const TWordTableRow &Row(qint32 id) const;
    // The marks shown after a toggle: learned "✔" or none, loved "♥" or none.
    void SetLearnedMark(qint32 id, bool learned);
    void SetLovedMark(qint32 id, bool loved);

    // The cache's counters, for tests and benchmarks.
    int CachedRows() const { return FCache.Count(); }
    int RowsRead() const { return FRowsRead; }

private:
    TCachedWordRow &Cached(qint32 id) const;
    void RowChanged(qint32 id);

    TWordTableStore &FStore;
    std::function<bool(qint32)> FHasSound;
    std::function<void(const QString &)> FRowError;
    QList<qint32> FIds;
    QIcon FSoundIcon;
    mutable TWordRowCache FCache;
    mutable bool FErrorReported = false;
    mutable int FRowsRead = 0;
};
