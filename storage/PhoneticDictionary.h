#pragma once

#include "storage/SQLiteHandles.h"

#include <QString>

// The phonetic dictionary "dic/Parn.dic" beside the program: an encrypted database of
// its own password whose table `nodes` gives a phonetic transcription by title. It is
// optional and only ever read: opened read-only on the engine, keyed with the
// dictionary password, asked one query.
class TPhoneticDictionary
{
public:
    // program folder + "dic/Parn.dic"
    static QString DefaultPath();

    // Closes what was open, then opens the file when it exists. False (nothing open)
    // when it is missing or cannot be opened or keyed; the reason is logged.
    bool Open(const QString &path = DefaultPath());
    void Close()
    {
        FLookup.reset();
        FDb.reset();
    }
    bool IsOpen() const { return FDb != nullptr; }

    // The phonetic of exactly that title, empty when the dictionary has none, is not
    // open, or any engine error occurs.
    QString LookupPhonetic(const QString &title);

private:
    SQLiteConnectionPtr FDb;
    SQLiteStatementPtr FLookup; // prepared once, reset after every look-up
};
