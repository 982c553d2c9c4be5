#pragma once

// Page encryption of database files.
//
// Every page of a keyed database file is encrypted whole with AES-256-CBC (IV: the page number,
// 32-bit little-endian, four times); the key is the first 32 bytes of 60 bytes of key material
// derived from the password with PBKDF2-HMAC-SHA256 (fixed 16-byte salt, 1024 iterations).
// Rollback-journal page images are encrypted the same way. The codec is a file-system layer (VFS)
// of the engine: a connection must be opened on it (register it as the default, or name
// PageCodecVfsName in sqlite3_open_v2) and is keyed right after the open with KeyDatabase.
//
// Result codes are the engine's: SQLITE_OK (0), SQLITE_NOMEM (7) when the codec cannot be made,
// SQLITE_MISUSE (21) when the database is not open on the codec layer or is inside a transaction.

struct sqlite3;

inline constexpr const char PageCodecVfsName[] = "vorla-codec";
inline constexpr int PageCodecKeyMaterialSize = 60;
// A key length of PageCodecRawKeyLength means the key bytes are the 60 bytes of key material.
inline constexpr int PageCodecRawKeyLength = -PageCodecKeyMaterialSize;

// Registers the codec layer once over the engine's current default file-system layer and makes
// it the default, so that every later sqlite3_open_v2 without a VFS name can be keyed.
// Safe to call any number of times from any thread; returns an engine result code.
int RegisterPageCodecVfs();

// Registers a codec layer named `name` over the layer named `underlying` (nullptr: the default).
// Used where another layer must sit below the codec (tests that inject I/O faults).
int RegisterPageCodecVfsOver(const char* name, const char* underlying, bool makeDefault);

// Derives the key material of a password ahead of its first use (it is kept for the process's
// later keys) and makes the cipher library ready; safe on any thread, so that a program can do it
// on another core while it starts. Returns false when the key cannot be made.
bool PreparePageCodecKey(const void* key, int keyLength);

// Keys the connection's main database: AttachPageCodec(db, 0, key, keyLength).
int KeyDatabase(sqlite3* db, const void* key, int keyLength);

// Keys the database of that index on the connection (0 main, 1 temp, 2... attached).
// A null key or a length of 0 or below (other than PageCodecRawKeyLength) removes the codec.
// A connection that gets a key also gets PRAGMA temp_store=MEMORY.
int AttachPageCodec(sqlite3* db, int databaseIndex, const void* key, int keyLength);

// The key material of that database and PageCodecRawKeyLength; nullptr and 0 when it has no codec.
// The pointer stays valid until the database is re-keyed or closed.
const unsigned char* GetPageCodecKey(sqlite3* db, int databaseIndex, int* keyLength);

// Keeps temporary tables, indices and sorts in memory, so that no plain page of an encrypted
// database reaches a temporary file. Every connection to an encrypted file runs it.
int SetTempStoreMemory(sqlite3* db);
