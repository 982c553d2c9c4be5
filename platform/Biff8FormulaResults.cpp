#include "platform/Biff8FormulaResults.h"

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
        const TBiff8Record &record = stream.Records[i];
        if (record.Type == Biff8::SharedFormula || record.Type == Biff8::Array
            || record.Type == Biff8::Table)
            continue;
        if (record.Type != Biff8::String || record.Data.size() < 3)
            return QString();
        const bool wide = GetU8(record.Data, 2) & 1;
        const int available = int(record.Data.size() - 3) / (wide ? 2 : 1);
        const int count = qMin<int>(GetU16(record.Data, 0), available);
        return DecodeBiff8Chars(record.Data.constData() + 3, count, wide);
    }
    return QString();
}

} // namespace

bool IsNumericFormula(const QByteArray &formula)
{
    return formula.size() >= FormulaHead && GetU16(formula, ResultAt + 6) != 0xFFFF;
}

QHash<quint32, QString> Biff8FormulaResults(const TBiff8Stream &stream, const TBiff8Sheet &sheet)
{
    QHash<quint32, QString> results;
    int depth = 0;
    for (int i = sheet.BofIndex; i <= sheet.EofIndex; ++i) {
        const TBiff8Record &record = stream.Records[i];
        if (record.Type == Biff8::Bof)
            ++depth;
        else if (record.Type == Biff8::Eof)
            --depth;
        if (depth != 1 || record.Type != Biff8::Formula || record.Data.size() < FormulaHead)
            continue;
        const QByteArray &data = record.Data;
        const quint32 key = quint32(GetU16(data, 0)) << 16 | GetU16(data, 2);
        if (IsNumericFormula(data)) {
            double value = 0;
            const quint64 raw = GetU64(data, ResultAt);
            std::memcpy(&value, &raw, sizeof value);
            results.insert(key, std::isfinite(value) ? FormatWorkbookNumber(value) : QString());
            continue;
        }
        switch (GetU8(data, ResultAt)) {
        case 0:
            results.insert(key, StringResult(stream, i, sheet.EofIndex));
            break;
        case 1:
            results.insert(key, GetU8(data, ResultAt + 2) ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        default:  // an error or an empty text
            results.insert(key, QString());
            break;
        }
    }
    return results;
}
