#pragma once

#include "platform/Biff8Records.h"

class TBiff8SharedStrings;

#include <QList>
#include <QSet>
#include <QString>

// One cell to be given a new value (row and column from 0).
struct TBiff8CellChange
{
    quint16 Row = 0;
    quint16 Column = 0;
    QString Text;
};

// Writes new values into existing cells of one sheet of a parsed BIFF8
// workbook stream and gives back the new stream. Every other record is kept
// byte for byte; the records that hold stream positions (BOUNDSHEET, INDEX,
// DBCELL, EXTSST) are brought up to date. A text goes into the shared string
// table (LABELSST, the form Excel writes); a cell that held a number (or a
// formula with a number result) keeps a number when the new text is one,
// unless its cell format (one of `dateFormats`, XF indices) shows numbers as
// dates. A
// formula cell becomes a plain value; one whose formula other cells share is
// refused. The result is longer than 4096 bytes (padded with zeros) so that
// it never has to live in the compound file's mini stream.
// `strings`: the workbook's shared string table as already parsed, or null to
// parse it here.
QByteArray RewriteBiff8Cells(const TBiff8Stream &stream, int sheet,
                             const QList<TBiff8CellChange> &changes,
                             const QSet<quint16> &dateFormats = {},
                             const TBiff8SharedStrings *strings = nullptr);
