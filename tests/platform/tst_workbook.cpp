#include "platform/CompoundFile.h"
#include "platform/LittleEndian.h"
#include "platform/Workbook.h"
#include "platform/WorkbookNumber.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace {

using TSnapshot = QMap<QString, QList<QStringList>>;

QString Fixture(const QString &name)
{
    return QStringLiteral(VORLA_FIXTURES "/workbook/") + name;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every cell of every sheet, header row first; a sheet that cannot be read
// holds its error message instead.
TSnapshot Snapshot(const QString &path)
{
    const TWorkbook book(path);
    TSnapshot snapshot;
    for (const QString &name : book.TableNames()) {
        try {
            const TWorkbookTable table = book.ReadTable(name);
            snapshot[name] = QList<QStringList>{table.Columns} + table.Rows;
        } catch (const EWorkbook &error) {
            snapshot[name] = {{error.Message()}};
        }
    }
    return snapshot;
}

// The update that marks deleted words, applied to a snapshot by hand.
int MarkDeleted(TSnapshot &snapshot, const QString &table, const QString &word)
{
    QList<QStringList> &rows = snapshot[table];
    const auto column = [&](const QString &name) {
        for (qsizetype i = 0; i < rows.first().size(); ++i)
            if (rows.first()[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return qsizetype(-1);
    };
    const qsizetype wordColumn = column(QStringLiteral("word"));
    const qsizetype deleteColumn = column(QStringLiteral("delete"));
    int matched = 0;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        if (rows[r][wordColumn] == word && rows[r][deleteColumn] == QLatin1String("1")) {
            rows[r][wordColumn] = QStringLiteral("DELETED - ") + word;
            rows[r][deleteColumn] = QStringLiteral("2");
            ++matched;
        }
    }
    return matched;
}

QList<TWorkbookCellChange> DeleteChanges(const QString &word)
{
    return {{QStringLiteral("word"), word, QStringLiteral("DELETED - ") + word},
            {QStringLiteral("delete"), QStringLiteral("1"), QStringLiteral("2")}};
}

bool IsCellRecord(quint16 type)
{
    switch (type) {
    case 0x00FD: case 0x0204: case 0x00D6: case 0x0203: case 0x027E: case 0x0205:
    case 0x0006: case 0x0201: case 0x00BD: case 0x00BE:
        return true;
    default:
        return false;
    }
}

// Checks that the stream positions a BIFF8 workbook stream holds point at
// what they should (sheet BOFs, DBCELLs, ROWs, first cells of rows, shared
// string records); gives the first problem found, or an empty text.
QString CheckStreamPositions(const QByteArray &stream)
{
    QMap<qint64, QPair<quint16, quint16>> records;  // offset: type, size
    for (qint64 at = 0; Fits(stream, at, 4);) {
        const quint16 type = GetU16(stream, at);
        const quint16 size = GetU16(stream, at + 2);
        if (type == 0 && size == 0)
            break;  // padding after the last substream
        records.insert(at, {type, size});
        at += 4 + size;
    }
    const auto typeAt = [&](qint64 at) { return records.value(at, {0xFFFF, 0}).first; };
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const QByteArray data = stream.mid(it.key() + 4, it.value().second);
        switch (it.value().first) {
        case 0x0085:
            if (typeAt(GetU32(data, 0)) != 0x0809)
                return QStringLiteral("BOUNDSHEET at %1").arg(it.key());
            break;
        case 0x020B:
            for (qint64 at = 16; at + 4 <= data.size(); at += 4)
                if (typeAt(GetU32(data, at)) != 0x00D7)
                    return QStringLiteral("INDEX at %1").arg(it.key());
            if (GetU32(data, 12) != 0 && typeAt(GetU32(data, 12)) != 0x0055)
                return QStringLiteral("INDEX ibXF at %1").arg(it.key());
            break;
        case 0x00D7: {
            // The block's ROW records, then the first cell of each row.
            const qint64 firstRow = it.key() - GetU32(data, 0);
            QList<quint16> rows;
            for (qint64 at = firstRow; typeAt(at) == 0x0208; at += 4 + records.value(at).second)
                rows.append(GetU16(stream, at + 4));
            if (rows.size() != (data.size() - 4) / 2)
                return QStringLiteral("DBCELL rows at %1").arg(it.key());
            qint64 from = firstRow + 4 + records.value(firstRow).second;
            for (qsizetype k = 0; k < rows.size(); ++k) {
                from += GetU16(data, 4 + 2 * k);
                const auto before = std::prev(records.find(from));
                if (!IsCellRecord(typeAt(from)) || GetU16(stream, from + 4) != rows[k]
                    || (IsCellRecord(before.value().first) && GetU16(stream, before.key() + 4) == rows[k]))
                    return QStringLiteral("DBCELL cell %1 at %2").arg(k).arg(it.key());
            }
            break;
        }
        case 0x00FF:
            for (qint64 at = 2; at + 8 <= data.size(); at += 8) {
                const qint64 record = qint64(GetU32(data, at)) - GetU16(data, at + 4);
                if (typeAt(record) != 0x00FC && typeAt(record) != 0x003C)
                    return QStringLiteral("EXTSST entry %1").arg(at);
            }
            break;
        default:
            break;
        }
    }
    return QString();
}

} // namespace

class TestWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void tableNames_data();
    void tableNames();
    void cellTexts_data();
    void cellTexts();
    void headerAndRows();
    void missingColumn();
    void manyRows_data();
    void manyRows();
    void sheetWithoutHeader_data();
    void sheetWithoutHeader();
    void numberTexts_data();
    void numberTexts();
    void badFile_data();
    void badFile();
    void damagedFile_data();
    void damagedFile();
    void updateRows_data();
    void updateRows();
    void updateCells_data();
    void updateCells();
    void updateWithoutMatchWritesNothing();
    void updateGrowsSharedStrings_data();
    void updateGrowsSharedStrings();
    void updateRefusedLeavesFile_data();
    void updateRefusedLeavesFile();
    void readOnlyWorkbook();
    void updateKeepsPermissions();
    void vietnamesePath();
    void replaceStreamGrowsTables();
};

void TestWorkbook::tableNames_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("xlwt") << "lessons.xls";
    QTest::newRow("calc") << "lessons-calc.xls";
}

void TestWorkbook::tableNames()
{
    QFETCH(QString, fixture);
    const TWorkbook book(Fixture(fixture));
    QCOMPARE(book.TableNames(), QStringList({"Animals$", "'My Lesson$'", "Sheet1$", "Đồ_ăn$",
                                             "Empty$", "NoHeader$"}));
}

void TestWorkbook::cellTexts_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    const struct {
        const char *name;
        const char *table;
        int row;
        const char *column;
        const char *text;
    } cells[] = {
        {"text", "Animals$", 0, "word", "cat"},
        {"column case ignored", "Animals$", 0, "MEANING", "con mèo"},
        {"header in capitals", "'My Lesson$'", 2, "word", "cherry"},
        {"integer", "Animals$", 0, "#", "1"},
        {"whole number", "Animals$", 0, "level", "12"},
        {"decimal", "Animals$", 1, "level", "1.5"},
        {"negative", "Animals$", 2, "level", "-3"},
        {"tenth", "Animals$", 4, "level", "0.1"},
        {"large", "Animals$", 5, "level", "1234567"},
        {"exponent", "Animals$", 7, "level", "1E+20"},
        {"number 1", "Animals$", 1, "delete", "1"},
        {"text 1", "Animals$", 2, "delete", "1"},
        {"empty cell", "Animals$", 0, "delete", ""},
        {"empty row", "Animals$", 3, "meaning", ""},
        {"empty word", "Animals$", 7, "word", ""},
        {"vietnamese", "Animals$", 6, "word", "Đà Lạt"},
        {"vietnamese letters", "Animals$", 6, "note", "ăâđêôơư ĂÂĐÊÔƠƯ ạảãàá ỳỷỹýỵ"},
        {"phonetic", "Animals$", 1, "phonetic", "/dɒɡ/"},
        {"sheet with vietnamese name", "Đồ_ăn$", 0, "meaning", "cơm"},
        {"date", "'My Lesson$'", 0, "added", "2017-01-02"},
        {"table name case ignored", "animals$", 0, "word", "cat"},
    };
    for (const char *fixture : {"lessons.xls", "lessons-calc.xls"})
        for (const auto &cell : cells)
            QTest::addRow("%s: %s", fixture, cell.name)
                << fixture << QString::fromUtf8(cell.table) << cell.row
                << QString::fromUtf8(cell.column) << QString::fromUtf8(cell.text);
    // Formula cells give the result saved with them.
    QTest::newRow("formula text") << "formulas.xls" << "Formulas$" << 0 << "meaning" << "con cá";
    QTest::newRow("formula number") << "formulas.xls" << "Formulas$" << 1 << "delete" << "1";
    QTest::newRow("formula decimal") << "formulas.xls" << "Formulas$" << 2 << "level" << "0.75";
    QTest::newRow("formula truth") << "formulas.xls" << "Formulas$" << 3 << "delete" << "1";
    QTest::newRow("shared formula") << "formulas.xls" << "Formulas$" << 2 << "shared" << "shrimp!";
}

void TestWorkbook::cellTexts()
{
    QFETCH(QString, fixture);
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(QString, text);
    const TWorkbook book(Fixture(fixture));
    QCOMPARE(book.ReadTable(table).Text(row, column), text);
}

void TestWorkbook::headerAndRows()
{
    const TWorkbook book(Fixture("lessons.xls"));
    const TWorkbookTable table = book.ReadTable("Animals$");
    QCOMPARE(table.Name, QString("Animals$"));
    QCOMPARE(table.Columns, QStringList({"word", "Meaning", "phonetic", "#", "level", "Delete", "note"}));
    QCOMPARE(table.Rows.size(), 8);
    for (const QStringList &row : table.Rows)
        QCOMPARE(row.size(), table.Columns.size());
    QCOMPARE(table.Rows[3], QStringList(7, QString()));
}

void TestWorkbook::missingColumn()
{
    const TWorkbook book(Fixture("lessons.xls"));
    const TWorkbookTable table = book.ReadTable("'My Lesson$'");
    QCOMPARE(table.ColumnIndex("phonetic"), -1);
    QCOMPARE(table.Text(0, "phonetic"), QString());
    QCOMPARE(table.Text(99, "word"), QString());
    QCOMPARE(table.Field(0, "meaning"), QString("quả táo"));
    try {
        table.Field(0, "sample");
        QFAIL("a missing column was read");
    } catch (const EWorkbook &error) {
        QVERIFY2(error.Message().contains("\"sample\""), qPrintable(error.Message()));
    }
}

void TestWorkbook::manyRows_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("rows");
    QTest::newRow("xlwt") << "words.xls" << 2000;
    QTest::newRow("calc") << "words-calc.xls" << 2000;
    QTest::newRow("row blocks") << "words-index.xls" << 300;
}

void TestWorkbook::manyRows()
{
    QFETCH(QString, fixture);
    QFETCH(int, rows);
    const TWorkbook book(Fixture(fixture));
    const TWorkbookTable table = book.ReadTable("Words$");
    QCOMPARE(table.Rows.size(), rows);
    for (int i = 1; i <= rows; ++i) {
        const QStringList expected{QString("word %1").arg(i), QString("nghĩa %1").arg(i),
                                   QString::number(i % 10), FormatWorkbookNumber(i / 4.0),
                                   i % 7 == 0 ? QString("1") : QString()};
        QCOMPARE(table.Rows[i - 1], expected);
    }
    QCOMPARE(table.Rows[1][3], QString("0.5"));
    QCOMPARE(table.Rows[3][3], QString("1"));
}

void TestWorkbook::sheetWithoutHeader_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("empty sheet") << "Empty$";
    QTest::newRow("first row empty") << "NoHeader$";
}

void TestWorkbook::sheetWithoutHeader()
{
    QFETCH(QString, table);
    const TWorkbook book(Fixture("lessons.xls"));
    QVERIFY_THROWS_EXCEPTION(EWorkbook, book.ReadTable(table));
    QVERIFY_THROWS_EXCEPTION(EWorkbook, book.ReadTable("Missing$"));
}

void TestWorkbook::numberTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::newRow("integer") << "2" << true;
    QTest::newRow("negative") << "-17" << true;
    QTest::newRow("decimal") << "2.25" << true;
    QTest::newRow("exponent") << "1E+20" << true;
    QTest::newRow("trailing zero") << "2.0" << false;
    QTest::newRow("blank") << " 2" << false;
    QTest::newRow("comma") << "2,5" << false;
    QTest::newRow("word") << "two" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWorkbook::numberTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    double value = 0;
    QCOMPARE(ParseWorkbookNumber(text, &value), isNumber);
    if (isNumber)
        QCOMPARE(FormatWorkbookNumber(value), text);
}

void TestWorkbook::badFile_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "no-such-file.xls" << "does not exist";
    QTest::newRow("text file") << "not-a-workbook.xls" << "not an Excel workbook";
    QTest::newRow("xlsx renamed") << "renamed-xlsx.xls" << ".xlsx";
    QTest::newRow("excel 95") << "excel95.xls" << "Excel 5.0/95";
    QTest::newRow("excel 4") << "excel4.xls" << "Excel 4.0";
    QTest::newRow("encrypted") << "encrypted.xls" << "encrypted";
    QTest::newRow("folder") << "." << "cannot be read";
}

void TestWorkbook::badFile()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    const QByteArray before = FileBytes(Fixture(fixture));
    try {
        TWorkbook book(Fixture(fixture));
        QFAIL("the file was opened");
    } catch (const EWorkbook &error) {
        QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    }
    QCOMPARE(FileBytes(Fixture(fixture)), before);
}

void TestWorkbook::damagedFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = FileBytes(Fixture("lessons.xls"));
    const auto patched = [&](qsizetype at, quint32 value) {
        QByteArray bytes = good;
        PutU32(bytes, at, value);
        return bytes;
    };
    // lessons.xls is written by xlwt: the workbook stream begins at sector 0.
    const qsizetype stream = 512;
    const qsizetype sheetName = good.indexOf("Animals");
    QTest::newRow("cut in half") << good.left(good.size() / 2);
    QTest::newRow("header only") << good.left(512);
    QTest::newRow("FAT count") << patched(0x2C, 0x7FFFFFFF);
    QTest::newRow("FAT sector") << patched(0x4C, 0xFFFFFF00);
    QTest::newRow("directory sector") << patched(0x30, 0x00FFFFFF);
    QTest::newRow("version") << patched(0x18, 0x00070000);
    QTest::newRow("record length") << patched(stream, 0xFFFF0809);
    QTest::newRow("BIFF version") << patched(stream + 4, 0x00050700);
    QTest::newRow("sheet position") << patched(sheetName - 8, 0x00FFFFFF);
    QByteArray loop = good;  // the workbook stream's chain runs in a circle
    const quint32 fatSector = GetU32(good, 0x4C);
    PutU32(loop, 512 * (fatSector + 1) + 4 * 3, 0);
    QTest::newRow("chain loop") << loop;
}

void TestWorkbook::damagedFile()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.xls");
    WriteBytes(path, bytes);
    try {
        TWorkbook book(path);
        QFAIL("the file was opened");
    } catch (const EWorkbook &error) {
        QVERIFY2(error.Message().contains("damaged") || error.Message().contains("not an Excel"),
                 qPrintable(error.Message()));
    }
    QCOMPARE(FileBytes(path), bytes);
}

void TestWorkbook::updateRows_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("rows");
    QTest::newRow("xlwt, numbers 1") << "lessons.xls" << "Animals$" << "dog" << 2;
    QTest::newRow("xlwt, text 1") << "lessons.xls" << "Animals$" << "bird" << 1;
    QTest::newRow("calc, numbers 1") << "lessons-calc.xls" << "Animals$" << "dog" << 2;
    QTest::newRow("calc, text 1") << "lessons-calc.xls" << "Animals$" << "bird" << 1;
    QTest::newRow("calc, mini stream, number") << "tiny-calc.xls" << "Tiny$" << "một" << 1;
    QTest::newRow("calc, mini stream, text") << "tiny-calc.xls" << "Tiny$" << "hai" << 1;
    QTest::newRow("xlwt, many rows") << "words.xls" << "Words$" << "word 7" << 1;
    QTest::newRow("calc, many rows, early") << "words-calc.xls" << "Words$" << "word 14" << 1;
    QTest::newRow("calc, many rows, late") << "words-calc.xls" << "Words$" << "word 1995" << 1;
    QTest::newRow("row blocks, early") << "words-index.xls" << "Words$" << "word 7" << 1;
    QTest::newRow("row blocks, late") << "words-index.xls" << "Words$" << "word 294" << 1;
    QTest::newRow("formulas") << "formulas.xls" << "Formulas$" << "true" << 1;
}

void TestWorkbook::updateRows()
{
    QFETCH(QString, fixture);
    QFETCH(QString, table);
    QFETCH(QString, word);
    QFETCH(int, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    QVERIFY(QFile::copy(Fixture(fixture), path));
    TSnapshot expected = Snapshot(path);
    QCOMPARE(MarkDeleted(expected, table, word), rows);

    TWorkbook book(path);
    QCOMPARE(book.UpdateRows(table, DeleteChanges(word)), rows);
    QCOMPARE(book.ReadTable(table).Rows, expected[table].mid(1));  // the open workbook sees it
    QCOMPARE(Snapshot(path), expected);
    const QString problem = CheckStreamPositions(TCompoundFile(FileBytes(path)).ReadStream("Workbook"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // A second update of the rewritten file: the rows no longer match.
    QCOMPARE(book.UpdateRows(table, DeleteChanges(word)), 0);
}

void TestWorkbook::updateCells_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<int>("rows");
    QTest::newRow("number in place") << "lessons.xls" << "Animals$" << "level" << "12" << "13" << 1;
    QTest::newRow("number to text") << "lessons.xls" << "Animals$" << "#" << "2" << "hai" << 1;
    QTest::newRow("text to number text") << "lessons.xls" << "Animals$" << "note" << "chim hót" << "7" << 1;
    QTest::newRow("first of several numbers") << "lessons-calc.xls" << "Animals$" << "#" << "2" << "hai" << 1;
    QTest::newRow("middle of several numbers") << "lessons-calc.xls" << "Animals$" << "level" << "1.5" << "2.75" << 1;
    QTest::newRow("last of several numbers") << "lessons-calc.xls" << "Animals$" << "delete" << "1" << "xóa" << 3;
    QTest::newRow("whole number after decimal") << "lessons-calc.xls" << "Animals$" << "level" << "0.1" << "1" << 1;
    QTest::newRow("row blocks, numbers") << "words-index.xls" << "Words$" << "delete" << "1" << "2" << 42;
    QTest::newRow("row blocks, text in numbers") << "words-index.xls" << "Words$" << "score" << "0.5" << "một nửa" << 1;
    QTest::newRow("formula number") << "formulas.xls" << "Formulas$" << "delete" << "1" << "2" << 4;
    QTest::newRow("formula text") << "formulas.xls" << "Formulas$" << "meaning" << "con cua" << "con cua biển" << 1;
    QTest::newRow("formula sharing another's") << "formulas.xls" << "Formulas$" << "shared" << "crab!" << "cua" << 1;
}

// Every cell of every sheet reads as before but the changed ones.
void TestWorkbook::updateCells()
{
    QFETCH(QString, fixture);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(int, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    QVERIFY(QFile::copy(Fixture(fixture), path));
    TSnapshot expected = Snapshot(path);
    QList<QStringList> &cells = expected[table];
    qsizetype index = 0;
    while (cells.first()[index].compare(column, Qt::CaseInsensitive) != 0)
        ++index;
    for (QStringList &row : cells)
        if (row[index] == oldText)
            row[index] = newText;
    TWorkbook book(path);
    QCOMPARE(book.UpdateRows(table, {{column, oldText, newText}}), rows);
    QCOMPARE(Snapshot(path), expected);
    const QString problem = CheckStreamPositions(TCompoundFile(FileBytes(path)).ReadStream("Workbook"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestWorkbook::updateWithoutMatchWritesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    QVERIFY(QFile::copy(Fixture("lessons.xls"), path));
    const QByteArray before = FileBytes(path);
    TWorkbook book(path);
    QCOMPARE(book.UpdateRows("Animals$", DeleteChanges("cat")), 0);    // its delete cell is empty
    QCOMPARE(book.UpdateRows("Animals$", DeleteChanges("Dog")), 0);    // letter case counts
    QCOMPARE(book.UpdateRows("Animals$", DeleteChanges("")), 0);       // empty cells never match
    QCOMPARE(FileBytes(path), before);
}

void TestWorkbook::updateGrowsSharedStrings_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("word");
    QTest::newRow("xlwt") << "lessons.xls" << "Animals$" << "dog";
    QTest::newRow("calc") << "lessons-calc.xls" << "Animals$" << "dog";
    QTest::newRow("calc, mini stream") << "tiny-calc.xls" << "Tiny$" << "một";
    QTest::newRow("calc, many rows") << "words-calc.xls" << "Words$" << "word 700";
    QTest::newRow("row blocks") << "words-index.xls" << "Words$" << "word 33";
}

// Long new texts spread the shared string table over several new CONTINUE
// records (and the workbook over new sectors and a new FAT sector).
void TestWorkbook::updateGrowsSharedStrings()
{
    QFETCH(QString, fixture);
    QFETCH(QString, table);
    QFETCH(QString, word);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    QVERIFY(QFile::copy(Fixture(fixture), path));
    TSnapshot expected = Snapshot(path);
    QList<QStringList> &rows = expected[table];
    const qsizetype column = rows.first().indexOf("word");
    TWorkbook book(path);
    // As long as a text may be: its characters fill two records.
    const QString wide = QStringLiteral("Tiếng Việt 😀 ").repeated(600).left(8000);
    const QString narrow = QString("narrow text, ").repeated(1230);
    QString old = word;
    for (const QString &text : {wide, narrow, QStringLiteral("ngắn")}) {
        int count = 0;
        for (QStringList &row : rows)
            if (row[column] == old) {
                row[column] = text;
                ++count;
            }
        QVERIFY(count > 0);
        QCOMPARE(book.UpdateRows(table, {{"word", old, text}}), count);
        QCOMPARE(Snapshot(path), expected);
        const QString problem = CheckStreamPositions(TCompoundFile(FileBytes(path)).ReadStream("Workbook"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        old = text;
    }
}

void TestWorkbook::updateRefusedLeavesFile_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing column") << "lessons.xls" << "'My Lesson$'" << "delete" << "1" << "2" << "\"delete\"";
    QTest::newRow("no header") << "lessons.xls" << "NoHeader$" << "word" << "late" << "x" << "header";
    QTest::newRow("no sheet") << "lessons.xls" << "Missing$" << "word" << "dog" << "x" << "no sheet";
    QTest::newRow("longer than a cell") << "lessons.xls" << "Animals$" << "word" << "dog" << QString(32768, 'x') << "32767";
    QTest::newRow("formula shared with others") << "formulas.xls" << "Formulas$" << "shared" << "fish!"
                                                << "cá" << "share";
}

void TestWorkbook::updateRefusedLeavesFile()
{
    QFETCH(QString, fixture);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, oldText);
    QFETCH(QString, newText);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    QVERIFY(QFile::copy(Fixture(fixture), path));
    const QByteArray before = FileBytes(path);
    TWorkbook book(path);
    try {
        book.UpdateRows(table, {{column, oldText, newText}});
        QFAIL("the update was made");
    } catch (const EWorkbook &error) {
        QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    }
    QCOMPARE(FileBytes(path), before);
}

void TestWorkbook::readOnlyWorkbook()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    QVERIFY(QFile::copy(Fixture("lessons.xls"), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = FileBytes(path);
    TWorkbook book(path);
    QVERIFY_THROWS_EXCEPTION(EWorkbook, book.UpdateRows("Animals$", DeleteChanges("dog")));
    QCOMPARE(FileBytes(path), before);
    QCOMPARE(book.ReadTable("Animals$").Text(1, "word"), QString("dog"));
}

void TestWorkbook::updateKeepsPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.xls");
    QVERIFY(QFile::copy(Fixture("lessons.xls"), path));
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, mode));
    TWorkbook book(path);
    QCOMPARE(book.UpdateRows("Animals$", DeleteChanges("dog")), 2);
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), mode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"book.xls"});  // no temporary left
}

// Users keep their workbooks in folders named in Vietnamese.
void TestWorkbook::vietnamesePath()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Tài liệu học")));
    const QString path = dir.filePath(QStringLiteral("Tài liệu học/Từ vựng.xls"));
    QVERIFY(QFile::copy(Fixture("lessons.xls"), path));
    TWorkbook book(path);
    QCOMPARE(book.TableNames().first(), QString("Animals$"));
    QCOMPARE(book.ReadTable("Animals$").Text(1, "word"), QString("dog"));
    QCOMPARE(book.UpdateRows("Animals$", DeleteChanges("dog")), 2);
    QCOMPARE(TWorkbook(path).ReadTable("Animals$").Text(1, "word"), QString("DELETED - dog"));
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("Từ vựng.xls")});
}

// A stream far larger than the file: new sectors, FAT sectors and DIFAT
// sectors; every other stream reads as before.
void TestWorkbook::replaceStreamGrowsTables()
{
    const TCompoundFile before(FileBytes(Fixture("tiny-calc.xls")));
    QByteArray data(8 * 1024 * 1024 + 123, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 4096);
    const TCompoundFile after(before.ReplaceStream("Workbook", data));
    QCOMPARE(after.ReadStream("Workbook"), data);
    for (const char *name : {"\x01" "CompObj", "\x05" "SummaryInformation", "\x05" "DocumentSummaryInformation"})
        QCOMPARE(after.ReadStream(name), before.ReadStream(name));
    const TCompoundFile shrunk(after.ReplaceStream("Workbook", data.left(5000)));
    QCOMPARE(shrunk.ReadStream("Workbook"), data.left(5000));
    QCOMPARE(shrunk.ReadStream("\x05" "SummaryInformation"), before.ReadStream("\x05" "SummaryInformation"));
}

QTEST_GUILESS_MAIN(TestWorkbook)
#include "tst_workbook.moc"
