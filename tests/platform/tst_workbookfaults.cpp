// Damaged and unusual workbooks: the faults found by trying the workbook
// layer with crafted files, each made here by our own generator, and a
// seeded mutation run over the workbook fixtures. The contract for every
// file: a clean EWorkbook or a correct read; a failed update leaves the file
// byte for byte as it was and the object reading the old content; a
// successful one reads back with the new text and every other cell as before.

#include "platform/CompoundFile.h"
#include "platform/LittleEndian.h"
#include "platform/Workbook.h"
#include "support/FileBytes.h"
#include "support/WorkbookBuilder.h"

#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>
#include <random>

using namespace WorkbookBuilder;

namespace {

using TGrid = QList<QStringList>;  // header row first
using TSnapshot = QMap<QString, TGrid>;  // a sheet that cannot be read: its message

const QList<QStringList> LessonRows{{"word", "meaning", "delete"},
                                    {"dog", "con chó", "1"},
                                    {"cat", "đồ ăn", ""}};
const TGrid LessonGrid{{"word", "meaning", "delete"}, {"dog", "con chó", "1"}, {"cat", "đồ ăn", ""}};
const TGrid UpdatedGrid{{"word", "meaning", "delete"}, {"DELETED - dog", "con chó", "2"}, {"cat", "đồ ăn", ""}};

QList<TWorkbookCellChange> DeleteDog()
{
    return {{"word", "dog", "DELETED - dog"}, {"delete", "1", "2"}};
}

// The lesson as a workbook stream; `edit` may change the sheet's records.
QByteArray LessonStream(const std::function<void(TSheet &)> &edit = {}, int firstBofSize = 16,
                        const QList<TRecord> &extraGlobals = {})
{
    QStringList texts;
    TSheet sheet = TextSheet("Lesson", LessonRows, texts);
    if (edit)
        edit(sheet);
    return Biff8Stream(extraGlobals + QList<TRecord>{SharedStrings(texts)}, {sheet}, firstBofSize);
}

QByteArray LessonFile(const QByteArray &stream = LessonStream())
{
    return CompoundFile({{"Workbook", stream}});
}

// The shared string table of the lesson with string `index` split into a
// CONTINUE record `offset` bytes into it (its head, characters and runs as
// written). A continuation inside the characters begins with their width.
QByteArray SplitLessonStream(int index, int offset, bool rich)
{
    QStringList texts;
    const TSheet sheet = TextSheet("Lesson", LessonRows, texts);
    QByteArray before = U32(quint32(texts.size())) + U32(quint32(texts.size()));
    QByteArray after;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QByteArray plain = UnicodeString(texts[i]);
        const bool wide = plain[2] & 1;
        // head: count, flags (and the count of runs), characters, runs
        QByteArray head = plain.left(3);
        QByteArray tail;
        if (rich && i == index) {
            head = plain.left(2) + QByteArray(1, char(plain[2] | 0x08)) + U16(2);
            tail = U16(0) + U16(0) + U16(1) + U16(0);
        }
        const QByteArray chars = plain.mid(3);
        if (i < index) {
            before += head + chars + tail;
        } else if (i > index) {
            after += head + chars + tail;
        } else if (offset < head.size()) {
            before += head.left(offset);
            after += head.mid(offset) + chars + tail;
        } else if (offset < head.size() + chars.size()) {
            before += head + chars.left(offset - head.size());
            after += QByteArray(1, char(wide ? 1 : 0)) + chars.mid(offset - head.size()) + tail;
        } else {
            const QByteArray whole = head + chars + tail;
            before += whole.left(offset);
            after += whole.mid(offset);
        }
    }
    return Biff8Stream({{0x00FC, before}, {0x003C, after}}, {sheet});
}

TSnapshot Snapshot(const TWorkbook &book)
{
    TSnapshot snapshot;
    for (const QString &name : book.TableNames()) {
        try {
            const TWorkbookTable table = book.ReadTable(name);
            snapshot[name] = TGrid{table.Columns} + table.Rows;
        } catch (const EWorkbook &error) {
            snapshot[name] = {{error.Message()}};
        }
    }
    return snapshot;
}

} // namespace

class TestWorkbookFaults : public QObject
{
    Q_OBJECT

private slots:
    void validFiles_data();
    void validFiles();
    void refusedFiles_data();
    void refusedFiles();
    void damagedSheets_data();
    void damagedSheets();
    void updateRewritesTheStreamRead();
    void updateMatchesTheFileAsItIsNow_data();
    void updateMatchesTheFileAsItIsNow();
    void updateThatReadsBackWrongIsNotSaved();
    void mutants_data();
    void mutants();

private:
    QTemporaryDir FDir;
};

// Files the reader reads in full and updates: what tripped the old reader
// (a cut first BOF in the mini stream, a shared string's head split across
// CONTINUE records, a "Book" stream beside the workbook, a free directory
// entry full of garbage, DIMENSIONS twice or far too large) and the cell
// records in their less usual forms.
void TestWorkbookFaults::validFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<TGrid>("grid");
    QTest::newRow("plain, in the mini stream") << LessonFile() << LessonGrid;
    QByteArray large = LessonStream();
    large.append(QByteArray(5000, '\0'));  // padding after the last sheet
    QTest::newRow("plain, in ordinary sectors") << LessonFile(large) << LessonGrid;
    QTest::newRow("1: first BOF cut short, mini stream") << LessonFile(LessonStream({}, 4)) << LessonGrid;
    for (int offset : {1, 2, 3, 5})
        QTest::addRow("2: shared string split %d bytes in", offset)
            << LessonFile(SplitLessonStream(4, offset, false)) << LessonGrid;
    QTest::newRow("2: wide string split in its characters") << LessonFile(SplitLessonStream(6, 7, false)) << LessonGrid;
    QTest::newRow("2: count of runs split") << LessonFile(SplitLessonStream(3, 4, true)) << LessonGrid;
    QTest::newRow("2: runs split") << LessonFile(SplitLessonStream(3, 9, true)) << LessonGrid;
    QStringList bookTexts;
    const QByteArray book = Biff8Stream({}, {TextSheet("Lesson", {{"word"}, {"sách"}}, bookTexts)});
    QTest::newRow("3: Book stream beside the workbook")
        << CompoundFile({{"Book", book}, {"Workbook", LessonStream()}}) << LessonGrid;
    QTest::newRow("3: name in capitals") << CompoundFile({{"WORKBOOK", LessonStream()}}) << LessonGrid;
    QTest::newRow("4: free entry with a garbage name length")
        << CompoundFile({{"Workbook", LessonStream()}, {"", "", 0, false, 0xFFFF}}) << LessonGrid;
    QTest::newRow("5: DIMENSIONS twice") << LessonFile(LessonStream([](TSheet &sheet) {
        sheet.Records.prepend(Dimensions(3, 3));
        sheet.Records.append(Dimensions(70000, 300));
    })) << LessonGrid;
    QTest::newRow("6: DIMENSIONS of 16,000,000 rows") << LessonFile(LessonStream([](TSheet &sheet) {
        sheet.Records.prepend(Dimensions(16000000, 3));
    })) << LessonGrid;
    QTest::newRow("cells in MULRK, MULBLANK and BLANK") << LessonFile(LessonStream([](TSheet &sheet) {
        sheet.Records.removeIf([](const TRecord &record) { return record.Type == 0x027E; });
        sheet.Records.append(MulRk(1, 2, {{0, 1 << 2 | 2}, {0, 7 << 2 | 2}}));
        sheet.Records.append(MulBlank(1, 3, 2));  // the 7 again, blank
        sheet.Records.append(Blank(2, 2));
    })) << TGrid{{"word", "meaning", "delete", ""}, {"dog", "con chó", "1", ""},  // a blank widens nothing
                 {"cat", "đồ ăn", "", ""}};
    // Texts held in the cell records themselves, which the update matches as it matches
    // shared ones, and cells in an order the update must not rely on.
    const auto inRow1 = [](const TRecord &record) { return record.Type == 0x00FD && GetU16(record.Data, 0) == 1; };
    QTest::newRow("texts in the cells (LABEL)") << LessonFile(LessonStream([&](TSheet &sheet) {
        sheet.Records.removeIf(inRow1);
        sheet.Records.append({Label(1, 0, "dog"), Label(1, 1, "con chó")});
    })) << LessonGrid;
    QTest::newRow("rich text in the cell (RSTRING)") << LessonFile(LessonStream([&](TSheet &sheet) {
        sheet.Records.removeIf(inRow1);
        sheet.Records.append({RString(1, 0, "dog"), Label(1, 1, "con chó")});
    })) << LessonGrid;
    // Without a shared string table the new text makes one.
    QStringList texts;
    TSheet withoutTable = TextSheet("Lesson", LessonRows, texts);
    for (TRecord &record : withoutTable.Records)
        if (record.Type == 0x00FD)
            record = Label(GetU16(record.Data, 0), GetU16(record.Data, 2), texts[GetU32(record.Data, 6)]);
    QTest::newRow("no shared string table") << LessonFile(Biff8Stream({}, {withoutTable})) << LessonGrid;
    QTest::newRow("cells last to first") << LessonFile(LessonStream([](TSheet &sheet) {
        std::reverse(sheet.Records.begin(), sheet.Records.end());
    })) << LessonGrid;
    QTest::newRow("a cell written twice: the last counts") << LessonFile(LessonStream([](TSheet &sheet) {
        sheet.Records.prepend(Label(1, 0, "dog, an old text"));
        sheet.Records.append(Label(2, 0, "cat"));
    })) << LessonGrid;
}

void TestWorkbookFaults::validFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(TGrid, grid);
    const QString path = FDir.filePath("valid.xls");
    QVERIFY(WriteFileBytes(path, file));
    TWorkbook book(path);
    QCOMPARE(book.TableNames(), QStringList{"Lesson$"});
    const TWorkbookTable table = book.ReadTable("Lesson$");
    QCOMPARE(TGrid{table.Columns} + table.Rows, grid);
    for (const QStringList &row : table.Rows)
        QCOMPARE(row.size(), table.Columns.size());

    QCOMPARE(book.UpdateRows("Lesson$", DeleteDog()), 1);
    TGrid updated = grid;
    updated[1][0] = "DELETED - dog";
    updated[1][2] = "2";
    const TWorkbookTable same = book.ReadTable("Lesson$");
    QCOMPARE(TGrid{same.Columns} + same.Rows, updated);
    const TWorkbookTable reread = TWorkbook(path).ReadTable("Lesson$");
    QCOMPARE(TGrid{reread.Columns} + reread.Rows, updated);
    QCOMPARE(book.UpdateRows("Lesson$", DeleteDog()), 0);
}

void TestWorkbookFaults::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("1: first BOF cut to two bytes") << LessonFile(LessonStream({}, 2)) << "not an Excel";
    QTest::newRow("3: unlinked second Workbook")
        << CompoundFile({{"Workbook", LessonStream()}, {"Workbook", LessonStream(), 2, false}}) << "damaged";
    QTest::newRow("3: two Workbook streams")
        << CompoundFile({{"Workbook", LessonStream()}, {"workbook", LessonStream()}}) << "damaged";
    QTest::newRow("3: only an unlinked Workbook beside Book")
        << CompoundFile({{"Book", LessonStream()}, {"Workbook", LessonStream(), 2, false}}) << "5.0/95";
    QTest::newRow("4: name length over 64")
        << CompoundFile({{"Workbook", LessonStream()}, {"Junk", "x", 2, true, 200}}) << "damaged";
    QTest::newRow("4: odd name length")
        << CompoundFile({{"Workbook", LessonStream()}, {"Junk", "x", 2, true, 17}}) << "damaged";
    QTest::newRow("4: Workbook entry of 66 bytes")
        << CompoundFile({{"Workbook", LessonStream(), 2, true, 66}}) << "damaged";
    QTest::newRow("4: unlinked entry, odd name length")
        << CompoundFile({{"Workbook", LessonStream()}, {"Junk", "x", 1, false, 9}}) << "damaged";
}

void TestWorkbookFaults::refusedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    const QString path = FDir.filePath("refused.xls");
    QVERIFY(WriteFileBytes(path, file));
    try {
        TWorkbook book(path);
        QFAIL("the file was opened");
    } catch (const EWorkbook &error) {
        QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    }
    QCOMPARE(ReadFileBytes(path), file);
}

// Sheets whose cells cannot be read as they stand: the sheet gives a clean
// error, the others still read, and an update changes nothing.
void TestWorkbookFaults::damagedSheets_data()
{
    QTest::addColumn<QByteArray>("file");
    const auto with = [](const TRecord &record) {
        return LessonFile(LessonStream([record](TSheet &sheet) { sheet.Records.append(record); }));
    };
    QTest::newRow("6: cell past the last column") << with(Rk(2, 256, 1 << 2 | 2));
    QTest::newRow("MULRK runs past the last column") << with(MulRk(2, 255, {{0, 2}, {0, 2}}));
    QTest::newRow("MULRK count and last column disagree")
        << with({0x00BD, U16(2) + U16(3) + U16(0) + U32(2) + U16(9)});
    QTest::newRow("MULBLANK of an odd length") << with({0x00BE, U16(2) + U16(3) + U16(0) + QByteArray(1, 0) + U16(3)});
    QTest::newRow("text runs past its record") << with({0x0204, U16(2) + U16(3) + U16(0) + U16(40) + QByteArray(1, 0) + "abc"});
    QTest::newRow("wide text split inside a character")
        << with({0x0204, U16(2) + U16(3) + U16(0) + U16(2) + QByteArray(1, 1) + "abc"});
    QTest::newRow("shared string past the table") << with(LabelSst(2, 3, 99));
    QTest::newRow("short NUMBER") << with({0x0203, U16(2) + U16(3) + U16(0) + U32(0)});
    QTest::newRow("short FORMULA") << with({0x0006, U16(2) + U16(3) + U16(0) + QByteArray(8, 0)});
}

void TestWorkbookFaults::damagedSheets()
{
    QFETCH(QByteArray, file);
    const QString path = FDir.filePath("damaged.xls");
    QVERIFY(WriteFileBytes(path, file));
    TWorkbook book(path);
    try {
        book.ReadTable("Lesson$");
        QFAIL("the sheet was read");
    } catch (const EWorkbook &error) {
        QVERIFY2(error.Message().contains("damaged"), qPrintable(error.Message()));
    }
    QVERIFY_THROWS_EXCEPTION(EWorkbook, book.UpdateRows("Lesson$", DeleteDog()));
    QCOMPARE(ReadFileBytes(path), file);
}

// A "Book" stream (which Excel's 97-2003 & 5.0/95 format keeps beside the
// workbook) is neither read nor rewritten.
void TestWorkbookFaults::updateRewritesTheStreamRead()
{
    QStringList texts;
    const QByteArray other = Biff8Stream({}, {TextSheet("Lesson", {{"word", "delete"}, {"dog", "1"}}, texts)});
    const QString path = FDir.filePath("book.xls");
    QVERIFY(WriteFileBytes(path, CompoundFile({{"Book", other}, {"Workbook", LessonStream()}})));
    TWorkbook book(path);
    QCOMPARE(book.UpdateRows("Lesson$", DeleteDog()), 1);
    const TCompoundFile after(ReadFileBytes(path));
    QCOMPARE(after.ReadStream("Book"), other);
    const TWorkbookTable table = TWorkbook(path).ReadTable("Lesson$");
    QCOMPARE(TGrid{table.Columns} + table.Rows, UpdatedGrid);
    QCOMPARE(book.UpdateRows("Lesson$", DeleteDog()), 0);
}

// Two sheets on one substream: a change to one shows in the other, so the
// rewritten workbook does not read back as it should. Nothing is saved and
// the object still reads the file.
// The file is rewritten between the open and the update: the update matches what
// the file holds now, and the object reads that from then on.
void TestWorkbookFaults::updateMatchesTheFileAsItIsNow_data()
{
    QTest::addColumn<QString>("word");  // the first word of the file at the update
    QTest::addColumn<bool>("otherStream");  // a stream of another name before the workbook's
    QTest::addColumn<int>("rows");
    QTest::newRow("unchanged") << "dog" << false << 1;
    QTest::newRow("same size, another word") << "cow" << false << 0;
    QTest::newRow("another size") << "horse" << false << 0;
    QTest::newRow("same workbook, another place in the file") << "dog" << true << 1;
}

void TestWorkbookFaults::updateMatchesTheFileAsItIsNow()
{
    QFETCH(QString, word);
    QFETCH(bool, otherStream);
    QFETCH(int, rows);
    const auto file = [](const QString &first, bool other) {
        QList<QStringList> lesson = LessonRows;
        lesson[1][0] = first;
        for (int row = 0; row < 300; ++row)  // a stream beyond the mini stream's
            lesson.append({QStringLiteral("word %1").arg(row), QStringLiteral("meaning %1").arg(row), ""});
        QStringList texts;
        const TSheet sheet = TextSheet("Lesson", lesson, texts);
        const QByteArray stream = Biff8Stream({SharedStrings(texts)}, {sheet});
        QList<TStream> streams{{"Workbook", stream}};
        if (other)
            streams.prepend({"Book", QByteArray(8192, 'x')});
        return CompoundFile(streams);
    };
    const QString path = FDir.filePath("book.xls");
    QVERIFY(WriteFileBytes(path, file("dog", false)));
    TWorkbook book(path);
    const QByteArray now = file(word, otherStream);
    QVERIFY(WriteFileBytes(path, now));
    QCOMPARE(book.UpdateRows("Lesson$", DeleteDog()), rows);
    const TWorkbookTable table = book.ReadTable("Lesson$");
    QCOMPARE(table.Rows.first().first(), rows > 0 ? QStringLiteral("DELETED - dog") : word);
    if (rows == 0)
        QCOMPARE(ReadFileBytes(path), now);
    else
        QCOMPARE((TGrid{table.Columns} + table.Rows).mid(0, 3), UpdatedGrid);
    QCOMPARE(Snapshot(TWorkbook(path)), Snapshot(book));
}

void TestWorkbookFaults::updateThatReadsBackWrongIsNotSaved()
{
    QStringList texts;
    const TSheet sheet = TextSheet("Lesson", LessonRows, texts);
    QByteArray stream = Biff8Stream({SharedStrings(texts)}, {sheet, {"Copy", {}}});
    // The second sheet's position: that of the first.
    const qsizetype first = stream.indexOf("Lesson") - 8;
    const qsizetype second = stream.indexOf("Copy") - 8;
    stream.replace(second, 4, stream.mid(first, 4));
    const QString path = FDir.filePath("shared.xls");
    const QByteArray file = LessonFile(stream);
    QVERIFY(WriteFileBytes(path, file));
    TWorkbook book(path);
    QCOMPARE(book.TableNames(), QStringList({"Lesson$", "Copy$"}));
    try {
        book.UpdateRows("Lesson$", DeleteDog());
        QFAIL("the update was made");
    } catch (const EWorkbook &error) {
        QVERIFY2(error.Message().contains("not changed"), qPrintable(error.Message()));
    }
    QCOMPARE(ReadFileBytes(path), file);
    const TWorkbookTable table = book.ReadTable("Copy$");
    QCOMPARE(TGrid{table.Columns} + table.Rows, LessonGrid);
}

namespace {

constexpr int MutantsPerFixture = 480;

// Makes damaged copies of a workbook, each from the seeded random source:
// changes to the compound file (bytes, length, header, FAT, directory, mini
// FAT) and to the workbook stream (record lengths and types, shared string
// counts, sheet positions, bytes), the stream then laid out anew.
class TMutator
{
public:
    TMutator(const QByteArray &file, quint32 seed) : FFile(file), FRandom(seed)
    {
        try {
            FStream = TCompoundFile(file).ReadStream("Workbook");
        } catch (const EWorkbook &) {
            FStream.clear();
        }
        for (qint64 at = 0; Fits(FStream, at, 4); at += 4 + GetU16(FStream, at + 2))
            FRecords.append(at);
    }

    QByteArray Next()
    {
        const int kind = Pick(FStream.isEmpty() ? 6 : 11);
        QByteArray bytes = kind < 6 ? FFile : FStream;
        switch (kind) {
        case 0:  // byte flips anywhere
            for (int n = 1 + Pick(4); n > 0; --n)
                bytes[Pick(int(bytes.size()))] ^= char(1 + Pick(255));
            return bytes;
        case 1:  // truncation
            return bytes.left(Pick(int(bytes.size())));
        case 2:  // a header field
            Put(bytes, 0x18 + 2 * Pick(26 + 2 * 8));
            return bytes;
        case 3: {  // a FAT entry: a loop, a chain into anything
            const qint64 fat = Sector(GetU32(bytes, 0x4C));
            const qint64 at = fat + 4 * Pick(int(SectorSize(bytes) / 4));
            if (Fits(bytes, at, 4))
                PutU32(bytes, at, Pick(2) ? quint32((at - fat) / 4) : Interesting());
            return bytes;
        }
        case 4: {  // a directory entry
            const qint64 at = Sector(GetU32(bytes, 0x30)) + 128 * Pick(4)
                + QList<int>{0x40, 0x42, 0x44, 0x48, 0x4C, 0x74, 0x78}[Pick(7)];
            if (Fits(bytes, at, 4))
                Put(bytes, at);
            return bytes;
        }
        case 5: {  // the mini FAT, the root's mini stream size, the cutoff
            const int what = Pick(3);
            const qint64 at = what == 0 ? Sector(GetU32(bytes, 0x3C)) + 4 * Pick(16)
                : what == 1 ? Sector(GetU32(bytes, 0x30)) + 0x78 : 0x38;
            if (Fits(bytes, at, 4))
                Put(bytes, at);
            return bytes;
        }
        case 6:  // a record's length
            PutU16(bytes, Record() + 2, Pick(2) ? quint16(GetU16(bytes, Record() + 2) + Pick(9) - 4)
                                                : quint16(Interesting()));
            return Stream(bytes);
        case 7: {  // a record's type
            static const quint16 types[] = {0x0809, 0x000A, 0x00FC, 0x003C, 0x00FD, 0x0204, 0x00D6,
                                            0x0203, 0x027E, 0x00BD, 0x00BE, 0x0205, 0x0006, 0x0207,
                                            0x0201, 0x0200, 0x00E0, 0x041E, 0x0022, 0x0085, 0x002F};
            PutU16(bytes, Record(), types[Pick(int(std::size(types)))]);
            return Stream(bytes);
        }
        case 8: {  // the shared string counts, or a string's length
            const qsizetype sst = bytes.indexOf(QByteArray("\xFC\x00", 2));
            if (sst >= 0 && Fits(bytes, sst + 4, 12)) {
                const qint64 at = sst + 4 + QList<int>{0, 4, 8}[Pick(3)];
                if (at - sst - 4 < 8)
                    PutU32(bytes, at, Interesting());
                else
                    PutU16(bytes, at, quint16(Interesting()));
            }
            return Stream(bytes);
        }
        case 9: {  // a sheet's position
            for (qint64 at : std::as_const(FRecords))
                if (GetU16(bytes, at) == 0x0085 && Pick(2))
                    PutU32(bytes, at + 4, Pick(2) ? GetU32(bytes, at + 4) + Pick(9) - 4 : Interesting());
            return Stream(bytes);
        }
        default:  // bytes inside the stream
            for (int n = 1 + Pick(3); n > 0; --n)
                bytes[Pick(int(bytes.size()))] ^= char(1 + Pick(255));
            return Stream(bytes);
        }
    }

private:
    int Pick(int count) { return count <= 1 ? 0 : int(FRandom() % quint32(count)); }
    quint32 Interesting()
    {
        static const quint32 values[] = {0, 1, 2, 3, 7, 8, 64, 255, 256, 4095, 4096, 8224, 0x7FFF,
                                         0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFA, 0xFFFFFFFE, 0xFFFFFFFF};
        return Pick(4) ? values[Pick(int(std::size(values)))] : FRandom();
    }
    void Put(QByteArray &bytes, qint64 at)
    {
        if (Fits(bytes, at, 4))
            PutU32(bytes, at, Pick(2) ? Interesting() : GetU32(bytes, at) ^ (1u << Pick(32)));
    }
    static qint64 SectorSize(const QByteArray &bytes) { return qint64(1) << (GetU16(bytes, 0x1E) & 15); }
    qint64 Sector(quint32 sector) const { return (qint64(sector) + 1) * SectorSize(FFile); }
    qint64 Record() { return FRecords.isEmpty() ? 0 : FRecords[Pick(int(FRecords.size()))]; }
    // The mutated workbook stream in a compound file of its own (in the mini
    // stream when short).
    static QByteArray Stream(const QByteArray &stream) { return WorkbookBuilder::CompoundFile({{"Workbook", stream}}); }

    QByteArray FFile;
    QByteArray FStream;
    QList<qint64> FRecords;
    std::mt19937 FRandom;
};

// The cell to change: the first cell below a header with a name of its own
// that holds a text.
bool PickChange(const TSnapshot &snapshot, QString *table, TWorkbookCellChange *change)
{
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        const TGrid &grid = it.value();
        if (grid.size() < 2)
            continue;
        TWorkbookTable header;
        header.Columns = grid.first();
        for (qsizetype c = 0; c < header.Columns.size(); ++c) {
            if (header.Columns[c].isEmpty() || header.ColumnIndex(header.Columns[c]) != c)
                continue;
            for (qsizetype r = 1; r < grid.size(); ++r) {
                if (grid[r][c].isEmpty() || grid[r][c].size() > 1000)
                    continue;
                *table = it.key();
                *change = {header.Columns[c], grid[r][c], grid[r][c] + QStringLiteral(" · đã sửa")};
                return true;
            }
        }
    }
    return false;
}

} // namespace

void TestWorkbookFaults::mutants_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<quint32>("seed");
    for (const char *name : {"lessons.xls", "lessons-calc.xls", "tiny-calc.xls", "formulas.xls", "words-index.xls"})
        QTest::newRow(name) << ReadFileBytes(QStringLiteral(VORLA_FIXTURES "/workbook/") + name)
                            << quint32(qHash(QByteArray(name)) & 0xFFFF);
    QTest::newRow("generated, mini stream") << LessonFile() << quint32(7);
}

void TestWorkbookFaults::mutants()
{
    QFETCH(QByteArray, file);
    QFETCH(quint32, seed);
    QVERIFY(!file.isEmpty());
    TMutator mutator(file, seed);
    const QString path = FDir.filePath("mutant.xls");
    int opened = 0, updated = 0;
    for (int n = 0; n < MutantsPerFixture; ++n) {
        const QByteArray mutant = mutator.Next();
        QVERIFY(WriteFileBytes(path, mutant));
        std::optional<TWorkbook> book;
        try {
            book.emplace(path);
        } catch (const EWorkbook &) {
            QCOMPARE(ReadFileBytes(path), mutant);
            continue;
        }
        ++opened;
        const TSnapshot before = Snapshot(*book);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            for (const QStringList &row : it.value())
                QCOMPARE(row.size(), it.value().first().size());
        QString table;
        TWorkbookCellChange change;
        if (!PickChange(before, &table, &change))
            continue;
        TSnapshot expected = before;
        const qsizetype column = TWorkbookTable{table, expected[table].first(), {}}.ColumnIndex(change.Column);
        int rows = 0;
        for (qsizetype r = 1; r < expected[table].size(); ++r)
            if (expected[table][r][column] == change.OldText) {
                expected[table][r][column] = change.NewText;
                ++rows;
            }
        try {
            QCOMPARE(book->UpdateRows(table, {change}), rows);
        } catch (const EWorkbook &) {
            QCOMPARE(ReadFileBytes(path), mutant);
            QCOMPARE(Snapshot(*book), before);
            continue;
        }
        ++updated;
        QCOMPARE(Snapshot(*book), expected);
        QCOMPARE(Snapshot(TWorkbook(path)), expected);
    }
    qInfo("%d mutants: %d opened, %d updated", MutantsPerFixture, opened, updated);
}

QTEST_GUILESS_MAIN(TestWorkbookFaults)
#include "tst_workbookfaults.moc"
