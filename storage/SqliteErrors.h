#pragma once

// Errors of the database layer and the texts they carry.

#include <QString>

#include <stdexcept>

struct sqlite3;

// Texts of the layer's own state errors.
namespace SqliteTexts {
inline constexpr const char *SDatabaseClosed = "Cannot perform this operation on a closed database";
inline constexpr const char *SDatabaseOpen = "Cannot perform this operation on an open database";
inline constexpr const char *SStatementClosed = "Cannot perform this operation on a closed statement";
inline constexpr const char *SStatementOpen = "Cannot perform this operation on an open statement";
inline constexpr const char *SInvalidDatabaseName = "Invalid DatabaseName";
inline constexpr const char *SMissingDatabase = "Missing dabatase";
inline constexpr const char *SEmptySQLStatement = "Empty SQL Statement";
inline constexpr const char *SFOpenError = "Cannot open file %1";
inline constexpr const char *SCantWriteReadOnlyStream = "Cannot write to a read-only stream";
inline constexpr const char *SSetSizeError = "Error setting stream size";
} // namespace SqliteTexts

// An error of the SQLite engine or of the layer's state.
class ESQLite3 : public std::runtime_error
{
public:
    // Engine error with the connection's text: "SQLite Error <code> - <text>".
    ESQLite3(int code, const QString &engineText);
    // Engine error of the connection: its text, and the name of its main file.
    ESQLite3(int code, sqlite3 *db);
    // Engine error when no connection was at hand: "SQLite Error <code>".
    explicit ESQLite3(int code);
    // The layer's own state error: the message as given, code 0.
    explicit ESQLite3(const QString &message);
    explicit ESQLite3(const char *message) : ESQLite3(QString::fromUtf8(message)) {}

    int ErrorCode() const { return FErrorCode; }
    // The engine's text; empty for the code-only form and for state errors.
    QString ErrorMessage() const { return FErrorMessage; }
    QString Message() const { return QString::fromUtf8(what()); }
    // The full path of the connection's main file; empty when none was at hand.
    QString FileName() const { return FFileName; }

private:
    int FErrorCode = 0;
    QString FErrorMessage;
    QString FFileName;
};

// What an error says about the file it came from.
enum class TDatabaseFault : quint8 {
    None,     // not an error of the database layer
    Damaged,  // the file is not a database of ours or its pages are damaged
    DiskFull, // a write found no room
    ReadOnly, // the file or its folder cannot be written
    WriteFailed, // another failed write (an I/O error)
    Busy,     // another connection holds the file (busy, locked)
    Failed,   // any other error of the layer (out of memory, a read that failed, a
              // transaction the engine rolled back, a misuse, the layer's own errors):
              // what was asked did not happen, the file itself may well be sound
};
TDatabaseFault DatabaseFaultOf(const std::exception &error);
// A fault that stops a write (or a read) but says nothing against what is stored: the
// operation failed, the user is told that progress is not being saved, the program goes on.
inline bool IsWriteFault(TDatabaseFault fault)
{
    return fault != TDatabaseFault::None && fault != TDatabaseFault::Damaged;
}
// The file named by the error is the one at path (both made absolute).
bool IsErrorOfFile(const std::exception &error, const QString &path);

// A file that cannot be opened.
class EFOpenError : public std::runtime_error
{
public:
    explicit EFOpenError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// A stream operation that the stream does not allow.
class EStreamError : public std::runtime_error
{
public:
    explicit EStreamError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};
