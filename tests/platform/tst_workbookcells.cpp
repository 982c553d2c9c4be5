// The texts of cells of every kind the workbook reader reads, in workbooks
// made by our own generator: numbers in their records and encodings, texts,
// truth values and errors, formula results, dates and times by built-in and
// custom formats in both date systems.

#include "platform/Biff8Cells.h"
#include "platform/Workbook.h"
#include "platform/WorkbookNumber.h"
#include "support/FileBytes.h"
#include "support/WorkbookBuilder.h"

#include <QTemporaryDir>
#include <QTest>

using namespace WorkbookBuilder;

Q_DECLARE_METATYPE(QList<WorkbookBuilder::TRecord>)

namespace {

using TRecords = QList<TRecord>;

// XF 0 plain; XF 1..: the formats below, in this order.
const QList<quint16> CellFormats{0, 14, 22, 20, 164, 165, 166, 167, 168, 169, 170, 171, 10,
                                 172, 173, 174, 175, 176, 177, 46, 178, 179};
const TRecords FormatRecords{
    Format(164, "yyyy\\-mm\\-dd"), Format(165, "dd/mm/yyyy hh:mm"), Format(166, "h:mm AM/PM"),
    Format(167, "[Red]#,##0"), Format(168, "\"day\" 0"), Format(169, "[h]:mm:ss"),
    Format(170, "mmm-yy"), Format(171, "[$-42A]General"), Format(172, "yyyy"), Format(173, "mmm"),
    Format(174, "mmmm"), Format(175, "dddd"), Format(176, "h"), Format(177, "mm/dd hh:mm"),
    Format(178, "mm:ss"), Format(179, "0.0 \"h\"")};

quint16 CellXf(quint16 format)
{
    return quint16(CellFormats.indexOf(format));
}

// A formula in row 1, column 0 with that cell format and saved result.
TRecord FormulaIn(quint16 xf, const QByteArray &result)
{
    TRecord record = Formula(1, 0, result);
    record.Data.replace(4, 2, U16(xf));
    return record;
}

quint32 IntegerRk(qint32 value, bool hundredths = false)
{
    return quint32(value) << 2 | 2 | (hundredths ? 1 : 0);
}

// The upper 32 bits of the double, as an RK value keeps them.
quint32 DoubleRk(double value, bool hundredths = false)
{
    const QByteArray bytes = F64(value);
    quint32 high = 0;
    for (int i = 7; i >= 4; --i)
        high = high << 8 | quint8(bytes[i]);
    return (high & ~3u) | (hundredths ? 1 : 0);
}

} // namespace

class TestWorkbookCells : public QObject
{
    Q_OBJECT

private slots:
    void cellText_data();
    void cellText();
    void numberText_data();
    void numberText();
    void cellsComparedWhileRead_data();
    void cellsComparedWhileRead();

private:
    QTemporaryDir FDir;
};

void TestWorkbookCells::cellText_data()
{
    QTest::addColumn<TRecords>("records");  // the cells of row 1, column 0 and on
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("text");       // of row 1, column 0
    const auto add = [](const char *name, const TRecords &records, const QString &text, bool date1904 = false) {
        QTest::newRow(name) << records << date1904 << text;
    };
    add("RK integer", {Rk(1, 0, IntegerRk(12))}, "12");
    add("RK negative integer", {Rk(1, 0, IntegerRk(-3))}, "-3");
    add("RK integer in hundredths", {Rk(1, 0, IntegerRk(150, true))}, "1.5");
    add("RK double", {Rk(1, 0, DoubleRk(0.5))}, "0.5");
    add("RK double in hundredths", {Rk(1, 0, DoubleRk(250.0, true))}, "2.5");
    add("NUMBER", {Number(1, 0, 1e20)}, "1E+20");
    add("NUMBER decimal", {Number(1, 0, 0.1)}, "0.1");
    add("NUMBER not a number", {Number(1, 0, std::nan(""))}, "");
    add("MULRK", {MulRk(1, 0, {{0, IntegerRk(7)}, {0, IntegerRk(8)}})}, "7");
    add("MULRK, blank over it", {MulRk(1, 0, {{0, IntegerRk(7)}}), MulBlank(1, 0, 2)}, "");
    add("LABEL", {Label(1, 0, "con mèo")}, "con mèo");
    add("LABEL, wide", {Label(1, 0, "Đà Lạt")}, "Đà Lạt");
    add("LABEL, empty", {Label(1, 0, "")}, "");
    add("RSTRING", {RString(1, 0, "chó săn")}, "chó săn");
    add("LABEL continued", {{0x0204, U16(1) + U16(0) + U16(0) + U16(6) + QByteArray(1, 0) + "abc"},
                            {0x003C, QByteArray(1, 1) + U16(0x1EA1) + U16('x') + U16('y')}}, "abcạxy");
    add("BOOLERR true", {BoolErr(1, 0, 1, false)}, "1");
    add("BOOLERR false", {BoolErr(1, 0, 0, false)}, "0");
    add("BOOLERR error", {BoolErr(1, 0, 0x07, true)}, "");
    add("BLANK", {Blank(1, 0), Label(1, 1, "x")}, "");
    add("formula number", {Formula(1, 0, F64(0.75))}, "0.75");
    add("formula truth", {Formula(1, 0, QByteArray("\x01\x00\x01\x00\x00\x00\xFF\xFF", 8))}, "1");
    add("formula error", {Formula(1, 0, QByteArray("\x02\x00\x07\x00\x00\x00\xFF\xFF", 8))}, "");
    add("formula text", {Formula(1, 0, TextResult()), {0x0207, UnicodeString("con cá")}}, "con cá");
    add("formula text continued", {Formula(1, 0, TextResult()),
                                   {0x0207, U16(5) + QByteArray(1, 0) + "co"},
                                   {0x003C, QByteArray(1, 1) + U16('n') + U16(' ') + U16(0x1EE5)}}, "con ụ");
    add("formula text, no STRING", {Formula(1, 0, TextResult())}, "");
    add("later record wins", {Label(1, 0, "old"), Label(1, 0, "new")}, "new");
    // Dates and times: built-in formats, custom formats, both date systems.
    add("date", {Rk(1, 0, IntegerRk(42737), CellXf(14))}, "2017-01-02");
    add("date of a fraction", {Number(1, 0, 42737.75, CellXf(14))}, "2017-01-02");
    add("date and time", {Number(1, 0, 42737.5625, CellXf(22))}, "2017-01-02 13:30:00");
    add("date and time of an integer", {Rk(1, 0, IntegerRk(42737), CellXf(22))}, "2017-01-02 00:00:00");
    add("time", {Number(1, 0, 0.5625, CellXf(20))}, "13:30:00");
    add("time rounding to the next day", {Number(1, 0, 42737.9999999, CellXf(22))}, "2017-01-03 00:00:00");
    add("custom date, escaped dashes", {Rk(1, 0, IntegerRk(42737), CellXf(164))}, "2017-01-02");
    add("custom date and time", {Number(1, 0, 42737.5625, CellXf(165))}, "2017-01-02 13:30:00");
    add("custom time", {Number(1, 0, 0.5625, CellXf(166))}, "13:30:00");
    add("colour is no date", {Rk(1, 0, IntegerRk(42737), CellXf(167))}, "42737");
    add("quoted text is no date", {Rk(1, 0, IntegerRk(42737), CellXf(168))}, "42737");
    add("elapsed time", {Number(1, 0, 0.25, CellXf(169))}, "06:00:00");
    add("month and year", {Rk(1, 0, IntegerRk(42737), CellXf(170))}, "2017-01-02");
    add("locale is no date", {Rk(1, 0, IntegerRk(42737), CellXf(171))}, "42737");
    add("percent is no date", {Rk(1, 0, IntegerRk(1), CellXf(10))}, "1");
    add("unknown cell format", {Rk(1, 0, IntegerRk(42737), 200)}, "42737");
    add("first day of 1900", {Rk(1, 0, IntegerRk(1), CellXf(14))}, "1900-01-01");
    add("the 29 February 1900", {Rk(1, 0, IntegerRk(60), CellXf(14))}, "1900-02-29");
    add("after it", {Rk(1, 0, IntegerRk(61), CellXf(14))}, "1900-03-01");
    add("2100 is no leap year", {Rk(1, 0, IntegerRk(73110), CellXf(14))}, "2100-03-01");
    add("negative stays a number", {Rk(1, 0, IntegerRk(-5), CellXf(14))}, "-5");
    add("past 9999 stays a number", {Number(1, 0, 3e6, CellXf(14))}, "3000000");
    add("1904 system", {Rk(1, 0, IntegerRk(41275), CellXf(14))}, "2017-01-02", true);
    add("1904 system, day 0", {Rk(1, 0, IntegerRk(0), CellXf(14))}, "1904-01-01", true);
    // Formats of one part of a date or time, and results of formulas, as dates.
    add("year alone", {Rk(1, 0, IntegerRk(43832), CellXf(172))}, "2020-01-02");
    add("month name", {Rk(1, 0, IntegerRk(43832), CellXf(173))}, "2020-01-02");
    add("month name in full", {Rk(1, 0, IntegerRk(43832), CellXf(174))}, "2020-01-02");
    add("day name", {Rk(1, 0, IntegerRk(43832), CellXf(175))}, "2020-01-02");
    add("hours alone", {Number(1, 0, 0.5625, CellXf(176))}, "13:30:00");
    add("month, day, hours, minutes", {Number(1, 0, 43832.5625, CellXf(177))}, "2020-01-02 13:30:00");
    add("minutes and seconds", {Number(1, 0, 0.0625, CellXf(178))}, "01:30:00");
    add("quoted hours are no time", {Number(1, 0, 1.5, CellXf(179))}, "1.5");
    add("elapsed hours past a day", {Number(1, 0, 1.5625, CellXf(169))}, "37:30:00");
    add("built-in elapsed hours", {Number(1, 0, 2.25, CellXf(46))}, "54:00:00");
    add("formula with a date result", {FormulaIn(CellXf(14), F64(43832))}, "2020-01-02");
    add("formula with a time result", {FormulaIn(CellXf(20), F64(0.5625))}, "13:30:00");
    add("formula with a number result", {FormulaIn(0, F64(43832))}, "43832");
}

void TestWorkbookCells::cellText()
{
    QFETCH(TRecords, records);
    QFETCH(bool, date1904);
    QFETCH(QString, text);
    TRecords globals{DateMode(date1904)};
    globals += FormatRecords;
    for (quint16 format : CellFormats)
        globals.append(WorkbookBuilder::Xf(format));
    TSheet sheet{"Cells", {Label(0, 0, "value")}};
    sheet.Records += records;
    const QString path = FDir.filePath("cells.xls");
    QVERIFY(WriteFileBytes(path, CompoundFile({{"Workbook", Biff8Stream(globals, {sheet})}})));
    const TWorkbookTable table = TWorkbook(path).ReadTable("Cells$");
    QCOMPARE(table.Rows.size(), 1);
    QCOMPARE(table.Rows[0].value(0), text);
}

// The update's check compares a sheet with the table it must read as while reading
// its cells: it must agree with reading the table and comparing, for the table itself
// and for every table that differs from it in one cell, one row or one column.
void TestWorkbookCells::cellsComparedWhileRead_data()
{
    QTest::addColumn<TRecords>("records");
    QTest::newRow("texts") << TRecords{Label(0, 0, "a"), Label(0, 1, "b"), Label(1, 0, "c")};
    QTest::newRow("a cell written twice: the last counts")
        << TRecords{Label(0, 0, "word"), Label(1, 0, "old"), Label(1, 1, "x"), Label(1, 0, "new")};
    QTest::newRow("a value blanked again")
        << TRecords{Label(0, 0, "word"), Label(0, 1, "gone"), Label(1, 0, "x"), Blank(0, 1)};
    QTest::newRow("blank cells beyond the values")
        << TRecords{Label(0, 0, "word"), MulBlank(0, 1, 5), Blank(3, 0), Label(1, 0, "")};
    QTest::newRow("numbers in one record")
        << TRecords{Label(0, 0, "a"), MulRk(1, 0, {{0, IntegerRk(7)}, {0, IntegerRk(8)}, {0, IntegerRk(9)}})};
    QTest::newRow("no cells") << TRecords{};
}

void TestWorkbookCells::cellsComparedWhileRead()
{
    QFETCH(TRecords, records);
    const TBiff8Stream stream = TBiff8Stream::Parse(Biff8Stream({}, {{"Cells", records}}));
    const TBiff8NumberFormats formats = TBiff8NumberFormats::Parse(stream);
    const QList<QStringList> table = ReadBiff8Cells(stream, stream.Sheets[0], nullptr, formats);
    const auto equal = [&](const QList<QStringList> &cells) {
        return Biff8CellsEqual(stream, stream.Sheets[0], nullptr, formats, TBiff8CellTexts(cells), nullptr);
    };
    QList<QList<QStringList>> others;
    for (qsizetype row = 0; row < table.size(); ++row) {
        for (qsizetype column = 0; column < table[row].size(); ++column) {
            for (const QString &text : {table[row][column] + u'x', QString()}) {
                others.append(table);
                others.last()[row][column] = text;
            }
        }
    }
    const int width = table.isEmpty() ? 1 : int(table[0].size());
    others.append(table + QList<QStringList>{QStringList(width)});                    // a row more
    others.append(table + QList<QStringList>{QStringList(width - 1) + QStringList{"x"}});
    if (!table.isEmpty()) {
        others.append(table.mid(0, table.size() - 1));                                // a row less
        QList<QStringList> wider = table;
        for (QStringList &row : wider)
            row.append(QString());
        others.append(wider);                                                        // a column more
    }
    QVERIFY(equal(table));
    for (const QList<QStringList> &other : std::as_const(others))
        QCOMPARE(equal(other), other == table);
}

// Numbers as a spreadsheet's General format shows them (15 significant
// digits), on the fast paths and the exact one (a tie to round).
void TestWorkbookCells::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
    QTest::newRow("no exact binary form") << 2.675 << "2.675";
    QTest::newRow("tie at the 15th digit") << 292412377032120.5 << "292412377032121";
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    QTest::newRow("10^15") << 1e15 << "1E+15";
    QTest::newRow("small") << 1e-5 << "1E-05";
    QTest::newRow("negative") << -1234.5678 << "-1234.5678";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("large") << 1e100 << "1E+100";
}

void TestWorkbookCells::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatWorkbookNumber(value), text);
}

QTEST_GUILESS_MAIN(TestWorkbookCells)
#include "tst_workbookcells.moc"
