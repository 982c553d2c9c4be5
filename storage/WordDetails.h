#pragma once

#include "storage/NodeRec.h"

#include <QString>

// The detail text of a word (tool tips of the card, the word wall, the word table).
QString FormatNodeDetails(const TNodeRec &word);
