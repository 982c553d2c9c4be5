#include "platform/Workbook.h"

#include "platform/Biff8FormulaResults.h"
#include "platform/Biff8Records.h"
#include "platform/Biff8SharedStrings.h"
#include "platform/Biff8Writer.h"
#include "platform/CompoundFile.h"
#include "platform/LittleEndian.h"
#include "platform/WorkbookNumber.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <freexl.h>

#include <algorithm>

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

// libfreexl misreads a shared string whose characters spread over more than
// two records, and reads past its buffer doing so: such a workbook is refused
// before libfreexl sees it. The table is checked for damage on the way.
void CheckSharedStrings(const TBiff8Stream &stream)
{
    for (int i = 1; i < stream.GlobalsEofIndex; ++i) {
        if (stream.Records[i].Type != Biff8::Sst)
            continue;
        if (TBiff8SharedStrings::Parse(stream.Records, i).MostRecordsPerString()
            > TBiff8SharedStrings::MaxRecordsPerString)
            throw EWorkbook(QStringLiteral("The workbook holds a cell text too long to be read "
                                           "(more than about 8000 characters)."));
        return;
    }
}

// The cell as text: numbers as a spreadsheet shows them, dates and times as
// libfreexl gives them (2017-01-02, 2017-01-02 13:30:00, 13:30:00).
QString CellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return FormatWorkbookNumber(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return QString();
    }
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

void TWorkbook::TReaderClose::operator()(const void *handle) const
{
    if (handle)
        freexl_close(handle);
}

TWorkbook::TWorkbook(const QString &path)
    : FPath(path)
{
    TBiff8Stream stream;
    Load(stream);
}

TWorkbook::~TWorkbook() = default;

QString TWorkbook::TableName(const QString &sheetName)
{
    if (sheetName.contains(QLatin1Char(' ')))
        return QLatin1Char('\'') + sheetName + QLatin1String("$'");
    return sheetName + QLatin1Char('$');
}

// Reads and checks the whole file, then opens it for reading cells.
TCompoundFile TWorkbook::Load(TBiff8Stream &stream)
{
    FReader.reset();
    FSheets.clear();
    const QFileInfo info(FPath);
    if (!info.exists())
        throw EWorkbook(QStringLiteral("The file does not exist."));
    QFile file(FPath);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw EWorkbook(QStringLiteral("The file cannot be read."));
    const QByteArray head = file.peek(16);
    if (!TCompoundFile::HasSignature(head))
        ThrowNotBiff8(head);  // without reading the rest of what may be a large file
    TCompoundFile compound(file.readAll());
    if (!compound.HasStream(WorkbookStream)) {
        if (compound.HasStream(QStringLiteral("Book")))
            throw EWorkbook(QStringLiteral("The workbook was saved in the Excel 5.0/95 format; "
                                           "only Excel 97-2003 workbooks can be read."));
        if (compound.HasStream(QStringLiteral("EncryptedPackage")))
            throw EWorkbook(QStringLiteral("The file is an encrypted Excel 2007 or later workbook; "
                                           "only Excel 97-2003 workbooks (.xls) can be read."));
        throw EWorkbook(QStringLiteral("The file is not an Excel workbook."));
    }
    stream = TBiff8Stream::Parse(compound.ReadStream(WorkbookStream));
    CheckSharedStrings(stream);

    const void *handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(FPath).constData(), &handle);
    std::unique_ptr<const void, TReaderClose> reader(handle);
    if (opened != FREEXL_OK)
        ThrowDamagedWorkbook(QStringLiteral("reader error %1").arg(opened));
    unsigned int count = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
    QStringList readerNames;
    for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
        const char *name = nullptr;
        freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name);
        readerNames.append(name ? QString::fromUtf8(name) : QString());
    }
    QList<TSheet> sheets;
    for (qsizetype i = 0; i < stream.Sheets.size(); ++i) {
        const TBiff8Sheet &sheet = stream.Sheets[i];
        if (sheet.Kind != 0)
            continue;  // charts, macro sheets and modules hold no table
        const qsizetype readerIndex = readerNames.indexOf(sheet.Name);
        if (readerIndex < 0)
            ThrowDamagedWorkbook(QStringLiteral("sheet \"%1\" cannot be read").arg(sheet.Name));
        sheets.append({TableName(sheet.Name), int(i), static_cast<unsigned short>(readerIndex),
                       Biff8FormulaResults(stream, sheet)});
    }
    FSheets = sheets;
    FReader = std::move(reader);
    return compound;
}

QStringList TWorkbook::TableNames() const
{
    QStringList names;
    for (const TSheet &sheet : FSheets)
        names.append(sheet.TableName);
    return names;
}

const TWorkbook::TSheet &TWorkbook::FindSheet(const QString &tableName) const
{
    for (const TSheet &sheet : FSheets)
        if (sheet.TableName.compare(tableName, Qt::CaseInsensitive) == 0)
            return sheet;
    throw EWorkbook(QStringLiteral("The workbook has no sheet %1.").arg(tableName));
}

QStringList TWorkbook::ReadRow(const TSheet &sheet, unsigned int row, unsigned short columns) const
{
    QStringList texts;
    texts.reserve(columns);
    for (unsigned short column = 0; column < columns; ++column) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(FReader.get(), row, column, &cell) != FREEXL_OK)
            ThrowDamagedWorkbook(QStringLiteral("cell in row %1 cannot be read").arg(row + 1));
        if (cell.type == FREEXL_CELL_NULL && !sheet.FormulaResults.isEmpty())
            texts.append(sheet.FormulaResults.value(row << 16 | column));
        else
            texts.append(CellText(cell));
    }
    return texts;
}

TWorkbookTable TWorkbook::ReadTable(const QString &tableName) const
{
    const TSheet &sheet = FindSheet(tableName);
    if (!FReader)
        throw EWorkbook(QStringLiteral("The workbook is not open."));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(FReader.get(), sheet.ReaderIndex) != FREEXL_OK
        || freexl_worksheet_dimensions(FReader.get(), &rows, &columns) != FREEXL_OK)
        ThrowDamagedWorkbook(QStringLiteral("sheet %1 cannot be read").arg(sheet.TableName));
    TWorkbookTable table;
    table.Name = sheet.TableName;
    if (rows > 0)
        table.Columns = ReadRow(sheet, 0, columns);
    if (std::all_of(table.Columns.cbegin(), table.Columns.cend(),
                    [](const QString &name) { return name.isEmpty(); }))
        throw EWorkbook(QStringLiteral("The sheet has no header row: its first row must hold "
                                       "the column names."));
    table.Rows.reserve(qsizetype(rows) - 1);
    for (unsigned int row = 1; row < rows; ++row)
        table.Rows.append(ReadRow(sheet, row, columns));
    return table;
}

int TWorkbook::UpdateRows(const QString &tableName, const QList<TWorkbookCellChange> &changes)
{
    for (const TWorkbookCellChange &change : changes)
        if (change.NewText.size() > MaxCellLength)
            throw EWorkbook(QStringLiteral("A cell cannot hold more than %1 characters.").arg(MaxCellLength));
    if (!IsWritable(FPath))
        throw EWorkbook(QStringLiteral("The workbook is read-only; it was not changed."));

    // The rows are matched on the file as it is now.
    TBiff8Stream stream;
    const TCompoundFile compound = Load(stream);
    const TWorkbookTable table = ReadTable(tableName);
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
        WorkbookStream, RewriteBiff8Cells(stream, FindSheet(tableName).StreamIndex, cells));
    QSaveFile file(FPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
        throw EWorkbook(QStringLiteral("The workbook could not be saved: %1").arg(file.errorString()));
    Load(stream);
    return matched;
}
