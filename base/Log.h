#pragma once

#include <QLoggingCategory>

// The program's one logging category. Every error that is handled without
// telling the user (a failed clean-up, an optional file that cannot be read,
// an exception the program deliberately goes on after) is written here, so it
// is never lost silently; tests watch it with a message handler.
Q_DECLARE_LOGGING_CATEGORY(lcVorla)

// Only inside a catch block: writes a warning to lcVorla made of what (what the
// program was doing, and goes on without) and the message of the exception being
// handled (none for an exception that is no std::exception). Never pass key
// material or passwords in what.
void LogCaughtException(const char *what);
