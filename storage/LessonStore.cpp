#include "storage/LessonStore.h"

#include "base/DateHelpers.h"
#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/TextHelpers.h"
#include "storage/Savepoint.h"
#include "storage/Settings.h"
#include "storage/SqlColumns.h"
#include "storage/SqliteBlobStream.h"
#include "storage/SqliteErrors.h"
#include "storage/TitleLookup.h"
#include "storage/WordStemmer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>

#include <sqlite3.h>

#include <climits>
#include <unordered_map>

namespace {

constexpr qint64 kCopyChunk = 64 * 1024;

} // namespace

TLessonStore::TLessonStore(const QString &databaseName)
{
    SetDatabaseName(databaseName);
}

// --- Connection ------------------------------------------------------------------------

void TLessonStore::Connect()
{
    // Callers test Connected() where a failed open matters.
    OpenKeyed(GetDatabasePassword());
}

void TLessonStore::Disconnect()
{
    try {
        Close();
    } catch (...) {
        LogCaughtException("word store not closed cleanly");
    }
}

// --- Damage ------------------------------------------------------------------------------

TDatabaseFault TLessonStore::CheckReadable(TStoreKind kind, bool wholeFile, QString *detail)
{
    return kind == TStoreKind::Words
               ? CheckTablesReadable({QStringLiteral("nodes"), QStringLiteral("wods"), QStringLiteral("sync")}, wholeFile, detail)
               : CheckTablesReadable({QStringLiteral("snds")}, wholeFile, detail);
}

void TLessonStore::SwallowError(const char *what)
{
    try {
        throw;
    } catch (const std::exception &error) {
        if (DatabaseFaultOf(error) == TDatabaseFault::Damaged)
            FDamageSeen = true;
    } catch (...) {
    }
    LogCaughtException(what);
}

// --- Queries ---------------------------------------------------------------------------

QString TLessonStore::QueryValue(const QString &sql)
{
    return QueryValue(sql, {});
}

QString TLessonStore::QueryValue(const QString &sql, const QVariantList &values)
{
    try {
        const TStatementUse statement = UseStatement(sql);
        BindValues(*statement, values);
        if (statement->Step() == SQLITE_ROW)
            return statement->ColumnString(0);
    } catch (...) {
        // An engine error reads as an empty result.
        SwallowError("word store query failed");
    }
    return QString();
}

// --- Words -----------------------------------------------------------------------------

qint32 TLessonStore::GetMaxNodeId()
{
    const QString value = QueryValue(QStringLiteral("SELECT MAX(id) FROM  nodes LIMIT 1"));
    return value.isEmpty() ? 0 : TextToInt(value);
}

QString TLessonStore::GetExample(qint64 id)
{
    return QueryValue(QStringLiteral("SELECT example FROM nodes WHERE id = ?"), {id});
}

void TLessonStore::ReadNode(qint64 id, TWordRecord &rec)
{
    const TStatementUse st = UseStatement(QStringLiteral(
        "SELECT  id, ord, title, meaning, phonetic, pos, synonyms, antonyms, related,   level, "
        "view, learned_on, reviewed_on, tested_on, is_100, is_be, is_name, multi_sound, "
        "sound_path, note, loved_on, tested_ok, unit, loop_, example, remote FROM nodes "
        "WHERE 1=1 AND id = ? LIMIT 1"));
    st->BindInt64(1, id);
    if (st->Step() != SQLITE_ROW) {
        rec.id = -1;
        return;
    }
    rec.id = st->ColumnInt(0);
    rec.ord = st->ColumnInt(1);
    rec.title = st->ColumnString(2);
    rec.meaning = st->ColumnString(3);
    rec.phonetic = st->ColumnString(4);
    rec.pos = st->ColumnString(5);
    rec.synonyms = st->ColumnString(6);
    rec.antonyms = st->ColumnString(7);
    rec.related = st->ColumnString(8);
    rec.level = st->ColumnInt(9);
    rec.view = st->ColumnInt(10);
    rec.learned_on = st->ColumnString(11);
    rec.reviewed_on = st->ColumnString(12);
    rec.tested_on = st->ColumnString(13);
    rec.is_100 = st->ColumnInt(14);
    rec.is_be = st->ColumnInt(15);
    rec.is_name = st->ColumnInt(16);
    rec.multi_sound = st->ColumnInt(17);
    rec.sound_path = st->ColumnString(18);
    rec.note = st->ColumnString(19);
    rec.loved_on = st->ColumnString(20);
    rec.tested_ok = st->ColumnInt(21);
    rec.unit = st->ColumnString(22);
    rec.loop_ = st->ColumnInt(23);
    rec.example = st->ColumnString(24);
    rec.remote = st->ColumnInt(25);
}

qint64 TLessonStore::InsertNode(const TWordRecord &rec)
{
    // A record without an id of its own gets a new row id (and the same order number);
    // binding its 0 or -1 would store a word under an id that means "no word".
    const bool ownId = rec.id > 0;
    const QVariant id = ownId ? QVariant(rec.id) : QVariant();
    ExecuteBound(QStringLiteral(
                     "INSERT INTO nodes (id, ord, title, meaning, phonetic, note, pos,\tsynonyms,"
                     "\tantonyms,\tlevel,\tis_be,\tis_name, unit, created_date, loop_, remote, "
                     "example) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? ,?, ?, ?);"),
                 {id, id, rec.title, rec.meaning, rec.phonetic, rec.note, rec.pos, rec.synonyms,
                  rec.antonyms, rec.level, rec.is_be, rec.is_name, rec.unit, TodayStr().toUtf8(),
                  rec.loop_, rec.remote, rec.example});
    if (ownId)
        return rec.id;
    const qint64 newId = LastInsertRowID();
    ExecuteBound(QStringLiteral("UPDATE nodes SET ord = id WHERE id = ?"), {newId});
    return newId;
}

void TLessonStore::UpdateNode(const TWordRecord &rec)
{
    ExecuteBound(QStringLiteral(
                     "UPDATE nodes SET  meaning = ?, phonetic = ?, note = ?, pos = ?,\tsynonyms = ?,"
                     "\tantonyms = ?, level = ?, is_be = ?, is_name = ?,  unit = ?, updated_date = ?, "
                     "title = ?, loop_ = ?  WHERE id = ?"),
                 {rec.meaning, rec.phonetic, rec.note, rec.pos, rec.synonyms, rec.antonyms,
                  rec.level, rec.is_be, rec.is_name, rec.unit, TodayStr().toUtf8(), rec.title,
                  rec.loop_, rec.id});
}

void TLessonStore::SetRemote(qint32 id, qint32 remote)
{
    ExecuteBound(QStringLiteral("UPDATE nodes SET remote = ? WHERE id = ?"), {remote, id});
}

bool TLessonStore::UpdateNodeBasics(qint64 id, const QString &title, const QString &pos,
                                      const QString &phonetic, const QString &meaning,
                                      const QString &example)
{
    try {
        const int before = TotalChanges();
        ExecuteBound(QStringLiteral("UPDATE nodes SET  title = ?, pos = ?, phonetic = ?, "
                                    "meaning = ?, example = ?  WHERE id = ?;"),
                     {title, pos, phonetic, meaning, example, id});
        // A word that is not there (no word yet, or deleted meanwhile) changed nothing.
        return TotalChanges() != before;
    } catch (...) {
        SwallowError("word texts not updated");
        return false;
    }
}

void TLessonStore::AddSyncRow(const TSyncRec &rec, bool currentLessonRemote)
{
    if (!IsSampleLesson() && !IsLessonRemote(currentLessonRemote))
        return;
    ExecuteBound(QStringLiteral("INSERT INTO sync(field, value, nid) VALUES (?, ?, ?) "),
                 {rec.field, rec.value, rec.nid});
}

QString TLessonStore::NodeColumnName(const QString &name)
{
    return AllowedColumn(TColumnList::Nodes, name);
}

QString TLessonStore::CorrectableNodeColumn(const QString &name)
{
    const QString column = NodeColumnName(name);
    return column == u"id" ? QString() : column;
}

QString TLessonStore::NodeFieldUpdateSql(const QString &field)
{
    // The column name arrives from the server: only a column of `nodes` may reach the SQL.
    const QString column = CorrectableNodeColumn(field);
    const QString sql = column.isEmpty()
                            ? QString()
                            : SpliceColumns(TColumnList::Nodes, QStringLiteral("UPDATE nodes SET  %1 = ?  WHERE id = ?"),
                                            {column});
    if (sql.isEmpty())
        throw ESQLite3(QStringLiteral("Unknown column of nodes: %1").arg(field.left(64)));
    return sql;
}

void TLessonStore::UpdateNodeField(const TSyncRec &rec)
{
    ExecuteBound(NodeFieldUpdateSql(rec.field), {rec.value, rec.nid});
}

namespace {

// The engine could not get at the file for another connection: worth another try.
bool IsBusyError(const std::exception &error)
{
    const auto *engine = dynamic_cast<const ESQLite3 *>(&error);
    const int code = engine ? engine->ErrorCode() & 0xFF : SQLITE_OK;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// An error of one correction alone (a field refused, a value the column does not
// take); the step it came in goes on. Any other error is the file's.
bool IsCorrectionError(const std::exception &error)
{
    const auto *engine = dynamic_cast<const ESQLite3 *>(&error);
    if (!engine)
        return false;
    switch (engine->ErrorCode() & 0xFF) {
    case SQLITE_OK: // refused before it reached the engine
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

} // namespace

TCorrectionOutcome TLessonStore::ApplyNodeCorrections(const QList<TSyncRec> &fixes, const std::atomic<bool> *stop,
                                                      const TCorrectionSteps &steps)
{
    TCorrectionOutcome outcome;
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const auto point = [&steps, &outcome](TCorrectionSteps::TPoint at) {
        if (steps.OnPoint)
            steps.OnPoint(at, outcome.Kept);
    };
    const auto inTransaction = [this] { return GetConnected() && sqlite3_get_autocommit(Handle()) == 0; };
    const auto rollBack = [this, &inTransaction] {
        if (inTransaction())
            Execute(QStringLiteral("ROLLBACK"));
    };

    Open();
    // This run gives way: a busy file ends its step at once (rolled back and tried
    // again later) instead of holding the write lock while it waits for a reader.
    const std::chrono::milliseconds ownWait = BusyWait();
    SetBusyWait(std::chrono::milliseconds(2 * TBusyWait::RoundMs));
    const auto restoreWait = qScopeGuard([this, ownWait] { SetBusyWait(ownWait); });
    // One update statement a field, prepared at its first correction (UpdateNodeField's).
    std::unordered_map<QString, std::unique_ptr<TSqliteStatement>> updates;
    const auto update = [this, &updates](const TSyncRec &fix) {
        std::unique_ptr<TSqliteStatement> &statement = updates[fix.field];
        if (!statement)
            statement = Prepare(NodeFieldUpdateSql(fix.field));
        statement->BindString(1, fix.value);
        statement->BindInt(2, fix.nid);
        const auto reset = qScopeGuard([&statement] { statement->Reset(); });
        statement->Step();
    };

    const int maxItems = qMax(1, steps.MaxItems);
    QString firstError;
    qsizetype next = 0;
    int busySteps = 0;
    // The time since the last step committed, in the rounds of the waits between tries.
    TBusyWait withoutProgress(steps.GiveUpAfter, false);
    // The program's statements that wait for a file go first (they would hardly ever
    // find the file free between two steps otherwise), and a round after the last of
    // them, so that the few writes of one user action all get in. False: stopped.
    const auto giveWay = [&stopped] {
        TBusyWait pause(std::chrono::milliseconds(200), false);
        bool waited = false;
        while (BusyWaiters() > 0 && pause.Next()) {
            waited = true;
            if (stopped())
                return false;
        }
        if (waited)
            TBusyWait(std::chrono::milliseconds(TBusyWait::RoundMs), false).Next();
        return !stopped();
    };
    while (next < fixes.size()) {
        if (stopped())
            return outcome;
        int applied = 0, noWord = 0, failed = 0;
        QString stepError;
        qsizetype end = next;
        QElapsedTimer held;
        try {
            // The write lock from the start: the step never waits for it half-way.
            Prepare(QStringLiteral("BEGIN IMMEDIATE"))->Step();
            held.start();
            // A statement of the program that waits for the file ends the step at once.
            while (end < fixes.size()
                   && (end == next || (end - next < maxItems && held.elapsed() < steps.MaxHold.count() && BusyWaiters() == 0))) {
                if (stopped()) {
                    rollBack();
                    return outcome;
                }
                try {
                    const int before = TotalChanges();
                    update(fixes.at(end));
                    if (TotalChanges() != before)
                        ++applied;
                    else
                        ++noWord;
                } catch (const std::exception &e) {
                    // The engine may have rolled the step back already (a full disk).
                    if (!IsCorrectionError(e) || !inTransaction())
                        throw;
                    if (failed++ == 0)
                        stepError = QString::fromUtf8(e.what());
                }
                ++end;
                if (end == next + 1)
                    point(TCorrectionSteps::TPoint::InsideStep);
            }
            Prepare(QStringLiteral("COMMIT"))->Step();
        } catch (const std::exception &e) {
            rollBack();
            if (!IsBusyError(e))
                throw;
            point(TCorrectionSteps::TPoint::RolledBack);
            if (!giveWay())
                return outcome;
            // Longer pauses while the file stays busy: 10, 20, 40 ... 200 ms.
            const int rounds = qMin(20, 1 << qMin(busySteps++, 5));
            for (int round = 0; round < rounds; ++round) {
                if (stopped())
                    return outcome;
                if (!withoutProgress.Next())
                    throw ESQLite3(SQLITE_BUSY, QStringLiteral("the lesson stayed busy: word corrections given up"));
            }
            continue;
        }
        outcome.LongestHoldMs = qMax(outcome.LongestHoldMs, held.elapsed());
        outcome.Applied += applied;
        outcome.NoWord += noWord;
        outcome.Failed += failed;
        if (firstError.isEmpty())
            firstError = stepError;
        outcome.Kept += int(end - next);
        ++outcome.Steps;
        next = end;
        busySteps = 0;
        withoutProgress.Restart();
        point(TCorrectionSteps::TPoint::Committed);
        if (next < fixes.size() && !giveWay())
            return outcome;
    }
    if (outcome.Failed > 0)
        qCWarning(lcVorla).noquote() << outcome.Failed << "word corrections failed, the first:" << firstError.left(200);
    outcome.Committed = true;
    return outcome;
}

qint32 TLessonStore::FindIdBy(const QString &sql, const QVariantList &values)
{
    const TStatementUse st = UseStatement(sql);
    BindValues(*st, values);
    return st->Step() == SQLITE_ROW ? st->ColumnInt(0) : 0;
}

qint32 TLessonStore::FindIdByTitle(const QString &title)
{
    const QString value = QueryValue(QStringLiteral("SELECT id FROM nodes WHERE title = ? LIMIT 1"),
                                     {NormalizeSpaces(title)});
    return value.isEmpty() ? 0 : TextToInt(value);
}

qint32 TLessonStore::FindIdByTitleOrStem(const QString &text)
{
    return TTitleLookup(*this).FindIdByTitleOrStem(text);
}

qint32 TLessonStore::FindIdByTitlePos(const QString &title, const QString &pos)
{
    return FindIdBy(QStringLiteral("SELECT id FROM nodes WHERE (title = ?) AND (pos = ?)  LIMIT 1"),
                    {NormalizeSpaces(title), pos});
}

qint32 TLessonStore::FindIdByTitlePosLevelUnit(const QString &title, const QString &pos,
                                                 qint32 level, const QString &unit)
{
    return FindIdBy(QStringLiteral("SELECT id FROM nodes WHERE (title = ?) AND (pos = ?) AND "
                                   "(level = ?) AND (unit = ?) LIMIT 1"),
                    {NormalizeSpaces(title), pos, level, unit});
}

// --- Stemmer ---------------------------------------------------------------------------

bool TLessonStore::TitleExists(const QString &text)
{
    return FindIdBy(QStringLiteral("SELECT id FROM nodes WHERE title = ? LIMIT 1"), {text}) != 0;
}

QString TLessonStore::StemWord(const QString &word)
{
    return ::StemWord(word, [this](const QString &form) { return TitleExists(form); });
}

// --- Sound store -----------------------------------------------------------------------

qint64 TLessonStore::AddSoundFromStream(qint32 id, QIODevice *stream)
{
    const qint64 count = stream ? stream->size() - stream->pos() : 0;
    if (count > INT_MAX)
        throw EStreamError(QStringLiteral("Sound too large"));
    // One savepoint over the row and its bytes: a failed copy leaves no zero-filled sound
    // that would later pass for the real one.
    TSavepoint savepoint(*this, "add_sound");
    qint64 rowId = 0;
    {
        const TStatementUse st = UseStatement(QStringLiteral("INSERT INTO snds (nid, data) VALUES (?,?);"));
        st->BindInt(1, id);
        st->BindZeroBlob(2, int(count));
        st->Step();
        rowId = LastInsertRowID();
    }
    if (count > 0) {
        TSqliteBlobStream blob(*this, true, rowId, QStringLiteral("data"),
                                      QStringLiteral("snds"));
        QByteArray buffer;
        qint64 left = count;
        while (left > 0) {
            buffer = stream->read(qMin(left, kCopyChunk));
            if (buffer.isEmpty())
                throw EStreamError(QStringLiteral("Stream read error"));
            if (blob.Write(buffer.constData(), buffer.size()) != buffer.size())
                throw EStreamError(QStringLiteral("Stream write error"));
            left -= buffer.size();
        }
    }
    savepoint.Release();
    return rowId;
}

qint64 TLessonStore::AddSoundFromFile(qint32 id, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QString::fromUtf8(SqliteTexts::SFOpenError)
                              .arg(QFileInfo(fileName).absoluteFilePath()));
    return AddSoundFromStream(id, &file);
}

void TLessonStore::DeleteSound(qint64 id)
{
    ExecuteBound(QStringLiteral("DELETE FROM snds WHERE Nid = ?;"), {id});
}

qint64 TLessonStore::GetSoundSize(qint32 id)
{
    try {
        TSqliteBlobStream blob(*this, false, id, QStringLiteral("data"),
                                      QStringLiteral("snds"));
        return blob.Size();
    } catch (const ESQLite3 &error) {
        // The engine's answer for a word without a sound row is SQLITE_ERROR ("no such
        // rowid"); any other error is one of the store.
        if ((error.ErrorCode() & 0xFF) != SQLITE_ERROR)
            SwallowError("sound size not read");
        return -1;
    } catch (...) {
        SwallowError("sound size not read");
        return -1;
    }
}

void TLessonStore::ExportSoundToStream(qint32 id, QIODevice &stream)
{
    TSqliteBlobStream blob(*this, false, id, QStringLiteral("data"), QStringLiteral("snds"));
    QByteArray buffer(int(qMin(blob.Size(), kCopyChunk)), Qt::Uninitialized);
    while (blob.Position() < blob.Size()) {
        const qint64 got = blob.Read(buffer.data(), buffer.size());
        if (got <= 0)
            throw EStreamError(QStringLiteral("Stream read error"));
        if (stream.write(buffer.constData(), got) != got)
            throw EStreamError(QStringLiteral("Stream write error"));
    }
}

void TLessonStore::ExportSoundToFile(const QString &fileName, qint32 id)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFOpenError(QString::fromUtf8(SqliteTexts::SFOpenError)
                              .arg(QFileInfo(fileName).absoluteFilePath()));
    ExportSoundToStream(id, file);
    if (!file.flush())
        throw EStreamError(QStringLiteral("Stream write error"));
}

qint32 TLessonStore::CountSounds()
{
    const QString value = QueryValue(QStringLiteral("SELECT COUNT(nid) FROM snds LIMIT 1"));
    return value.isEmpty() ? 0 : TextToInt(value);
}

bool TLessonStore::HasSound(qint32 id)
{
    return !QueryValue(QStringLiteral("SELECT nid FROM snds WHERE nid = ? LIMIT 1"), {id}).isEmpty();
}

bool TLessonStore::ReplaceSoundIfChanged(qint32 id, const QString &fileName)
{
    // The size of exactly this file (a name holding '*' or '?' is no pattern here).
    const QFileInfo info(fileName);
    const qint64 fileSize = info.exists() && info.isFile() ? info.size() : -1;
    if (GetSoundSize(id) == fileSize)
        return false;
    ReplaceSound(id, fileName);
    return true;
}

void TLessonStore::ReplaceSound(qint32 id, const QString &fileName)
{
    // Both or neither: a file that cannot be read keeps the old sound.
    TSavepoint savepoint(*this, "replace_sound");
    DeleteSound(id);
    AddSoundFromFile(id, fileName);
    savepoint.Release();
}

bool TLessonStore::HasUnlearnedWord()
{
    const std::unique_ptr<TSqliteStatement> statement =
        Prepare(QStringLiteral("SELECT id FROM nodes WHERE learned_on IS NULL LIMIT 1"));
    return statement->Step() == SQLITE_ROW;
}

void TLessonStore::DeleteWordRows(qint64 id)
{
    // All three or none: a word never stays half deleted.
    TSavepoint savepoint(*this, "delete_word");
    ExecuteBound(QStringLiteral("DELETE FROM nodes WHERE id = ?"), {id});
    ExecuteBound(QStringLiteral("DELETE FROM sync WHERE nid = ?"), {id});
    ExecuteBound(QStringLiteral("DELETE FROM wods WHERE wid = ?"), {id});
    savepoint.Release();
}
