#pragma once

#include "platform/Seam.h"
#include "platform/WorkbookError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class TBiff8SharedStrings;
class TCompoundFile;
struct TBiff8CellChange;

// The rows of one sheet: the first row gives the column names, every cell
// is read as its text (numbers as a spreadsheet shows them: "12", "1.5";
// an empty cell as an empty text).
struct TWorkbookTable
{
    QString Name;             // the table name, e.g. "Sheet1$" or "'My Lesson$'"
    QStringList Columns;      // the texts of the first row
    QList<QStringList> Rows;  // the rows below it, each with one text per column

    // Index of the first column of that name (letter case ignored), or -1.
    int ColumnIndex(const QString &column) const;
    // The cell's text; empty when the sheet lacks the column or the row.
    QString Text(int row, const QString &column) const;
    // The cell's text; a column the sheet lacks is an EWorkbook whose
    // message names the column.
    QString Field(int row, const QString &column) const;
};

// One column of a row update: rows whose cell in `Column` reads `OldText`
// get `NewText` there. An empty OldText matches no cell.
struct TWorkbookCellChange
{
    QString Column;
    QString OldText;
    QString NewText;
};

// How a changed workbook reaches its file: the new bytes replace the file in
// one step, or the file stays as it was. A test puts its own writer in place to
// fail as a full or read-only disk does.
class TWorkbookFileWriter
{
public:
    virtual ~TWorkbookFileWriter() = default;
    // False when the file was not replaced, with errno set and, where known,
    // the reason in error.
    virtual bool Replace(const QString &path, const QByteArray &image, QString &error) = 0;
};

TSeam<TWorkbookFileWriter> &WorkbookFileWriterSeam();

class TScopedWorkbookFileWriter : public TScopedSeam<TWorkbookFileWriter>
{
public:
    explicit TScopedWorkbookFileWriter(TWorkbookFileWriter &writer)
        : TScopedSeam<TWorkbookFileWriter>(WorkbookFileWriterSeam(), writer)
    {
    }
};

// An Excel 97-2003 workbook (".xls", BIFF8) seen as tables, one per
// worksheet. One reader of our own reads the compound file, the workbook
// stream and its cells (formula cells give the result saved with them; dates
// and times as 2017-01-02, 2017-01-02 13:30:00, 13:30:00, elapsed times as
// 25:30:00); the one kind of change, new texts for the cells of matching
// rows, is written by our own BIFF8 writer and read back by the same reader
// before it is saved, every other stream of the file byte for byte as before.
// Every failure is an EWorkbook: a missing file, a file that is not such a
// workbook (an .xlsx, an older Excel format, anything else), an encrypted or
// damaged one, a sheet without a header row. A failure leaves the file as it
// was, and the object reads what the file holds.
class TWorkbook
{
public:
    explicit TWorkbook(const QString &path);
    ~TWorkbook();
    TWorkbook(const TWorkbook &) = delete;
    TWorkbook &operator=(const TWorkbook &) = delete;

    // The most characters a cell holds.
    static constexpr int MaxCellLength = 32767;

    const QString &Path() const { return FPath; }

    // The worksheets in the workbook's order, each named by TableName().
    QStringList TableNames() const;
    // False when the table's sheet holds no cell with a value (blank cells
    // do not count); such a sheet has no header row either.
    bool HasCells(const QString &tableName) const;
    // The rows of a table named by TableNames() (letter case ignored). The
    // table is as wide and as long as the cells the sheet really holds.
    TWorkbookTable ReadTable(const QString &tableName) const;
    // Gives the cells of every row that matches all changes (cell text equal
    // to OldText, exactly) their NewText, checks that the new workbook reads
    // back with those texts and every other cell as before, saves it through
    // a temporary file and a rename, and returns the number of matching rows.
    // Nothing is written when no row matches. A read-only file, a column the
    // sheet lacks or a cell that cannot be rewritten is an EWorkbook and the
    // file stays as it was.
    int UpdateRows(const QString &tableName, const QList<TWorkbookCellChange> &changes);
    // The same for several row updates in one rewrite: each row gets the
    // first update whose changes it all matches. Returns the matching rows.
    int ApplyRowUpdates(const QString &tableName, const QList<QList<TWorkbookCellChange>> &updates);

    // "Sheet1" gives "Sheet1$"; a name with a blank is quoted: "'My Lesson$'".
    static QString TableName(const QString &sheetName);

private:
    struct TBook;
    struct TExpectation;
    struct TPreparedUpdate;

    static std::shared_ptr<const TBook> Load(const QString &path);
    static TCompoundFile ReadCompound(const QString &path);
    static std::shared_ptr<TBook> ParseCompound(const TCompoundFile &compound,
                                                const TBiff8SharedStrings *like = nullptr);
    const TBook &Book() const;
    TPreparedUpdate PrepareUpdate(const QString &tableName, const QList<QList<TWorkbookCellChange>> &updates);
    void SaveChecked(TExpectation expected, const QByteArray &image);

    QString FPath;
    std::shared_ptr<const TBook> FBook;
};
