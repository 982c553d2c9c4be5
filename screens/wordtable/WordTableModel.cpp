#include "screens/wordtable/WordTableModel.h"

#include "base/Log.h"
#include "storage/WordTableStore.h"

#include <QColor>
#include <QSet>

#include <exception>

namespace {

const QString LearnedMark = QStringLiteral("✔");
const QString LovedMark = QStringLiteral("♥");

QString Text(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TWordTableModel::TWordTableModel(TWordTableStore &store, std::function<bool(qint32)> hasSound,
                                 std::function<void(const QString &)> rowError)
    : FStore(store), FHasSound(std::move(hasSound)), FRowError(std::move(rowError))
{
}

int TWordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FIds.size());
}

int TWordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : wtcCount;
}

TCachedWordRow &TWordTableModel::Cached(qint32 id) const
{
    if (TCachedWordRow *hit = FCache.Find(id))
        return *hit;
    TCachedWordRow &row = *FCache.Add(id);
    ++FRowsRead;
    try {
        FStore.ReadRow(id, row.Row);
    } catch (const std::exception &error) {
        row.Row = TWordTableRow();
        qCWarning(lcVorla) << "word table: row" << id << "not read:" << error.what();
        if (!FErrorReported && FRowError) {
            FErrorReported = true;
            FRowError(QString::fromUtf8(error.what()));
        }
    }
    return row;
}

const TWordTableRow &TWordTableModel::Row(qint32 id) const
{
    return Cached(id).Row;
}

QVariant TWordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FIds.size())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const TWordTableRow &row = Cached(FIds.at(index.row())).Row;
        switch (column) {
        case wtcId: return Text(row.Id);
        case wtcLearned: return row.LearnedOn.isEmpty() ? QString() : LearnedMark;
        case wtcTitle: return Text(row.Title);
        case wtcPos: return Text(row.Pos);
        case wtcPhonetic: return Text(row.Phonetic);
        case wtcMeaning: return Text(row.Meaning);
        case wtcLoved: return row.LovedOn.isEmpty() ? QString() : LovedMark;
        default: return {};
        }
    }
    case Qt::DecorationRole: {
        if (column != wtcTitle || FSoundIcon.isNull())
            return {};
        TCachedWordRow &row = Cached(FIds.at(index.row()));
        if (row.Row.Id.isEmpty())
            return {};
        if (FCache.Sound(row) == TCachedWordRow::TSound::Unknown) {
            const bool present = FHasSound && FHasSound(FIds.at(index.row()));
            FCache.SetSound(row, present ? TCachedWordRow::TSound::Present : TCachedWordRow::TSound::Absent);
        }
        return FCache.Sound(row) == TCachedWordRow::TSound::Present ? QVariant(FSoundIcon) : QVariant();
    }
    case Qt::TextAlignmentRole:
        if (column == wtcId)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (column == wtcLearned || column == wtcLoved)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (index.row() % 2 == 0)
            return QColor(0xE0, 0xE0, 0xE0);
        return {};
    default:
        return {};
    }
}

QVariant TWordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList captions{QStringLiteral("#"),        QStringLiteral("Nhớ"),  QStringLiteral("Từ"),
                                      QStringLiteral("Loại"),     QStringLiteral("Phiên âm"),
                                      QStringLiteral("Nghĩa"),    QStringLiteral("Thích")};
    return captions.value(section);
}

void TWordTableModel::SetIds(const QList<qint32> &ids)
{
    beginResetModel();
    FIds = ids;
    FCache.Invalidate();
    FErrorReported = false;
    endResetModel();
}

void TWordTableModel::RemoveIds(const QList<qint32> &ids)
{
    const QSet<qint32> gone(ids.begin(), ids.end());
    for (int row = int(FIds.size()) - 1; row >= 0; --row) {
        if (!gone.contains(FIds.at(row)))
            continue;
        beginRemoveRows({}, row, row);
        FIds.removeAt(row);
        endRemoveRows();
    }
    for (const qint32 id : ids)
        FCache.DeleteItem(id);
}

void TWordTableModel::AppendRow(qint32 id, const TWordTableRow &row)
{
    FCache.DeleteItem(id);
    FCache.Add(id)->Row = row;
    const int at = int(FIds.size());
    beginInsertRows({}, at, at);
    FIds.append(id);
    endInsertRows();
}

void TWordTableModel::RefreshId(qint32 id)
{
    FCache.DeleteItem(id);
    RowChanged(id);
}

void TWordTableModel::ForgetSounds()
{
    FCache.ForgetSounds();
    if (!FIds.isEmpty())
        emit dataChanged(index(0, wtcTitle), index(int(FIds.size()) - 1, wtcTitle), {Qt::DecorationRole});
}

void TWordTableModel::SetLearnedMark(qint32 id, bool learned)
{
    Cached(id).Row.LearnedOn = learned ? LearnedMark.toUtf8() : QByteArray();
    RowChanged(id);
}

void TWordTableModel::SetLovedMark(qint32 id, bool loved)
{
    Cached(id).Row.LovedOn = loved ? LovedMark.toUtf8() : QByteArray();
    RowChanged(id);
}

void TWordTableModel::RowChanged(qint32 id)
{
    for (int row = 0; row < FIds.size(); ++row) {
        if (FIds.at(row) == id)
            emit dataChanged(index(row, 0), index(row, wtcCount - 1));
    }
}
