#include "platform/Biff8Cells.h"

#include "platform/Biff8FormulaResults.h"
#include "platform/Biff8Segments.h"
#include "platform/Biff8SharedStrings.h"
#include "platform/LittleEndian.h"
#include "platform/MemoryPages.h"
#include "platform/WorkbookError.h"
#include "platform/WorkbookNumber.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using EKind = TBiff8NumberFormats::EKind;

constexpr int MaxColumns = 256;
constexpr double FirstSerialPast9999 = 2958466.0;  // 10000-01-01 in the 1900 system
constexpr qint64 SecondsPerDay = 86400;

// The built-in number formats that show dates and times.
EKind BuiltInKind(quint16 format)
{
    switch (format) {
    case 14: case 15: case 16: case 17:
        return EKind::Date;
    case 18: case 19: case 20: case 21: case 45: case 47:
        return EKind::Time;
    case 46:  // [h]:mm:ss
        return EKind::ElapsedTime;
    case 22:
        return EKind::DateTime;
    default:
        return EKind::Number;
    }
}

double DoubleAt(const QByteArray &data, qint64 at)
{
    const quint64 raw = GetU64(data, at);
    double value = 0;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

// An RK value: a 30-bit integer or the upper 30 bits of a double, either
// possibly to be divided by 100.
double RkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 raw = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &raw, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

QString PlainNumber(double value)
{
    return std::isfinite(value) ? FormatWorkbookNumber(value) : QString();
}

QString TwoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// Day `day` of the date system. In the 1900 system day 1 is 1900-01-01 and
// day 60 the 29 February 1900 that never was (kept, as spreadsheets keep it);
// day 0 shows as 1900-01-01.
QString DayText(qint64 day, bool date1904)
{
    if (!date1904 && day == 60)
        return QStringLiteral("1900-02-29");
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(day);
    else if (day < 60)
        date = QDate(1899, 12, 31).addDays(qMax<qint64>(day, 1));
    else
        date = QDate(1899, 12, 30).addDays(day);
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Where a cell record puts its cells: row, first and last column. False for
// records that are not cells; a cell record too short for its fields or
// past the last column is damage.
bool CellSpan(const TBiff8Record &record, quint16 *row, quint16 *first, quint16 *last)
{
    int minimum = 0;
    switch (record.Type) {
    case Biff8::Blank: minimum = 6; break;
    case Biff8::BoolErr: minimum = 8; break;
    case Biff8::Label: case Biff8::RString: minimum = 9; break;
    case Biff8::LabelSst: case Biff8::Rk: minimum = 10; break;
    case Biff8::Number: minimum = 14; break;
    case Biff8::Formula: minimum = 20; break;
    case Biff8::MulBlank: minimum = 8; break;
    case Biff8::MulRk: minimum = 12; break;
    default:
        return false;
    }
    const QByteArray &data = record.Data;
    if (data.size() < minimum)
        ThrowDamagedWorkbook(QStringLiteral("short cell record at %1").arg(record.Offset));
    *row = GetU16(data, 0);
    *first = *last = GetU16(data, 2);
    if (record.Type == Biff8::MulRk || record.Type == Biff8::MulBlank) {
        // The count of cells comes from the record's length; the last
        // column written at its end must agree.
        const int width = record.Type == Biff8::MulRk ? 6 : 2;
        const qsizetype cells = (data.size() - 6) / width;
        if ((data.size() - 6) % width != 0 || GetU16(data, data.size() - 2) != *first + cells - 1)
            ThrowDamagedWorkbook(QStringLiteral("malformed cell record at %1").arg(record.Offset));
        *last = quint16(*first + cells - 1);
    }
    if (*last >= MaxColumns)
        ThrowDamagedWorkbook(QStringLiteral("cell past the last column at %1").arg(record.Offset));
    return true;
}

} // namespace

TBiff8NumberFormats TBiff8NumberFormats::Parse(const TBiff8Stream &stream)
{
    TBiff8NumberFormats formats;
    QHash<quint16, EKind> custom;
    QList<quint16> xfFormats;
    for (int i = 1; i < stream.GlobalsEofIndex; ++i) {
        const TBiff8Record record = stream.Record(i);
        const QByteArray &data = record.Data;
        switch (record.Type) {
        case Biff8::DateMode:
            if (data.size() < 2)
                ThrowDamagedWorkbook(QStringLiteral("short date system record"));
            formats.FDate1904 = GetU16(data, 0) != 0;
            break;
        case Biff8::Xf:
            if (data.size() < 4)
                ThrowDamagedWorkbook(QStringLiteral("short cell format record"));
            xfFormats.append(GetU16(data, 2));
            break;
        case Biff8::Format: {
            if (data.size() < 2)
                ThrowDamagedWorkbook(QStringLiteral("short number format record"));
            const quint16 index = GetU16(data, 0);
            if (!custom.contains(index))
                custom.insert(index, KindOfFormat(ReadBiff8Text(stream, i, 2)));
            break;
        }
        default:
            break;
        }
    }
    formats.FXfKinds.reserve(xfFormats.size());
    for (quint16 format : std::as_const(xfFormats)) {
        const EKind builtIn = BuiltInKind(format);
        formats.FXfKinds.append(builtIn != EKind::Number ? builtIn : custom.value(format, EKind::Number));
    }
    return formats;
}

TBiff8NumberFormats::EKind TBiff8NumberFormats::KindOfFormat(const QString &format)
{
    // The date and time letters in order, each run of one letter as one
    // token; 'm' is a month unless it follows hours or comes before seconds.
    QString tokens;
    bool elapsedHours = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? format.size() : end;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;  // the next character is shown as it is, or only takes room
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = format.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = format.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time; anything else a colour or locale
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size()
                && QStringLiteral("hms").contains(inside[0])) {
                elapsedHours = elapsedHours || inside[0] == QLatin1Char('h');
                tokens += inside[0];
            }
            i = end < 0 ? format.size() : end;
        } else if (format.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            i += 4;
        } else if (format.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            i += 2;
        } else if (QStringLiteral("ymdhs").contains(lower)) {
            if (tokens.isEmpty() || tokens.back() != lower || (i > 0 && format[i - 1].toLower() != lower))
                tokens += lower;
        }
    }
    bool date = false;
    bool time = false;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const QChar token = tokens[k];
        if (token == QLatin1Char('m')) {
            const bool minutes = (k > 0 && tokens[k - 1] == QLatin1Char('h'))
                || (k + 1 < tokens.size() && tokens[k + 1] == QLatin1Char('s'));
            (minutes ? time : date) = true;
        } else if (token == QLatin1Char('y') || token == QLatin1Char('d')) {
            date = true;
        } else {
            time = true;
        }
    }
    if (date)
        return time ? EKind::DateTime : EKind::Date;
    if (elapsedHours)
        return EKind::ElapsedTime;
    return time ? EKind::Time : EKind::Number;
}

TBiff8NumberFormats::EKind TBiff8NumberFormats::Kind(quint16 xf) const
{
    return xf < FXfKinds.size() ? FXfKinds[xf] : EKind::Number;
}

QSet<quint16> TBiff8NumberFormats::DateFormats() const
{
    QSet<quint16> dates;
    for (qsizetype xf = 0; xf < FXfKinds.size(); ++xf)
        if (FXfKinds[xf] != EKind::Number)
            dates.insert(quint16(xf));
    return dates;
}

QString TBiff8NumberFormats::Text(double value, quint16 xf) const
{
    const EKind kind = Kind(xf);
    // Numbers no date can show (negative, past the year 9999) stay numbers.
    if (kind == EKind::Number || !std::isfinite(value) || value < 0 || value >= FirstSerialPast9999)
        return PlainNumber(value);
    if (kind == EKind::Date)
        return DayText(qint64(std::floor(value)), FDate1904);
    const qint64 seconds = std::llround(value * double(SecondsPerDay));
    if (kind == EKind::ElapsedTime)  // hours past 24 go on counting
        return TwoDigits(seconds / 3600) + QLatin1Char(':') + TwoDigits(seconds / 60 % 60)
            + QLatin1Char(':') + TwoDigits(seconds % 60);
    const qint64 inDay = seconds % SecondsPerDay;
    const QString time = TwoDigits(inDay / 3600) + QLatin1Char(':') + TwoDigits(inDay / 60 % 60)
        + QLatin1Char(':') + TwoDigits(inDay % 60);
    if (kind == EKind::Time)
        return time;
    return DayText(seconds / SecondsPerDay, FDate1904) + QLatin1Char(' ') + time;
}

namespace {

// The sheet's cells in record order, as a reader that fills a table sees them: first
// the table's size (extent(rows, columns), from the cells with values: blank cells do
// not make it wider or longer), then set(row, column, text) for every value written and
// clear(row, first, last) for blank cells over values written before (columns within
// the table only). The text of a shared string comes as a QStringView into the string
// table with its index, every other text as a QString with the index -1. Cells below the
// table's last row are not visited.
template <typename TExtent, typename TSet, typename TClear>
void VisitBiff8Cells(const TBiff8Stream &stream, const TBiff8Sheet &sheet, const TBiff8SharedStrings *strings,
                     const TBiff8NumberFormats &formats, TExtent extent, TSet set, TClear clear)
{
    // Cells of charts embedded in the sheet (nested substreams) are not the
    // sheet's; the first pass finds how far the cells reach.
    const auto forEachCell = [&](const auto &visit) {
        int depth = 0;
        for (int i = sheet.BofIndex; i <= sheet.EofIndex; ++i) {
            const TBiff8Record record = stream.Record(i);
            if (record.Type == Biff8::Bof)
                ++depth;
            else if (record.Type == Biff8::Eof)
                --depth;
            quint16 row = 0, first = 0, last = 0;
            if (depth == 1 && CellSpan(record, &row, &first, &last))
                visit(i, record, row, first, last);
        }
    };
    int rowCount = 0;
    int columnCount = 0;
    forEachCell([&](int, const TBiff8Record &record, quint16 row, quint16, quint16 last) {
        if (record.Type == Biff8::Blank || record.Type == Biff8::MulBlank)
            return;
        rowCount = qMax(rowCount, row + 1);
        columnCount = qMax(columnCount, last + 1);
    });
    if (!extent(rowCount, columnCount))
        return;

    forEachCell([&](int i, const TBiff8Record &record, quint16 row, quint16 first, quint16 last) {
        const QByteArray &data = record.Data;
        if (row >= rowCount)
            return;  // blank cells below the last value
        switch (record.Type) {
        case Biff8::LabelSst: {
            const quint32 index = GetU32(data, 6);
            if (!strings || index >= strings->Count())
                ThrowDamagedWorkbook(QStringLiteral("no shared string %1").arg(index));
            set(row, first, strings->Text(index), qint64(index));
            break;
        }
        case Biff8::Label:
        case Biff8::RString:
            set(row, first, ReadBiff8Text(stream, i, 6), -1);
            break;
        case Biff8::Number:
            set(row, first, formats.Text(DoubleAt(data, 6), GetU16(data, 4)), -1);
            break;
        case Biff8::Rk:
            set(row, first, formats.Text(RkValue(GetU32(data, 6)), GetU16(data, 4)), -1);
            break;
        case Biff8::MulRk:
            for (int column = first; column <= last; ++column) {
                const qint64 at = 4 + 6 * qint64(column - first);
                set(row, column, formats.Text(RkValue(GetU32(data, at + 2)), GetU16(data, at)), -1);
            }
            break;
        case Biff8::BoolErr:  // an error shows as an empty text
            set(row, first,
                GetU8(data, 7) ? QString() : GetU8(data, 6) ? QStringLiteral("1") : QStringLiteral("0"), -1);
            break;
        case Biff8::Formula:
            set(row, first, Biff8FormulaResult(stream, i, sheet.EofIndex, formats), -1);
            break;
        default:  // BLANK, MULBLANK: a value written before is gone
            if (first < columnCount)
                clear(row, first, qMin<int>(last, columnCount - 1));
            break;
        }
    });
}

} // namespace

QList<QStringList> ReadBiff8Cells(const TBiff8Stream &stream, const TBiff8Sheet &sheet,
                                  const TBiff8SharedStrings *strings, const TBiff8NumberFormats &formats)
{
    QList<QStringList> rows;
    VisitBiff8Cells(
        stream, sheet, strings, formats,
        [&](int rowCount, int columnCount) {
            rows = QList<QStringList>(rowCount, QStringList(columnCount));
            return true;
        },
        [&](int row, int column, const auto &text, qint64) {
            if constexpr (std::is_same_v<std::decay_t<decltype(text)>, QStringView>)
                rows[row][column] = text.toString();
            else
                rows[row][column] = text;
        },
        [&](int row, int first, int last) {
            QStringList &cells = rows[row];
            for (int column = first; column <= last; ++column)
                if (!std::as_const(cells)[column].isNull())
                    cells[column] = QString();
        });
    return rows;
}

TBiff8CellTexts::TBiff8CellTexts(const QList<QStringList> &rows)
{
    FRowCount = int(rows.size());
    FColumnCount = rows.isEmpty() ? 0 : int(rows[0].size());
    FCells.assign(size_t(FRowCount) * size_t(FColumnCount), 0);
    for (int row = 0; row < FRowCount; ++row) {
        FRagged = FRagged || rows[row].size() != FColumnCount;
        for (int column = 0; column < FColumnCount && column < rows[row].size(); ++column)
            Set(row, column, rows[row][column]);
    }
}

QStringView TBiff8CellTexts::Text(int row, int column, const TBiff8SharedStrings *strings) const
{
    const quint32 cell = FCells[size_t(row) * size_t(FColumnCount) + size_t(column)];
    if (cell == 0)
        return QStringView();
    if (cell & Held)
        return FHeld[cell & ~Held];
    return strings->Text(cell - 1);
}

void TBiff8CellTexts::Set(int row, int column, const QString &text)
{
    FCells[size_t(row) * size_t(FColumnCount) + size_t(column)] = Held | quint32(FHeld.size());
    FHeld.push_back(text);
}

TBiff8CellTexts ReadBiff8CellTexts(const TBiff8Stream &stream, const TBiff8Sheet &sheet,
                                   const TBiff8SharedStrings *strings, const TBiff8NumberFormats &formats)
{
    TBiff8CellTexts cells;
    VisitBiff8Cells(
        stream, sheet, strings, formats,
        [&](int rowCount, int columnCount) {
            cells.FRowCount = rowCount;
            cells.FColumnCount = columnCount;
            cells.FCells.reserve(size_t(rowCount) * size_t(columnCount));
            PrefaultPages(cells.FCells.data(), qsizetype(cells.FCells.capacity() * sizeof(quint32)));
            cells.FCells.assign(size_t(rowCount) * size_t(columnCount), 0);
            return true;
        },
        [&](int row, int column, const auto &text, qint64 shared) {
            if constexpr (std::is_same_v<std::decay_t<decltype(text)>, QStringView>)
                cells.FCells[size_t(row) * size_t(cells.FColumnCount) + size_t(column)] = quint32(shared + 1);
            else
                cells.Set(row, column, text);
        },
        [&](int row, int first, int last) {
            for (int column = first; column <= last; ++column)
                cells.FCells[size_t(row) * size_t(cells.FColumnCount) + size_t(column)] = 0;
        });
    return cells;
}

bool Biff8CellsEqual(const TBiff8Stream &stream, const TBiff8Sheet &sheet, const TBiff8SharedStrings *strings,
                     const TBiff8NumberFormats &formats, const TBiff8CellTexts &expected,
                     const TBiff8SharedStrings *expectedStrings)
{
    // One flag a cell: whether the text last written there is the expected one. A cell
    // never written reads as empty.
    int width = 0;
    std::vector<bool> same;
    bool sizeSame = false;
    const auto expectedText = [&](int row, int column) { return expected.Text(row, column, expectedStrings); };
    VisitBiff8Cells(
        stream, sheet, strings, formats,
        [&](int rowCount, int columnCount) {
            width = columnCount;
            sizeSame = !expected.FRagged && rowCount == expected.RowCount()
                       && (rowCount == 0 || columnCount == expected.ColumnCount());
            if (!sizeSame)
                return false;
            same.resize(size_t(rowCount) * size_t(columnCount));
            for (int row = 0; row < rowCount; ++row)
                for (int column = 0; column < columnCount; ++column)
                    same[size_t(row) * size_t(width) + size_t(column)] = expectedText(row, column).isEmpty();
            return true;
        },
        [&](int row, int column, const auto &text, qint64) {
            same[size_t(row) * size_t(width) + size_t(column)] = QStringView(text) == expectedText(row, column);
        },
        [&](int row, int first, int last) {
            for (int column = first; column <= last; ++column)
                same[size_t(row) * size_t(width) + size_t(column)] = expectedText(row, column).isEmpty();
        });
    return sizeSame && std::all_of(same.cbegin(), same.cend(), [](bool cell) { return cell; });
}

bool HasBiff8Values(const TBiff8Stream &stream, const TBiff8Sheet &sheet)
{
    int depth = 0;
    for (int i = sheet.BofIndex; i <= sheet.EofIndex; ++i) {
        const TBiff8Record record = stream.Record(i);
        if (record.Type == Biff8::Bof)
            ++depth;
        else if (record.Type == Biff8::Eof)
            --depth;
        quint16 row = 0, first = 0, last = 0;
        if (depth == 1 && record.Type != Biff8::Blank && record.Type != Biff8::MulBlank
            && CellSpan(record, &row, &first, &last))
            return true;
    }
    return false;
}
