#include "platform/Workbook.h"

#include "platform/Biff8Cells.h"
#include "platform/Biff8Records.h"
#include "platform/Biff8SharedStrings.h"
#include "platform/Biff8Writer.h"
#include "platform/CompoundFile.h"
#include "platform/LittleEndian.h"
#include "platform/MemoryPages.h"
#include "platform/PlatformLog.h"
#include "platform/WorkbookNumber.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

const QString WorkbookStream = QStringLiteral("Workbook");

// True when the file holds exactly `bytes` (read in pieces: no copy of a large file).
bool FileHolds(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qint64 read = file.read(piece.data(), qMin<qsizetype>(piece.size(), bytes.size() - at));
        if (read <= 0 || std::memcmp(piece.constData(), bytes.constData() + at, size_t(read)) != 0)
            return false;
        at += qsizetype(read);
    }
    return file.read(piece.data(), 1) == 0;
}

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

// Writes the image through the file writer in use; a failure says why in words
// a user understands (a full disk above all).
void SaveImage(const QString &path, const QByteArray &image)
{
    QStorageInfo volume(QFileInfo(path).absolutePath());
    const auto full = [&] { return volume.isValid() && volume.bytesAvailable() >= 0
                                   && volume.bytesAvailable() < image.size(); };
    const auto diskFull = [] {
        return EWorkbook(QStringLiteral("The disk is full; the workbook was not changed."), TWorkbookFault::DiskFull);
    };
    if (full())
        throw diskFull();
    QString reason;
    errno = 0;
    if (WorkbookFileWriterSeam().Get().Replace(path, image, reason))
        return;
    const int error = errno;
    volume.refresh();
    if (error == ENOSPC || error == EDQUOT || full())
        throw diskFull();
    if (error == EROFS || error == EACCES || error == EPERM)
        throw EWorkbook(QStringLiteral("The workbook or its folder is read-only; it was not changed."),
                        TWorkbookFault::ReadOnly);
    if (reason.isEmpty())
        reason = QString::fromLocal8Bit(std::strerror(error));
    throw EWorkbook(QStringLiteral("The workbook could not be saved: %1").arg(reason));
}

// Through a temporary file beside the workbook, renamed over it when whole.
class TSaveFileWriter final : public TWorkbookFileWriter
{
public:
    bool Replace(const QString &path, const QByteArray &image, QString &error) override
    {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(image) == image.size() && file.commit())
            return true;
        const int saved = errno;
        if (file.error() != QFileDevice::NoError && file.errorString() != QLatin1String("Unknown error"))
            error = file.errorString();
        errno = saved;
        return false;
    }
};

} // namespace

TSeam<TWorkbookFileWriter> &WorkbookFileWriterSeam()
{
    static TSaveFileWriter writer;
    static TSeam<TWorkbookFileWriter> seam(writer);
    return seam;
}

static_assert(TWorkbook::MaxCellLength == TBiff8SharedStrings::MaxStringLength);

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
        TBiff8CellTexts Cells;
        QString Error;
    };

    TBiff8Stream Stream;
    std::optional<TBiff8SharedStrings> Strings;
    TBiff8NumberFormats Formats;
    QList<TSheet> Sheets;

    // `storage`: the bytes `workbookStream` is a view into, when it is one.
    static std::shared_ptr<TBook> Parse(const QByteArray &workbookStream, const QByteArray &storage,
                                        const TBiff8SharedStrings *like);
    int SheetIndex(const QString &tableName) const;
    const TBiff8SharedStrings *StringTable() const { return Strings ? &*Strings : nullptr; }
    // The cells' shared texts are found in Strings (see TBiff8CellTexts).
    TSheetCells TryCells(int sheet) const;
    // Whether TryCells(sheet) would give `expected`, read with the shared string table
    // `expectedStrings`, found without making the table.
    bool ReadsAs(int sheet, const TSheetCells &expected, const TBiff8SharedStrings *expectedStrings) const;
    TWorkbookTable Table(int sheet) const;
    // The column names of the first row; a sheet without them is an EWorkbook.
    static QStringList Header(QStringList firstRow);
};

// What an updated workbook must read as: its other streams, its sheets'
// names and cells, and the old shared strings (their texts are shared with
// the new table's where they are equal). The cells' shared texts are those of
// Strings.
struct TWorkbook::TExpectation
{
    QByteArray Stream;  // the new workbook stream, which the new image must hold
    QHash<int, QByteArray> OtherStreams;
    QStringList TableNames;
    QList<TBook::TSheetCells> Sheets;
    std::optional<TBiff8SharedStrings> Strings;
};

struct TWorkbook::TPreparedUpdate
{
    TExpectation Expected;
    QByteArray Image;  // the new file; empty when no cell changes
    int Matched = 0;
};

std::shared_ptr<TWorkbook::TBook> TWorkbook::TBook::Parse(const QByteArray &workbookStream,
                                                          const QByteArray &storage,
                                                          const TBiff8SharedStrings *like)
{
    auto book = std::make_shared<TBook>();
    book->Stream = TBiff8Stream::Parse(workbookStream, storage);
    const TBiff8Stream &stream = book->Stream;
    for (int i = 1; i < stream.GlobalsEofIndex; ++i) {
        if (stream.Type(i) != Biff8::Sst)
            continue;
        // Readers differ on which of two tables counts: such a workbook is
        // refused rather than read one way here and another way elsewhere.
        if (book->Strings)
            ThrowDamagedWorkbook(QStringLiteral("two shared string tables"));
        book->Strings = TBiff8SharedStrings::Parse(stream, i, like);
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

TWorkbook::TBook::TSheetCells TWorkbook::TBook::TryCells(int sheet) const
{
    try {
        return {ReadBiff8CellTexts(Stream, Stream.Sheets[Sheets[sheet].StreamIndex], StringTable(), Formats),
                QString()};
    } catch (const EWorkbook &error) {
        return {{}, error.Message()};
    }
}

bool TWorkbook::TBook::ReadsAs(int sheet, const TSheetCells &expected,
                               const TBiff8SharedStrings *expectedStrings) const
{
    try {
        return expected.Error.isEmpty()
               && Biff8CellsEqual(Stream, Stream.Sheets[Sheets[sheet].StreamIndex], StringTable(), Formats,
                                  expected.Cells, expectedStrings);
    } catch (const EWorkbook &error) {
        return !expected.Error.isEmpty() && error.Message() == expected.Error;
    }
}

TWorkbookTable TWorkbook::TBook::Table(int sheet) const
{
    QList<QStringList> cells =
        ReadBiff8Cells(Stream, Stream.Sheets[Sheets[sheet].StreamIndex], StringTable(), Formats);
    TWorkbookTable table;
    table.Name = Sheets[sheet].TableName;
    table.Columns = Header(cells.isEmpty() ? QStringList() : cells.takeFirst());
    table.Rows = std::move(cells);
    return table;
}

QStringList TWorkbook::TBook::Header(QStringList firstRow)
{
    if (std::all_of(firstRow.cbegin(), firstRow.cend(), [](const QString &name) { return name.isEmpty(); }))
        throw EWorkbook(QStringLiteral("The sheet has no header row: its first row must hold "
                                       "the column names."));
    return firstRow;
}

TWorkbook::TWorkbook(const QString &path)
    : FPath(path)
{
    FBook = Load(FPath);
}

TWorkbook::~TWorkbook() = default;

QString TWorkbook::TableName(const QString &sheetName)
{
    if (sheetName.contains(QLatin1Char(' ')))
        return QLatin1Char('\'') + sheetName + QLatin1String("$'");
    return sheetName + QLatin1Char('$');
}

// The workbook stream of a compound file.
std::shared_ptr<TWorkbook::TBook> TWorkbook::ParseCompound(const TCompoundFile &compound,
                                                           const TBiff8SharedStrings *like)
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
    // Where the stream lies in one piece, it is read in place: the book keeps the
    // file's bytes instead of a copy of the stream.
    if (const QByteArray view = compound.StreamView(WorkbookStream); !view.isNull())
        return TBook::Parse(view, compound.Image(), like);
    return TBook::Parse(compound.ReadStream(WorkbookStream), QByteArray(), like);
}

// Reads and checks the whole file.
std::shared_ptr<const TWorkbook::TBook> TWorkbook::Load(const QString &path)
{
    return ParseCompound(ReadCompound(path));
}

// The compound file of a workbook, read whole and checked.
TCompoundFile TWorkbook::ReadCompound(const QString &path)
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
    // Read into a block whose pages are taken at once (a workbook may be tens of MB).
    QByteArray bytes(file.size(), Qt::Uninitialized);
    PrefaultPages(bytes.data(), bytes.size());
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const qint64 read = file.read(bytes.data() + filled, bytes.size() - filled);
        if (read < 0)
            throw EWorkbook(QStringLiteral("The file cannot be read."));
        if (read == 0)
            break;
        filled += qsizetype(read);
    }
    bytes.truncate(filled);
    bytes += file.readAll();  // what was added since the size was read
    return TCompoundFile(bytes);
}

const TWorkbook::TBook &TWorkbook::Book() const
{
    if (!FBook)  // a failed update found the file gone
        throw EWorkbook(QStringLiteral("The file cannot be read."));
    return *FBook;
}

QStringList TWorkbook::TableNames() const
{
    QStringList names;
    for (const TBook::TSheet &sheet : Book().Sheets)
        names.append(sheet.TableName);
    return names;
}

bool TWorkbook::HasCells(const QString &tableName) const
{
    const TBook &book = Book();
    return HasBiff8Values(book.Stream, book.Stream.Sheets[book.Sheets[book.SheetIndex(tableName)].StreamIndex]);
}

TWorkbookTable TWorkbook::ReadTable(const QString &tableName) const
{
    return Book().Table(Book().SheetIndex(tableName));
}

int TWorkbook::UpdateRows(const QString &tableName, const QList<TWorkbookCellChange> &changes)
{
    return ApplyRowUpdates(tableName, {changes});
}

int TWorkbook::ApplyRowUpdates(const QString &tableName, const QList<QList<TWorkbookCellChange>> &updates)
{
    for (const QList<TWorkbookCellChange> &changes : updates)
        for (const TWorkbookCellChange &change : changes)
            if (change.NewText.size() > MaxCellLength)
                throw EWorkbook(QStringLiteral("A cell cannot hold more than %1 characters.").arg(MaxCellLength),
                                TWorkbookFault::CellTooLong);
    if (!IsWritable(FPath))
        throw EWorkbook(QStringLiteral("The workbook is read-only; it was not changed."), TWorkbookFault::ReadOnly);

    try {
        TPreparedUpdate prepared = PrepareUpdate(tableName, updates);
        if (!prepared.Image.isEmpty())
            SaveChecked(std::move(prepared.Expected), prepared.Image);
        return prepared.Matched;
    } catch (...) {
        // The workbook was let go for the check: read the file as it is (unchanged).
        if (!FBook) {
            try {
                FBook = Load(FPath);
            } catch (const EWorkbook &) {
            }
        }
        throw;
    }
}

// The rows are matched on the file as it is now, which this object reads from
// here on, whatever becomes of the update. No image when no cell changes.
TWorkbook::TPreparedUpdate TWorkbook::PrepareUpdate(const QString &tableName,
                                                    const QList<QList<TWorkbookCellChange>> &updates)
{
    // The workbook as read before serves while the file still holds its stream. Where
    // the book keeps the file's bytes and the file still holds exactly those, they serve
    // without reading the file into memory once more.
    std::shared_ptr<const TBook> book = FBook;
    const bool unchanged = book && !book->Stream.Storage.isEmpty() && FileHolds(FPath, book->Stream.Storage);
    TCompoundFile compound = unchanged ? TCompoundFile(book->Stream.Storage) : ReadCompound(FPath);
    if (!unchanged && (!book || !compound.StreamEquals(WorkbookStream, book->Stream.Bytes))) {
        FBook.reset();
        book = ParseCompound(compound);
        FBook = book;
    }
    const int sheet = book->SheetIndex(tableName);
    // The cells in 4 bytes each, the shared texts found in the book's string table,
    // which the expectation keeps (no copy of millions of texts).
    const TBiff8SharedStrings *const strings = book->StringTable();
    TBook::TSheetCells sheetCells{
        ReadBiff8CellTexts(book->Stream, book->Stream.Sheets[book->Sheets[sheet].StreamIndex], strings, book->Formats),
        QString()};
    const TBiff8CellTexts &grid = sheetCells.Cells;
    TWorkbookTable header;
    for (int column = 0; grid.RowCount() > 0 && column < grid.ColumnCount(); ++column)
        header.Columns.append(grid.Text(0, column, strings).toString());
    header.Columns = TBook::Header(header.Columns);
    QList<QList<int>> columns;
    for (const QList<TWorkbookCellChange> &changes : updates) {
        columns.append(QList<int>());
        for (const TWorkbookCellChange &change : changes) {
            columns.last().append(header.ColumnIndex(change.Column));
            if (columns.last().last() < 0)
                throw EWorkbook(QStringLiteral("The sheet has no column named \"%1\".").arg(change.Column));
        }
    }
    QList<TBiff8CellChange> cells;
    int matched = 0;
    for (int row = 1; row < grid.RowCount(); ++row) {
        for (qsizetype u = 0; u < updates.size(); ++u) {
            const QList<TWorkbookCellChange> &changes = updates[u];
            bool matches = !changes.isEmpty();
            for (qsizetype k = 0; k < changes.size() && matches; ++k)
                matches = !changes[k].OldText.isEmpty() && grid.Text(row, columns[u][k], strings) == changes[k].OldText;
            if (!matches)
                continue;
            ++matched;
            for (qsizetype k = 0; k < changes.size(); ++k)
                if (grid.Text(row, columns[u][k], strings) != changes[k].NewText)
                    cells.append({quint16(row), quint16(columns[u][k]), changes[k].NewText});
            break;
        }
    }
    if (cells.isEmpty())
        return {{}, QByteArray(), matched};

    // What the new image must read as, gathered before the old workbook's
    // records are let go (they are not needed to read the new one back).
    TExpectation expected;
    expected.Stream = RewriteBiff8Cells(book->Stream, book->Sheets[sheet].StreamIndex, cells,
                                        book->Formats.DateFormats(), strings);
    expected.OtherStreams = compound.StreamsExcept(WorkbookStream);
    expected.Strings = book->Strings;
    for (qsizetype i = 0; i < book->Sheets.size(); ++i) {
        expected.TableNames.append(book->Sheets[i].TableName);
        if (i != sheet) {
            expected.Sheets.append(book->TryCells(int(i)));
            continue;
        }
        for (const TBiff8CellChange &cell : std::as_const(cells))
            sheetCells.Cells.Set(cell.Row, cell.Column, cell.Text);
        expected.Sheets.append(std::move(sheetCells));
    }
    // Only what the check needs is held from here on (the old string table keeps the texts).
    FBook.reset();
    book.reset();
    // The new image is made in the file's bytes, which nothing else holds now.
    QByteArray image = std::move(compound).ReplaceStream(WorkbookStream, expected.Stream);
    return {std::move(expected), std::move(image), matched};
}

// Reads the new image back: every other stream byte for byte as before, the
// changed cells with their new texts and every other cell of every sheet as
// before. Then saves it.
void TWorkbook::SaveChecked(TExpectation expected, const QByteArray &image)
{
    std::shared_ptr<const TBook> after;
    bool same = false;
    try {
        const TCompoundFile afterFile(image);
        if (afterFile.StreamsExcept(WorkbookStream) != expected.OtherStreams) {
            qCWarning(lcPlatform) << "the rewritten workbook changed another stream";
        } else if (!afterFile.StreamEquals(WorkbookStream, expected.Stream)) {
            qCWarning(lcPlatform) << "the rewritten workbook does not hold the new workbook stream";
        } else {
            // The stream the image holds, byte for byte: read in place where it lies in
            // one piece, else from the bytes already here.
            const TBiff8SharedStrings *like = expected.Strings ? &*expected.Strings : nullptr;
            const QByteArray view = afterFile.StreamView(WorkbookStream);
            after = view.isNull() ? TBook::Parse(std::exchange(expected.Stream, QByteArray()), QByteArray(), like)
                                  : TBook::Parse(view, afterFile.Image(), like);
            expected.Stream = QByteArray();
            same = after->Sheets.size() == expected.TableNames.size();
            for (qsizetype i = 0; i < expected.TableNames.size() && same; ++i)
                same = after->Sheets[i].TableName == expected.TableNames[i]
                    && after->ReadsAs(int(i), expected.Sheets[i], like);
        }
    } catch (const EWorkbook &error) {
        qCWarning(lcPlatform) << "the rewritten workbook cannot be read:" << error.Message();
    }
    if (!same)
        throw EWorkbook(QStringLiteral("The changed workbook did not read back as it should; "
                                       "the workbook was not changed."));
    SaveImage(FPath, image);
    FBook = after;
}
