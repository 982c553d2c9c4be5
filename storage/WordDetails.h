#pragma once

#include "storage/WordRecord.h"

#include <QString>

// The detail text of a word (tool tips of the card, the word wall, the word table).
QString FormatNodeDetails(const TWordRecord &word);
