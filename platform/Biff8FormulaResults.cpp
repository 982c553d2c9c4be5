#include "platform/Biff8FormulaResults.h"

#include "platform/Biff8Cells.h"
#include "platform/Biff8Segments.h"
#include "platform/LittleEndian.h"
#include "platform/WorkbookNumber.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int ResultAt = 6;  // after row, column and format
constexpr int FormulaHead = ResultAt + 8;

// A text result follows the formula in a STRING record, after the records
// that may belong to the formula (shared formula, array, table).
QString StringResult(const TBiff8Stream &stream, int formula, int end)
{
    for (int i = formula + 1; i < end; ++i) {
        const TBiff8Record record = stream.Record(i);
        if (record.Type == Biff8::SharedFormula || record.Type == Biff8::Array
            || record.Type == Biff8::Table || record.Type == Biff8::Continue)
            continue;
        if (record.Type != Biff8::String)
            return QString();
        return ReadBiff8Text(stream, i, 0);
    }
    return QString();
}

} // namespace

bool IsNumericFormula(const QByteArray &formula)
{
    return formula.size() >= FormulaHead && GetU16(formula, ResultAt + 6) != 0xFFFF;
}

QString Biff8FormulaResult(const TBiff8Stream &stream, int index, int end,
                           const TBiff8NumberFormats &formats)
{
    const QByteArray data = stream.Data(index);
    if (data.size() < FormulaHead)
        return QString();
    if (IsNumericFormula(data)) {
        double value = 0;
        const quint64 raw = GetU64(data, ResultAt);
        std::memcpy(&value, &raw, sizeof value);
        return std::isfinite(value) ? formats.Text(value, GetU16(data, 4)) : QString();
    }
    switch (GetU8(data, ResultAt)) {
    case 0:
        return StringResult(stream, index, end);
    case 1:
        return GetU8(data, ResultAt + 2) ? QStringLiteral("1") : QStringLiteral("0");
    default:  // an error or an empty text
        return QString();
    }
}
