#include "storage/PhoneticDictionary.h"

#include "base/Log.h"
#include "storage/Folders.h"
#include "storage/PageCodec.h"
#include "storage/Settings.h"

#include <QFileInfo>

QString TPhoneticDictionary::DefaultPath()
{
    return GetExeFolder() + QStringLiteral("dic/Parn.dic");
}

bool TPhoneticDictionary::Open(const QString &path)
{
    FLookup.reset();
    FDb.reset();
    if (!QFileInfo(path).isFile())
        return false;
    if (const int code = RegisterPageCodecVfs(); code != SQLITE_OK) {
        qCWarning(lcVorla) << "phonetic dictionary not opened: codec layer error" << code;
        return false;
    }
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SQLiteConnectionPtr db(raw);
    if (opened != SQLITE_OK) {
        qCWarning(lcVorla) << "phonetic dictionary not opened:" << sqlite3_errstr(opened);
        return false;
    }
    const QByteArray key = GetDictionaryPassword();
    if (const int keyed = KeyDatabase(db.get(), key.constData(), int(key.size())); keyed != SQLITE_OK) {
        qCWarning(lcVorla) << "phonetic dictionary not keyed:" << sqlite3_errstr(keyed);
        return false;
    }
    sqlite3_stmt *statement = nullptr;
    // Prepared here, so a file that is no dictionary (or a wrong key) is found at once.
    const int prepared = sqlite3_prepare_v2(db.get(), "SELECT phonetic FROM nodes WHERE title=?;", -1,
                                            &statement, nullptr);
    SQLiteStatementPtr lookup(statement);
    if (prepared != SQLITE_OK) {
        qCWarning(lcVorla) << "phonetic dictionary not readable:" << sqlite3_errmsg(db.get());
        return false;
    }
    FDb = std::move(db);
    FLookup = std::move(lookup);
    return true;
}

QString TPhoneticDictionary::LookupPhonetic(const QString &title)
{
    if (!FLookup)
        return {};
    sqlite3_stmt *statement = FLookup.get();
    QString result;
    if (sqlite3_bind_text16(statement, 1, title.utf16(), int(title.size() * sizeof(char16_t)),
                            SQLITE_TRANSIENT) == SQLITE_OK) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(statement, 0));
            const int bytes = sqlite3_column_bytes16(statement, 0);
            if (text)
                result = QString::fromUtf16(text, bytes / int(sizeof(char16_t)));
        } else if (step != SQLITE_DONE) {
            qCWarning(lcVorla) << "phonetic look-up failed:" << sqlite3_errmsg(FDb.get());
        }
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result;
}
