#include "platform/Workbook.h"

#include "platform/Biff8Cells.h"
#include "platform/Biff8Records.h"
#include "platform/Biff8SharedStrings.h"
#include "platform/Biff8Writer.h"
#include "platform/CompoundFile.h"
#include "platform/LittleEndian.h"
#include "platform/PlatformLog.h"
#include "platform/WorkbookNumber.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace {

const QString WorkbookStream = QStringLiteral("Workbook");
constexpr int MaxCellLength = 32767;

// Files that are workbooks of other kinds get their own message.
[[noreturn]] void ThrowNotBiff8(const QByteArray &bytes)
{
    if (bytes.startsWith("PK\x03\x04"))
        throw EWorkbook(QStringLiteral("The file is an Excel 2007 or later workbook (.xlsx); "
                                       "only Excel 97-2003 workbooks (.xls) can be read."));
    if (Fits(bytes, 0, 4)) {
        const quint16 type = GetU16(bytes, 0);
        const quint16 size = GetU16(bytes, 2);
        if ((type == 0x0009 || type == 0x0209 || type == 0x0409) && size >= 4 && size <= 16)
            throw EWorkbook(QStringLiteral("The workbook was saved in the format of Excel 4.0 or "
                                           "earlier; only Excel 97-2003 workbooks can be read."));
    }
    throw EWorkbook(QStringLiteral("The file is not an Excel workbook."));
}

// A file without any write permission counts as read-only even for a user
// whom the system would let write it (root), like a read-only attribute.
bool IsWritable(const QString &path)
{
    const QFileInfo info(path);
    return info.isWritable()
        && (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

} // namespace

int TWorkbookTable::ColumnIndex(const QString &column) const
{
    for (qsizetype i = 0; i < Columns.size(); ++i)
        if (Columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TWorkbookTable::Text(int row, const QString &column) const
{
    const int index = ColumnIndex(column);
    if (index < 0 || row < 0 || row >= Rows.size())
        return QString();
    return Rows[row].value(index);
}

QString TWorkbookTable::Field(int row, const QString &column) const
{
    if (ColumnIndex(column) < 0)
        throw EWorkbook(QStringLiteral("The sheet has no column named \"%1\".").arg(column));
    return Text(row, column);
}

// What the reader knows of one workbook stream: its records, shared
// strings, number formats and worksheets.
struct TWorkbook::TBook
{
    struct TSheet
    {
        QString TableName;
        int StreamIndex = 0;  // in Stream.Sheets
    };

    // The cells of one sheet as read, or the message of the error reading them.
    struct TSheetCells
    {
        QList<QStringList> Cells;
        QString Error;

        bool operator==(const TSheetCells &) const = default;
    };

    TBiff8Stream Stream;
    std::optional<TBiff8SharedStrings> Strings;
    TBiff8NumberFormats Formats;
    QList<TSheet> Sheets;

    static std::shared_ptr<TBook> Parse(const QByteArray &workbookStream);
    int SheetIndex(const QString &tableName) const;
    QList<QStringList> Cells(int sheet) const;
    TSheetCells TryCells(int sheet) const;
    TWorkbookTable Table(int sheet) const;
    TWorkbookTable Table(int sheet, QList<QStringList> cells) const;
};

std::shared_ptr<TWorkbook::TBook> TWorkbook::TBook::Parse(const QByteArray &workbookStream)
{
    auto book = std::make_shared<TBook>();
    book->Stream = TBiff8Stream::Parse(workbookStream);
    const TBiff8Stream &stream = book->Stream;
    for (int i = 1; i < stream.GlobalsEofIndex; ++i) {
        if (stream.Records[i].Type != Biff8::Sst)
            continue;
        book->Strings = TBiff8SharedStrings::Parse(stream.Records, i);
        // No lesson text comes near it, and the writer keeps every text it
        // adds within two records.
        if (book->Strings->MostRecordsPerString() > TBiff8SharedStrings::MaxRecordsPerString)
            throw EWorkbook(QStringLiteral("The workbook holds a cell text too long to be read "
                                           "(more than about 8000 characters)."));
        break;
    }
    book->Formats = TBiff8NumberFormats::Parse(stream);
    for (qsizetype i = 0; i < stream.Sheets.size(); ++i)
        if (stream.Sheets[i].Kind == 0)  // charts, macro sheets and modules hold no table
            book->Sheets.append({TableName(stream.Sheets[i].Name), int(i)});
    return book;
}

int TWorkbook::TBook::SheetIndex(const QString &tableName) const
{
    for (qsizetype i = 0; i < Sheets.size(); ++i)
        if (Sheets[i].TableName.compare(tableName, Qt::CaseInsensitive) == 0)
            return int(i);
    throw EWorkbook(QStringLiteral("The workbook has no sheet %1.").arg(tableName));
}

QList<QStringList> TWorkbook::TBook::Cells(int sheet) const
{
    return ReadBiff8Cells(Stream, Stream.Sheets[Sheets[sheet].StreamIndex],
                          Strings ? &*Strings : nullptr, Formats);
}

TWorkbook::TBook::TSheetCells TWorkbook::TBook::TryCells(int sheet) const
{
    try {
        return {Cells(sheet), QString()};
    } catch (const EWorkbook &error) {
        return {{}, error.Message()};
    }
}

TWorkbookTable TWorkbook::TBook::Table(int sheet) const
{
    return Table(sheet, Cells(sheet));
}

TWorkbookTable TWorkbook::TBook::Table(int sheet, QList<QStringList> cells) const
{
    TWorkbookTable table;
    table.Name = Sheets[sheet].TableName;
    if (!cells.isEmpty())
        table.Columns = cells.takeFirst();
    if (std::all_of(table.Columns.cbegin(), table.Columns.cend(),
                    [](const QString &name) { return name.isEmpty(); }))
        throw EWorkbook(QStringLiteral("The sheet has no header row: its first row must hold "
                                       "the column names."));
    table.Rows = std::move(cells);
    return table;
}

TWorkbook::TWorkbook(const QString &path)
    : FPath(path)
{
    FBook = Load(FPath).second;
}

TWorkbook::~TWorkbook() = default;

QString TWorkbook::TableName(const QString &sheetName)
{
    if (sheetName.contains(QLatin1Char(' ')))
        return QLatin1Char('\'') + sheetName + QLatin1String("$'");
    return sheetName + QLatin1Char('$');
}

// The workbook stream of a compound file.
std::shared_ptr<TWorkbook::TBook> TWorkbook::ParseCompound(const TCompoundFile &compound)
{
    if (!compound.HasStream(WorkbookStream)) {
        if (compound.HasStream(QStringLiteral("Book")))
            throw EWorkbook(QStringLiteral("The workbook was saved in the Excel 5.0/95 format; "
                                           "only Excel 97-2003 workbooks can be read."));
        if (compound.HasStream(QStringLiteral("EncryptedPackage")))
            throw EWorkbook(QStringLiteral("The file is an encrypted Excel 2007 or later workbook; "
                                           "only Excel 97-2003 workbooks (.xls) can be read."));
        throw EWorkbook(QStringLiteral("The file is not an Excel workbook."));
    }
    return TBook::Parse(compound.ReadStream(WorkbookStream));
}

// Reads and checks the whole file.
std::pair<TCompoundFile, std::shared_ptr<const TWorkbook::TBook>> TWorkbook::Load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw EWorkbook(QStringLiteral("The file does not exist."));
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw EWorkbook(QStringLiteral("The file cannot be read."));
    const QByteArray head = file.peek(16);
    if (!TCompoundFile::HasSignature(head))
        ThrowNotBiff8(head);  // without reading the rest of what may be a large file
    TCompoundFile compound(file.readAll());
    std::shared_ptr<const TBook> book = ParseCompound(compound);
    return {std::move(compound), std::move(book)};
}

QStringList TWorkbook::TableNames() const
{
    QStringList names;
    for (const TBook::TSheet &sheet : FBook->Sheets)
        names.append(sheet.TableName);
    return names;
}

TWorkbookTable TWorkbook::ReadTable(const QString &tableName) const
{
    return FBook->Table(FBook->SheetIndex(tableName));
}

int TWorkbook::UpdateRows(const QString &tableName, const QList<TWorkbookCellChange> &changes)
{
    for (const TWorkbookCellChange &change : changes)
        if (change.NewText.size() > MaxCellLength)
            throw EWorkbook(QStringLiteral("A cell cannot hold more than %1 characters.").arg(MaxCellLength));
    if (!IsWritable(FPath))
        throw EWorkbook(QStringLiteral("The workbook is read-only; it was not changed."));

    // The rows are matched on the file as it is now, which this object reads
    // from here on, whatever becomes of the update.
    auto [compound, book] = Load(FPath);
    FBook = book;
    const int sheet = book->SheetIndex(tableName);
    const QList<QStringList> grid = book->Cells(sheet);
    const TWorkbookTable table = book->Table(sheet, grid);
    QList<int> columns;
    for (const TWorkbookCellChange &change : changes) {
        columns.append(table.ColumnIndex(change.Column));
        if (columns.last() < 0)
            throw EWorkbook(QStringLiteral("The sheet has no column named \"%1\".").arg(change.Column));
    }
    QList<TBiff8CellChange> cells;
    int matched = 0;
    for (qsizetype row = 0; row < table.Rows.size(); ++row) {
        const QStringList &texts = table.Rows[row];
        bool matches = !changes.isEmpty();
        for (qsizetype k = 0; k < changes.size() && matches; ++k)
            matches = !changes[k].OldText.isEmpty() && texts[columns[k]] == changes[k].OldText;
        if (!matches)
            continue;
        ++matched;
        for (qsizetype k = 0; k < changes.size(); ++k)
            if (texts[columns[k]] != changes[k].NewText)
                cells.append({quint16(row + 1), quint16(columns[k]), changes[k].NewText});
    }
    if (cells.isEmpty())
        return matched;

    const QByteArray image = compound.ReplaceStream(
        WorkbookStream, RewriteBiff8Cells(book->Stream, book->Sheets[sheet].StreamIndex, cells,
                                          book->Formats.DateFormats()));
    const std::shared_ptr<const TBook> written = CheckRewritten(*book, sheet, grid, cells, image);
    QSaveFile file(FPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
        throw EWorkbook(QStringLiteral("The workbook could not be saved: %1").arg(file.errorString()));
    FBook = written;
    return matched;
}

// The new file image read by the same reader: the changed cells must show
// their new texts, and every other cell of every sheet must read as before.
std::shared_ptr<const TWorkbook::TBook> TWorkbook::CheckRewritten(
    const TBook &before, int sheet, const QList<QStringList> &grid,
    const QList<TBiff8CellChange> &cells, const QByteArray &image)
{
    std::shared_ptr<const TBook> after;
    bool same = false;
    try {
        after = ParseCompound(TCompoundFile(image));
        same = after->Sheets.size() == before.Sheets.size();
        for (qsizetype i = 0; i < before.Sheets.size() && same; ++i) {
            TBook::TSheetCells expected;
            if (i == sheet) {
                expected.Cells = grid;
                for (const TBiff8CellChange &cell : cells)
                    expected.Cells[cell.Row][cell.Column] = cell.Text;
            } else {
                expected = before.TryCells(int(i));
            }
            same = after->Sheets[i].TableName == before.Sheets[i].TableName
                && after->TryCells(int(i)) == expected;
        }
    } catch (const EWorkbook &error) {
        qCWarning(lcPlatform) << "the rewritten workbook cannot be read:" << error.Message();
    }
    if (!same)
        throw EWorkbook(QStringLiteral("The changed workbook did not read back as it should; "
                                       "the workbook was not changed."));
    return after;
}
