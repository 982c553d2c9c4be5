// Builds the database files that ship in the "dat" folder beside the program:
//   make_templates schema <schema.sql> <out>                  empty template
//   make_templates lesson <schema.sql> <words.tsv> <out>      the sample lesson
//   make_templates sounds <schema.sql> <words.tsv> <voice> <out>
//                                                             its sound store, spoken by
//                                                             espeak-ng and encoded by lame
// Each file is built in memory and written once, by SaveDatabase, encrypted with the
// database password through the page codec, as the program opens them.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "storage/PageCodec.h"
#include "storage/Settings.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct DbClose { void operator()(sqlite3 *db) const { sqlite3_close(db); } };
struct StmtFinalize { void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); } };
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

struct Word
{
    QString title, pos, phonetic, meaning, example;
};

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

void check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(QStringLiteral("%1: %2").arg(QLatin1String(what),
                                          QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return f.readAll();
}

Db openDatabase(const QByteArray &name)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    check(db.get(), rc, "open");
    return db;
}

// A fresh in-memory database holding the tables of a schema file.
Db buildFromSchema(const QString &schemaFile)
{
    Db db = openDatabase(":memory:");
    check(db.get(), sqlite3_exec(db.get(), readFile(schemaFile).constData(), nullptr, nullptr, nullptr),
          "schema");
    return db;
}

Stmt prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *raw = nullptr;
    check(db, sqlite3_prepare_v2(db, sql, -1, &raw, nullptr), "prepare");
    return Stmt(raw);
}

void bindText(sqlite3_stmt *st, int i, const QString &text)
{
    sqlite3_bind_text16(st, i, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

// The words file: a header line, then one word per line with five tab-separated
// fields: word, part of speech, phonetic (without slashes), meaning, example.
std::vector<Word> readWords(const QString &path)
{
    std::vector<Word> words;
    const QStringList lines = QString::fromUtf8(readFile(path)).split(u'\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(u'\t');
        if (f.size() != 5 || f[0].isEmpty() || f[3].isEmpty())
            fail(QStringLiteral("%1:%2: expected word, pos, phonetic, meaning, example").arg(path).arg(i + 1));
        words.push_back({f[0], f[1], f[2], f[3], f[4]});
    }
    if (words.empty())
        fail(QStringLiteral("%1: no words").arg(path));
    return words;
}

// Words get ids 1, 2, ... in file order; their sounds are in the lesson's stores.
void fillLesson(sqlite3 *db, const std::vector<Word> &words)
{
    Stmt st = prepare(db, "INSERT INTO nodes (id, ord, title, meaning, phonetic, pos, synonyms, "
                          "antonyms, unit, level, is_be, is_name, note, loop_, remote, example, "
                          "created_date) VALUES (?, ?, ?, ?, ?, ?, '', '', '', 1, 0, 0, '', 2, 1, ?, ?)");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
    for (size_t i = 0; i < words.size(); ++i) {
        const Word &w = words[i];
        sqlite3_bind_int(st.get(), 1, int(i + 1));
        sqlite3_bind_int(st.get(), 2, int(i + 1));
        bindText(st.get(), 3, w.title);
        bindText(st.get(), 4, w.meaning);
        bindText(st.get(), 5, w.phonetic);
        bindText(st.get(), 6, w.pos);
        bindText(st.get(), 7, w.example);
        bindText(st.get(), 8, today);
        check(db, sqlite3_step(st.get()), "insert word");
        sqlite3_reset(st.get());
    }
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

// One speech-to-mp3 pipeline: espeak-ng reads the word on its input (so no word
// is ever taken for an option) and hands the wave to lame.
struct Speaker
{
    QProcess speak, encode;

    void start(const QString &title, const QString &voice)
    {
        speak.setStandardOutputProcess(&encode);
        encode.start(QStringLiteral("lame"), {"--quiet", "-b", "32", "-", "-"});
        speak.start(QStringLiteral("espeak-ng"), {"-v", voice, "--stdin", "--stdout"});
        speak.write(title.toUtf8());
        speak.closeWriteChannel();
    }

    QByteArray finish(const QString &title)
    {
        const bool ok = speak.waitForFinished(60000) && encode.waitForFinished(60000)
                        && speak.exitStatus() == QProcess::NormalExit && speak.exitCode() == 0
                        && encode.exitStatus() == QProcess::NormalExit && encode.exitCode() == 0;
        const QByteArray mp3 = encode.readAllStandardOutput();
        if (!ok || mp3.isEmpty())
            fail(QStringLiteral("speaking \"%1\" failed: %2 %3")
                     .arg(title, QString::fromLocal8Bit(speak.readAllStandardError()),
                          QString::fromLocal8Bit(encode.readAllStandardError())));
        return mp3;
    }
};

// The words' sounds, several pipelines at a time.
std::vector<QByteArray> speakAll(const std::vector<Word> &words, const QString &voice)
{
    std::vector<QByteArray> sounds;
    const size_t batch = size_t(qBound(1, QThread::idealThreadCount(), 8));
    for (size_t first = 0; first < words.size(); first += batch) {
        const size_t end = std::min(words.size(), first + batch);
        std::vector<std::unique_ptr<Speaker>> running;
        for (size_t i = first; i < end; ++i) {
            running.push_back(std::make_unique<Speaker>());
            running.back()->start(words[i].title, voice);
        }
        for (size_t i = first; i < end; ++i)
            sounds.push_back(running[i - first]->finish(words[i].title));
    }
    return sounds;
}

void fillSounds(sqlite3 *db, const std::vector<QByteArray> &sounds)
{
    Stmt st = prepare(db, "INSERT INTO snds (nid, data) VALUES (?, ?)");
    check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
    for (size_t i = 0; i < sounds.size(); ++i) {
        sqlite3_bind_int(st.get(), 1, int(i + 1));
        sqlite3_bind_blob(st.get(), 2, sounds[i].constData(), int(sounds[i].size()), SQLITE_STATIC);
        check(db, sqlite3_step(st.get()), "insert sound");
        sqlite3_reset(st.get());
    }
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
}

// A new database file on the codec layer, keyed with the database password, so
// that every page written to it is encrypted.
Db openEncrypted(const QByteArray &name)
{
    check(nullptr, RegisterPageCodecVfs(), "codec layer");
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   PageCodecVfsName);
    Db db(raw);
    check(db.get(), rc, "open");
    const QByteArray password = GetDatabasePassword();
    // The error text names the engine's code only, never the key.
    if (const int code = KeyDatabase(db.get(), password.constData(), int(password.size())); code != SQLITE_OK)
        fail(QStringLiteral("keying %1: %2").arg(QString::fromUtf8(name), QString::fromUtf8(sqlite3_errstr(code))));
    return db;
}

// Writes a finished database to its file: every file this program makes leaves
// through here, page by page and encrypted, into a side file that then replaces
// the target, so an interrupted build never leaves a half-written template.
void SaveDatabase(sqlite3 *built, const QString &target)
{
    const QString part = target + QStringLiteral(".part");
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    {
        Db out = openEncrypted(QFile::encodeName(part));
        sqlite3_backup *copy = sqlite3_backup_init(out.get(), "main", built, "main");
        if (!copy)
            fail(QStringLiteral("backup: %1").arg(QString::fromUtf8(sqlite3_errmsg(out.get()))));
        const int rc = sqlite3_backup_step(copy, -1);
        sqlite3_backup_finish(copy);
        if (rc != SQLITE_DONE)
            check(out.get(), rc, "backup");
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        fail(QStringLiteral("cannot replace %1").arg(target));
}

int run(const QStringList &a)
{
    const QString kind = a.value(1);
    if (kind == u"schema" && a.size() == 4) {
        SaveDatabase(buildFromSchema(a[2]).get(), a[3]);
    } else if (kind == u"lesson" && a.size() == 5) {
        Db db = buildFromSchema(a[2]);
        fillLesson(db.get(), readWords(a[3]));
        SaveDatabase(db.get(), a[4]);
    } else if (kind == u"sounds" && a.size() == 6) {
        Db db = buildFromSchema(a[2]);
        fillSounds(db.get(), speakAll(readWords(a[3]), a[4]));
        SaveDatabase(db.get(), a[5]);
    } else {
        std::fputs("usage: make_templates schema <sql> <out>\n"
                   "       make_templates lesson <sql> <words.tsv> <out>\n"
                   "       make_templates sounds <sql> <words.tsv> <voice> <out>\n", stderr);
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return run(QCoreApplication::arguments());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make_templates: %s\n", e.what());
        return 1;
    }
}
