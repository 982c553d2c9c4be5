#pragma once

#include <QString>

#include <functional>

// Asks the open lesson whether a text is one of its titles (exact, case-sensitive).
using TitleExistsFn = std::function<bool(const QString &)>;

// Reduces an English word to a base form by a small fixed set of suffix rules.
// Where a rule has two candidate forms, titleExists tells which one the lesson
// holds, so the same word can stem differently in two lessons. Phrases, words
// with Vietnamese letters and words under four characters come back unchanged.
// Errors thrown by titleExists pass to the caller.
QString StemWord(const QString &word, const TitleExistsFn &titleExists);
