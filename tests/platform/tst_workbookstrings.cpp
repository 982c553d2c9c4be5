// Shared string tables as other programs write them: long texts continued over any
// number of records, a string's head split between records, read whole and written
// back in the layout every reader expects; tables and compound files that readers
// would read in different ways are refused. The workbooks are made here byte by byte.

#include "platform/Biff8SharedStrings.h"
#include "platform/CompoundFile.h"
#include "platform/LittleEndian.h"
#include "platform/Workbook.h"
#include "support/FileBytes.h"
#include "support/WorkbookBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(QList<WorkbookBuilder::TRecord>)

using namespace WorkbookBuilder;

namespace {

constexpr int FullRecord = 8224;

bool IsWideText(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return true;
    return false;
}

// A shared string table laid out by hand, the way other writers may: records of at
// most `capacity` data bytes (the SST's own 8-byte head counted in the first). Where
// the characters of a string go on in the next record, it begins with their width
// byte. With `splitHeads` a string's head (count, flags) may be cut between records
// too, without such a byte; otherwise a head and the first character stay together.
QList<TRecord> HandSst(const QStringList &texts, int capacity, bool splitHeads)
{
    QList<QByteArray> records{U32(quint32(texts.size())) + U32(quint32(texts.size()))};
    const auto room = [&] { return capacity - int(records.last().size()); };
    for (const QString &text : texts) {
        const bool wide = IsWideText(text);
        const int width = wide ? 2 : 1;
        const QByteArray head = U16(quint16(text.size())) + QByteArray(1, char(wide ? 1 : 0));
        if (!splitHeads && room() < head.size() + width)
            records.append(QByteArray());
        for (char byte : head) {
            if (room() == 0)
                records.append(QByteArray());
            records.last().append(byte);
        }
        for (QChar c : text) {
            if (room() < width)
                records.append(QByteArray(1, char(wide ? 1 : 0)));
            records.last().append(wide ? U16(c.unicode()) : QByteArray(1, char(c.unicode())));
        }
    }
    QList<TRecord> result;
    for (qsizetype k = 0; k < records.size(); ++k)
        result.append({quint16(k == 0 ? 0x00FC : 0x003C), records[k]});
    return result;
}

// The records of the stream's shared string table (SST and CONTINUE) and where each
// begins in the stream.
QList<QByteArray> SharedStringRecords(const QByteArray &stream, QList<qint64> *starts = nullptr)
{
    QList<QByteArray> records;
    for (qint64 at = 0; Fits(stream, at, 4);) {
        const quint16 type = GetU16(stream, at);
        const quint16 size = GetU16(stream, at + 2);
        if (type == 0x00FC || (type == 0x003C && !records.isEmpty())) {
            records.append(stream.mid(at + 4, size));
            if (starts)
                starts->append(at);
        } else if (!records.isEmpty()) {
            break;
        }
        at += 4 + size;
    }
    return records;
}

// Where a string's head lies: in the stream, and from the start of its record.
struct THeadPlace
{
    qint64 Position = 0;
    qint64 InRecord = 0;
};

// The texts of the stream's shared string table read as a strict reader reads them:
// a string's head never cut between records, a record that continues characters
// beginning with their width byte. Sets `problem` at the first thing such a reader
// would read differently; `heads` gets where each string's head lies.
QStringList StrictSharedStrings(const QByteArray &stream, QString *problem, QList<THeadPlace> *heads = nullptr)
{
    QList<qint64> starts;
    const QList<QByteArray> records = SharedStringRecords(stream, &starts);
    QStringList texts;
    if (records.isEmpty())
        return texts;
    const quint32 unique = GetU32(records[0], 4);
    int k = 0;
    qint64 at = 8;
    for (quint32 n = 0; n < unique; ++n) {
        if (at == records[k].size() && k + 1 < records.size()) {
            ++k;
            at = 0;
        }
        if (!Fits(records[k], at, 3)) {
            *problem = QStringLiteral("head of string %1 cut").arg(n);
            return texts;
        }
        if (heads)
            heads->append({starts[k] + 4 + at, 4 + at});
        int count = GetU16(records[k], at);
        const quint8 flags = GetU8(records[k], at + 2);
        bool wide = flags & 1;
        at += 3;
        const int runs = (flags & 0x08) ? GetU16(records[k], at) : 0;
        at += (flags & 0x08) ? 2 : 0;
        const quint32 extra = (flags & 0x04) ? GetU32(records[k], at) : 0;
        at += (flags & 0x04) ? 4 : 0;
        QString text;
        while (count > 0) {
            if (at >= records[k].size()) {
                if (++k >= records.size()) {
                    *problem = QStringLiteral("string %1 cut off").arg(n);
                    return texts;
                }
                wide = GetU8(records[k], 0) & 1;
                at = 1;
            }
            const int width = wide ? 2 : 1;
            const int take = int(qMin<qint64>(count, (records[k].size() - at) / width));
            for (int i = 0; i < take; ++i, at += width)
                text += QChar(wide ? GetU16(records[k], at) : GetU8(records[k], at));
            count -= take;
        }
        texts.append(text);
        qint64 skip = qint64(runs) * 4 + extra;
        while (skip > 0) {
            const qint64 step = qMin(skip, records[k].size() - at);
            at += step;
            skip -= step;
            if (skip > 0 && ++k < records.size())
                at = 0;
        }
    }
    return texts;
}

QString Vietnamese(int length)
{
    return QStringLiteral("Tiếng Việt có dấu, chữ đẹp. ").repeated(length / 20 + 1).left(length);
}

QString Plain(int length)
{
    return QStringLiteral("plain words in a long note. ").repeated(length / 20 + 1).left(length);
}

// A workbook of two sheets: "Notes" holds the texts one per row below its header
// (what the import never reads), "Lesson" a few word rows, two of them marked for
// deletion. Every text goes through the shared string table laid out by HandSst.
QByteArray TwoSheetWorkbook(const QStringList &notes, int capacity, bool splitHeads, QStringList &texts)
{
    texts = QStringList{QStringLiteral("note")} + notes;
    TSheet notesSheet{QStringLiteral("Notes"), {LabelSst(0, 0, 0)}};
    for (qsizetype i = 0; i < notes.size(); ++i)
        notesSheet.Records.append(LabelSst(quint16(i + 1), 0, quint32(i + 1)));
    const TSheet lesson = TextSheet(QStringLiteral("Lesson"),
                                    {{"word", "meaning", "delete"},
                                     {"dog", "con chó", "1"},
                                     {"cat", "con mèo", ""},
                                     {"fish", "con cá", "1"}},
                                    texts);
    return CompoundFile({{QStringLiteral("Workbook"),
                          Biff8Stream(HandSst(texts, capacity, splitHeads), {notesSheet, lesson})}});
}

QList<QStringList> NotesRows(const QStringList &notes)
{
    QList<QStringList> rows;
    for (const QString &note : notes)
        rows.append({note});
    return rows;
}

// A string with formatting runs (4 bytes each) and phonetic data, its characters narrow.
QByteArray RichString(const QString &text, int runs, int phonetic)
{
    return U16(quint16(text.size())) + QByteArray(1, char(0x0C)) + U16(quint16(runs)) + U32(quint32(phonetic))
           + text.toLatin1() + QByteArray(4 * runs, 'r') + QByteArray(phonetic, 'p');
}

QList<QList<TWorkbookCellChange>> MarkDeleted(const QStringList &words)
{
    QList<QList<TWorkbookCellChange>> updates;
    for (const QString &word : words)
        updates.append({{QStringLiteral("word"), word, QStringLiteral("DELETED - ") + word},
                        {QStringLiteral("delete"), QStringLiteral("1"), QStringLiteral("2")}});
    return updates;
}

} // namespace

class TestWorkbookStrings : public QObject
{
    Q_OBJECT

private slots:
    void longTexts_data();
    void longTexts();
    void longTextOfAnotherWriter();
    void refusedFiles_data();
    void refusedFiles();
    void blankCellsTakeNoRoom();
    void tableReadAlongAnother_data();
    void tableReadAlongAnother();
    void tableKeptOrLaidAnew_data();
    void tableKeptOrLaidAnew();

private:
    QTemporaryDir FDir;
};

// A long text anywhere in the table, of either width, in a sheet the import does
// not read: both sheets read whole, the update of the other sheet keeps it, and a
// long text written by the update reads back; the table written is one a strict
// reader reads as we do.
void TestWorkbookStrings::longTexts_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("splitHeads");
    // Fillers that put the long text's start near the end of the first record, which
    // holds the table's head (8 bytes) and "note" (7 bytes) before them: the filler's
    // own head and characters leave 5 bytes (a head and one wide character), 4 (a head
    // and one narrow character) or 2 (part of a head).
    const auto filler = [](int left) { return Plain(FullRecord - 8 - 7 - 3 - left); };
    const QString nearEnd = filler(5);
    const QString atEnd = filler(4);
    QTest::newRow("Vietnamese 4,100 at a record's end") << QStringList{nearEnd, Vietnamese(4100), "after"}
                                                        << FullRecord << false;
    QTest::newRow("plain 8,300 at a record's end") << QStringList{atEnd, Plain(8300), "after"} << FullRecord
                                                   << false;
    QTest::newRow("Vietnamese 20,000 first") << QStringList{Vietnamese(20000), "after"} << FullRecord << false;
    QTest::newRow("plain 20,000 in the middle") << QStringList{"before", Plain(20000), "after"} << FullRecord
                                                << false;
    QTest::newRow("Vietnamese 32,767 last") << QStringList{"before", Vietnamese(32767)} << FullRecord << false;
    QTest::newRow("two long ones side by side") << QStringList{Plain(32767), Vietnamese(32767), "after"}
                                                << FullRecord << false;
    QTest::newRow("heads split in small records") << QStringList{"a", "bé", Vietnamese(300), "cá", Plain(90), "d"}
                                                  << 37 << true;
    QTest::newRow("heads split in full records") << QStringList{filler(2), "đây", "x"}
                                                 << FullRecord << true;
}

void TestWorkbookStrings::longTexts()
{
    QFETCH(QStringList, notes);
    QFETCH(int, capacity);
    QFETCH(bool, splitHeads);
    const QString path = FDir.filePath(QStringLiteral("long.xls"));
    QStringList texts;
    QVERIFY(WriteFileBytes(path, TwoSheetWorkbook(notes, capacity, splitHeads, texts)));

    TWorkbook book(path);
    QCOMPARE(book.ReadTable("Notes$").Rows, NotesRows(notes));
    QList<QStringList> lesson{{"dog", "con chó", "1"}, {"cat", "con mèo", ""}, {"fish", "con cá", "1"}};
    QCOMPARE(book.ReadTable("Lesson$").Rows, lesson);

    // Both deleted rows in one rewrite; the notes stay as they were.
    QCOMPARE(book.ApplyRowUpdates("Lesson$", MarkDeleted({"dog", "fish"})), 2);
    lesson[0] = QStringList{"DELETED - dog", "con chó", "2"};
    lesson[2] = QStringList{"DELETED - fish", "con cá", "2"};
    const TWorkbook reread(path);
    QCOMPARE(reread.ReadTable("Notes$").Rows, NotesRows(notes));
    QCOMPARE(reread.ReadTable("Lesson$").Rows, lesson);
    QString problem;
    QStringList strict = StrictSharedStrings(TCompoundFile(ReadFileBytes(path)).ReadStream("Workbook"), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(strict.mid(0, texts.size()) == texts);
    QVERIFY(strict.contains(QStringLiteral("DELETED - fish")));

    // A long text written by the update.
    const QString longWord = Vietnamese(32767 - 1) + u'!';
    QCOMPARE(book.UpdateRows("Lesson$", {{"word", "cat", longWord}}), 1);
    lesson[1][0] = longWord;
    QCOMPARE(TWorkbook(path).ReadTable("Lesson$").Rows, lesson);
    QCOMPARE(TWorkbook(path).ReadTable("Notes$").Rows, NotesRows(notes));
    strict = StrictSharedStrings(TCompoundFile(ReadFileBytes(path)).ReadStream("Workbook"), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(strict.contains(longWord));
}

// A text over three records, as xlwt writes it: read whole, kept by an update.
void TestWorkbookStrings::longTextOfAnotherWriter()
{
    const QString path = FDir.filePath(QStringLiteral("xlwt.xls"));
    QVERIFY(QFile::copy(QStringLiteral(VORLA_FIXTURES "/workbook/long-text.xls"), path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QString meaning = QStringLiteral("dạy ").repeated(3000);
    const QList<QStringList> rows{{"long", meaning}};
    QCOMPARE(TWorkbook(path).ReadTable("Long$").Rows, rows);
    TWorkbook book(path);
    QCOMPARE(book.UpdateRows("Long$", {{"word", "long", "dài"}}), 1);
    QCOMPARE(TWorkbook(path).ReadTable("Long$").Rows, (QList<QStringList>{{"dài", meaning}}));
    QString problem;
    const QStringList strict = StrictSharedStrings(TCompoundFile(ReadFileBytes(path)).ReadStream("Workbook"), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(strict.contains(meaning));
}

// Files that readers read in different ways: refused when opened, never changed.
void TestWorkbookStrings::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QStringList texts;
    const TSheet lesson = TextSheet(QStringLiteral("Lesson"), {{"word", "meaning"}, {"dog", "con chó"}}, texts);
    QList<TRecord> twoTables{SharedStrings(texts), SharedStrings({"word", "meaning", "cat", "con mèo"})};
    QTest::newRow("two shared string tables")
        << CompoundFile({{QStringLiteral("Workbook"), Biff8Stream(twoTables, {lesson})}}) << "two shared string";

    // Two streams in ordinary sectors; one chain made to run into the other's.
    const QByteArray stream = Biff8Stream({SharedStrings(texts)}, {lesson}) + QByteArray(5000, '\0');
    const QByteArray good = CompoundFile({{QStringLiteral("Workbook"), stream},
                                          {QStringLiteral("Other"), QByteArray(5000, 'o')}});
    const quint32 fatSector = GetU32(good, 0x4C);
    const quint32 directory = GetU32(good, 0x30);
    const auto startOf = [&](int entry) { return GetU32(good, 512 * (directory + 1) + 128 * entry + 0x74); };
    const auto lastOf = [&](quint32 sector) {
        while (GetU32(good, 512 * (fatSector + 1) + 4 * sector) != 0xFFFFFFFE)
            sector = GetU32(good, 512 * (fatSector + 1) + 4 * sector);
        return sector;
    };
    QByteArray intoWorkbook = good;
    PutU32(intoWorkbook, 512 * (fatSector + 1) + 4 * lastOf(startOf(2)), startOf(1) + 2);
    QTest::newRow("a stream runs into the workbook") << intoWorkbook << "overlap";
    QByteArray intoOther = good;
    PutU32(intoOther, 512 * (fatSector + 1) + 4 * lastOf(startOf(1)), startOf(2));
    QTest::newRow("the workbook runs into a stream") << intoOther << "overlap";
    QByteArray intoDirectory = good;
    PutU32(intoDirectory, 512 * (fatSector + 1) + 4 * lastOf(startOf(2)), directory);
    QTest::newRow("a stream runs into the directory") << intoDirectory << "overlap";
}

void TestWorkbookStrings::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = FDir.filePath(QStringLiteral("refused.xls"));
    QVERIFY(WriteFileBytes(path, bytes));
    try {
        TWorkbook book(path);
        QFAIL("the workbook was opened");
    } catch (const EWorkbook &error) {
        QVERIFY2(error.Message().contains(message), qPrintable(error.Message()));
    }
    QCOMPARE(ReadFileBytes(path), bytes);
}

// Formatted cells without a value (a blank cell far to the right on every row) make
// the table neither wider nor longer.
void TestWorkbookStrings::blankCellsTakeNoRoom()
{
    QStringList texts;
    TSheet lesson = TextSheet(QStringLiteral("Lesson"), {{"word", "meaning"}, {"dog", "con chó"}}, texts);
    for (quint16 row = 0; row < 2000; ++row)
        lesson.Records.append(Blank(row, 255));
    lesson.Records.append(MulBlank(2500, 10, 200));
    TSheet empty{QStringLiteral("Empty"), {Blank(0, 0), MulBlank(3, 0, 40)}};
    const QString path = FDir.filePath(QStringLiteral("blanks.xls"));
    QVERIFY(WriteFileBytes(path, CompoundFile({{QStringLiteral("Workbook"),
                                                Biff8Stream({SharedStrings(texts)}, {lesson, empty})}})));
    const TWorkbook book(path);
    const TWorkbookTable table = book.ReadTable("Lesson$");
    QCOMPARE(table.Columns, (QStringList{"word", "meaning"}));
    QCOMPARE(table.Rows, (QList<QStringList>{{"dog", "con chó"}}));
    QVERIFY(book.HasCells("Lesson$"));
    QVERIFY(!book.HasCells("Empty$"));
    QVERIFY_THROWS_EXCEPTION(EWorkbook, book.ReadTable("Empty$"));
}

// A table read along another one (the check of an update reads its new table along the
// old one, sharing the old texts) reads as it would alone, wherever the two part.
void TestWorkbookStrings::tableReadAlongAnother_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("other");
    const QStringList texts{"word", "", "con chó", "dog", "ngôi nhà", "house"};
    QTest::newRow("the same") << texts << texts;
    QTest::newRow("texts added at the end") << (texts + QStringList{"DELETED - dog", "2"}) << texts;
    QTest::newRow("fewer texts") << texts.mid(0, 3) << texts;
    QTest::newRow("parting in the middle") << texts << (texts.mid(0, 3) + QStringList{"cat", "", "con mèo"});
    QTest::newRow("parting at the first") << texts << QStringList{"meaning", "word"};
    QTest::newRow("parting at a wide text") << texts << (texts.mid(0, 4) + QStringList{"ngôi nhà!"});
    QTest::newRow("other empty") << texts << QStringList();
    QTest::newRow("empty") << QStringList() << texts;
}

void TestWorkbookStrings::tableReadAlongAnother()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, other);
    const auto parse = [](const QByteArray &bytes, const TBiff8SharedStrings *like) {
        const TBiff8Stream stream = TBiff8Stream::Parse(bytes);
        return TBiff8SharedStrings::Parse(stream, 1, like);
    };
    const TSheet sheet{QStringLiteral("Lesson"), {Blank(0, 0)}};
    const TBiff8SharedStrings otherTable = parse(Biff8Stream({SharedStrings(other)}, {sheet}), nullptr);
    const TBiff8SharedStrings table = parse(Biff8Stream({SharedStrings(texts)}, {sheet}), &otherTable);
    QCOMPARE(table.Count(), quint32(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        QCOMPARE(table.Text(quint32(i)).toString(), texts[i]);
    for (qsizetype i = 0; i < other.size(); ++i)
        QCOMPARE(otherTable.Text(quint32(i)).toString(), other[i]);
}

// An update keeps the records of a table that every reader reads as we do, its new
// strings laid on after the last one (in the last record, then in new ones), and lays
// any other table out anew. Either way the table reads strictly with the new strings
// at its end, and its index (EXTSST) points at the first string of every bucket, the
// bucket grown where the strings added need it.
void TestWorkbookStrings::tableKeptOrLaidAnew_data()
{
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QList<TRecord>>("table");  // SST and CONTINUE records of all the texts
    QTest::addColumn<bool>("kept");
    // The notes, then the lesson's texts (as TwoSheetWorkbook orders them).
    const auto allTexts = [](const QStringList &notes) {
        QStringList texts;
        TwoSheetWorkbook(notes, FullRecord, false, texts);
        return texts;
    };
    const auto head = [](const QStringList &texts) {
        return U32(quint32(texts.size())) + U32(quint32(texts.size()));
    };
    const auto plainBytes = [](const QStringList &texts) {
        QByteArray bytes;
        for (const QString &text : texts)
            bytes += UnicodeString(text);
        return bytes;
    };

    const QStringList few{"một", "two"};
    QTest::newRow("Excel's layout, one record") << few << HandSst(allTexts(few), FullRecord, false) << true;

    // A long note whose length fills the last record to its last byte.
    bool full = false;
    for (int length = 3 * FullRecord - 400; length < 3 * FullRecord && !full; ++length) {
        const QStringList notes{Plain(length)};
        const QList<TRecord> table = HandSst(allTexts(notes), FullRecord, false);
        full = table.size() == 3 && table.last().Data.size() == FullRecord;
        if (full)
            QTest::newRow("Excel's layout, the last record full") << notes << table << true;
    }
    QVERIFY(full);

    // 1,152 strings make buckets of 9; the two strings added make them 10.
    QStringList many;
    for (qsizetype n = allTexts({}).size(); n < 1152; ++n)
        many.append(QStringLiteral("n%1").arg(n));
    QTest::newRow("1,152 strings in records of 1,000 bytes") << many << HandSst(allTexts(many), 1000, false) << true;

    // A rich text with phonetic data last but one, its runs cut between two records.
    const QStringList rich{"rich"};
    QStringList texts = allTexts(rich);
    const QByteArray before = head(texts) + plainBytes(texts.mid(0, 1));
    const QByteArray richBytes = RichString("rich", 3, 5);
    const QByteArray after = plainBytes(texts.mid(2));
    const qsizetype runs = before.size() + 2 + 1 + 2 + 4 + 4;  // where the runs begin
    const QByteArray all = before + richBytes + after;
    QTest::newRow("rich text, runs cut between two runs")
        << rich << QList<TRecord>{{0x00FC, all.left(runs + 4)}, {0x003C, all.mid(runs + 4)}} << true;
    QTest::newRow("rich text, runs cut inside a run")
        << rich << QList<TRecord>{{0x00FC, all.left(runs + 2)}, {0x003C, all.mid(runs + 2)}} << false;

    QTest::newRow("heads split between records")
        << few << HandSst(allTexts(few), 37, true) << false;
    QList<TRecord> trailing = HandSst(allTexts(few), FullRecord, false);
    trailing.last().Data.append(QByteArray(3, '\0'));
    QTest::newRow("bytes after the last string") << few << trailing << false;
}

void TestWorkbookStrings::tableKeptOrLaidAnew()
{
    QFETCH(QStringList, notes);
    QFETCH(QList<TRecord>, table);
    QFETCH(bool, kept);
    QStringList texts;
    TwoSheetWorkbook(notes, FullRecord, false, texts);  // only for the sheets' texts
    TSheet notesSheet{QStringLiteral("Notes"), {LabelSst(0, 0, 0)}};
    for (qsizetype i = 0; i < notes.size(); ++i)
        notesSheet.Records.append(LabelSst(quint16(i + 1), 0, quint32(i + 1)));
    QStringList lessonTexts = texts;
    const TSheet lesson = TextSheet(QStringLiteral("Lesson"),
                                    {{"word", "meaning", "delete"}, {"dog", "con chó", "1"},
                                     {"cat", "con mèo", ""}, {"fish", "con cá", "1"}},
                                    lessonTexts);
    QCOMPARE(lessonTexts, texts);
    // An index of the right size whose entries the update fills in.
    const int oldPer = qMax(8, (int(texts.size()) + 127) / 128);
    const QList<TRecord> globals = table + QList<TRecord>{
        {0x00FF, U16(quint16(oldPer)) + QByteArray(8 * ((texts.size() + oldPer - 1) / oldPer), '\0')}};
    const QString path = FDir.filePath(QStringLiteral("kept.xls"));
    QVERIFY(WriteFileBytes(path, CompoundFile({{QStringLiteral("Workbook"),
                                                Biff8Stream(globals, {notesSheet, lesson})}})));

    TWorkbook book(path);
    QCOMPARE(book.ReadTable("Notes$").Rows, NotesRows(notes));
    QCOMPARE(book.ApplyRowUpdates("Lesson$", MarkDeleted({"dog", "fish"})), 2);
    const TWorkbook reread(path);
    QCOMPARE(reread.ReadTable("Notes$").Rows, NotesRows(notes));
    QCOMPARE(reread.ReadTable("Lesson$").Rows, (QList<QStringList>{{"DELETED - dog", "con chó", "2"},
                                                                   {"cat", "con mèo", ""},
                                                                   {"DELETED - fish", "con cá", "2"}}));

    const QByteArray stream = TCompoundFile(ReadFileBytes(path)).ReadStream("Workbook");
    QString problem;
    QList<THeadPlace> heads;
    const QStringList strict = StrictSharedStrings(stream, &problem, &heads);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(strict, texts + QStringList({"DELETED - dog", "DELETED - fish"}));

    // Kept: each old record's data begins the new one's (the last goes on with the new
    // strings), the counts in the head aside.
    const QList<QByteArray> records = SharedStringRecords(stream);
    bool prefix = records.size() >= table.size();
    for (qsizetype k = 0; k < table.size() && prefix; ++k) {
        const qsizetype from = k == 0 ? 8 : 0;
        const QByteArray old = table[k].Data.mid(from);
        const QByteArray now = records[k].mid(from);
        prefix = k + 1 < table.size() ? now == old : now.startsWith(old);
    }
    QCOMPARE(prefix, kept);

    // The index: the first string of every bucket.
    qint64 at = 0;
    while (Fits(stream, at, 4) && GetU16(stream, at) != 0x00FF)
        at += 4 + GetU16(stream, at + 2);
    QVERIFY(Fits(stream, at, 6));
    const QByteArray index = stream.mid(at + 4, GetU16(stream, at + 2));
    const int per = qMax(8, (int(strict.size()) + 127) / 128);
    QCOMPARE(int(GetU16(index, 0)), per);
    QCOMPARE(index.size(), 2 + 8 * ((strict.size() + per - 1) / per));
    for (qsizetype bucket = 0; 2 + 8 * bucket < index.size(); ++bucket) {
        const THeadPlace &first = heads[bucket * per];
        QCOMPARE(qint64(GetU32(index, 2 + 8 * bucket)), first.Position);
        QCOMPARE(qint64(GetU16(index, 2 + 8 * bucket + 4)), first.InRecord);
    }
}

QTEST_GUILESS_MAIN(TestWorkbookStrings)
#include "tst_workbookstrings.moc"
