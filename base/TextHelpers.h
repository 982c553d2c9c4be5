#pragma once

#include "base/IntegerText.h"

#include <QString>
#include <QStringList>

class TRandomSource;

// Blanks and control characters (everything up to U+0020) cut from both ends.
QString TrimText(const QString &text);
// The part of text that TrimText keeps, without a copy.
QStringView TrimmedView(QStringView text);


// A "|"-separated list as lines of "- item"; a text without "|" comes back unchanged.
QString FormatPipeList(const QString &text);

// Trims, then removes every "(be)" in any letter case.
QString RemoveBeTag(const QString &text);

QString NewlinesToBr(const QString &text);
QString ReplaceAllIgnoreCase(const QString &text, const QString &oldText, const QString &newText);

// Every pair of blanks becomes one in a single pass, then trims.
QString CollapseDoubleBlanks(const QString &text);
// Trim, CollapseDoubleBlanks, trim.
QString NormalizeSpaces(const QString &text);

// Splits at every separator: an empty text gives no items, a trailing separator
// gives no empty last item, two separators in a row give an empty item.
// False when no list is given.
bool SplitText(const QString &text, const QString &separator, QStringList *list);

// The 67 lower-case Vietnamese letters with diacritics and their plain letters.
extern const QString VietnameseLetters;
extern const QString VietnamesePlainLetters;

// Replaces the Vietnamese letters by plain ones; an upper-case accented letter
// goes only when its lower-case form occurs in the text.
QString RemoveVietnameseAccents(const QString &text);
bool HasVietnameseLetter(const QString &text);

// Words the stemmer leaves alone ("add", "call").
bool IsStemException(const QString &text);
bool ContainsBlank(const QString &text);

// Shuffles in place: each position r in turn is swapped with a random one of
// the first n - 1 positions.
void ShuffleStrings(QStringList &list);
void ShuffleStrings(QStringList &list, TRandomSource &random);

// 32 lower-case hex digits of the MD5 of the text's ASCII bytes, each
// character outside ASCII hashed as "?"; empty when hashing fails.
QString MD5Hex(const QString &text);

// A free-text value of a request to the maker's server: the UTF-8 bytes in
// Base64 (standard alphabet, "=" padding, one line), then URL-encoded byte by
// byte: letters and digits stay, every other byte becomes "%" and two
// upper-case hexadecimal digits ("+" %2B, "/" %2F, "=" %3D).
QString EncodeServerParam(const QString &text);

// Swallows a key press: the key character becomes NUL.
void ClearKeyChar(QChar &key);
