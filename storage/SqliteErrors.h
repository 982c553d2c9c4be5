#pragma once

// Errors of the database layer and the texts they carry.

#include <QString>

#include <stdexcept>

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
    // Engine error when no connection was at hand: "SQLite Error <code>".
    explicit ESQLite3(int code);
    // The layer's own state error: the message as given, code 0.
    explicit ESQLite3(const QString &message);
    explicit ESQLite3(const char *message) : ESQLite3(QString::fromUtf8(message)) {}

    int ErrorCode() const { return FErrorCode; }
    // The engine's text; empty for the code-only form and for state errors.
    QString ErrorMessage() const { return FErrorMessage; }
    QString Message() const { return QString::fromUtf8(what()); }

private:
    int FErrorCode = 0;
    QString FErrorMessage;
};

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
