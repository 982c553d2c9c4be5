#include "base/ConvertError.h"
#include "base/RandomSource.h"
#include "base/TextHelpers.h"
#include "storage/WordDetails.h"
#include "support/ScriptedRandom.h"

#include <QTest>

namespace {
QString Crlf(QString text)
{
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}
}

class TestTextHelpers : public QObject
{
    Q_OBJECT

private slots:
    void integerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("plain") << "42" << true << 42;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("minus") << "-17" << true << -17;
        QTest::newRow("plus") << "+17" << true << 17;
        QTest::newRow("blanks before") << "   12" << true << 12;
        QTest::newRow("blanks before sign") << "  -12" << true << -12;
        QTest::newRow("max") << "2147483647" << true << 2147483647;
        QTest::newRow("min") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("above max") << "2147483648" << false << 0;
        QTest::newRow("below min") << "-2147483649" << false << 0;
        QTest::newRow("huge") << "99999999999999999999" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("blanks only") << "   " << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("blank after sign") << "- 1" << false << 0;
        QTest::newRow("blank after") << "12 " << false << 0;
        QTest::newRow("two signs") << "--1" << false << 0;
        QTest::newRow("fraction") << "1.0" << false << 0;
        QTest::newRow("letters") << "12a" << false << 0;
        QTest::newRow("hex") << "$1F" << false << 0;
        QTest::newRow("tab before") << "\t1" << false << 0;
        QTest::newRow("arabic-indic digit") << QString(QChar(0x0661)) << false << 0;
        QTest::newRow("trial") << "trial" << false << 0;
    }
    void integerText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        QCOMPARE(IsIntegerText(text), ok);
        QCOMPARE(TryTextToInt(text).has_value(), ok);
        if (ok)
            QCOMPARE(TextToInt(text), value);
        else
            QVERIFY_THROWS_EXCEPTION(EConvertError, TextToInt(text));
    }

    void nodeDetails_data()
    {
        QTest::addColumn<TWordRecord>("word");
        QTest::addColumn<QString>("expected"); // "\n" written as \\n stands for CR LF
        TWordRecord titleAndViews;
        titleAndViews.title = QStringLiteral("nice");
        titleAndViews.view = 3;
        QTest::newRow("title and view count") << titleAndViews << Crlf("nice\\n\\nPhản xạ: 3");

        TWordRecord full;
        full.title = QStringLiteral("big");
        full.phonetic = QStringLiteral("bɪɡ");
        full.pos = QStringLiteral("adj");
        full.meaning = QStringLiteral("to, lớn");
        full.synonyms = QStringLiteral("large");
        full.antonyms = QStringLiteral("small");
        full.example = QStringLiteral("a big house|a big dog");
        full.note = QStringLiteral("plain note");
        full.view = -2;
        QTest::newRow("every field")
            << full
            << Crlf("big\\n/bɪɡ/  adj\\nto, lớn\\n\\nTừ đồng nghĩa: large\\nTừ trái nghĩa: small"
                    "\\n- a big house\\n- a big dog\\nplain note\\nPhản xạ: -2");

        TWordRecord posOnly;
        posOnly.title = QStringLiteral("run");
        posOnly.pos = QStringLiteral("v");
        posOnly.meaning = QStringLiteral("chạy");
        QTest::newRow("part of speech without phonetic") << posOnly << Crlf("run\\nchạy\\n");

        QTest::newRow("empty word") << TWordRecord() << QString();
    }
    void nodeDetails()
    {
        QFETCH(TWordRecord, word);
        QFETCH(QString, expected);
        QCOMPARE(FormatNodeDetails(word), expected);
    }

    void pipeList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trailing blank item") << "a|b| " << Crlf("- a\\n- b\\n");
        QTest::newRow("blank item between") << "a| |b" << Crlf("- a\\n- b");
        QTest::newRow("items trimmed") << "  a  |\tb " << Crlf("- a\\n- b");
        QTest::newRow("trailing separator") << "a|b|" << Crlf("- a\\n- b");
        QTest::newRow("no separator") << "  as is  " << "  as is  ";
        QTest::newRow("only separator") << "|" << "";
    }
    void pipeList()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FormatPipeList(text), expected);
    }

    void splitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty item") << "a||b" << "|" << QStringList{"a", "", "b"};
        QTest::newRow("trailing separator") << "a|" << "|" << QStringList{"a"};
        QTest::newRow("leading separator") << "|a" << "|" << QStringList{"", "a"};
        QTest::newRow("empty") << "" << "|" << QStringList{};
        QTest::newRow("no separator") << "abc" << "|" << QStringList{"abc"};
        QTest::newRow("long separator") << "a, b, c" << ", " << QStringList{"a", "b", "c"};
        QTest::newRow("empty separator") << "abc" << "" << QStringList{"abc"};
    }
    void splitText()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, items);
        QStringList list{QStringLiteral("old")};
        QVERIFY(SplitText(text, separator, &list));
        QCOMPARE(list, items);
        QVERIFY(!SplitText(text, separator, nullptr));
    }

    void cleanUp_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("be tag after trim") << "be" << "  (Be) nice " << " nice";
        QTest::newRow("be tag anywhere") << "be" << "(be)be(BE)" << "be";
        QTest::newRow("normalize four blanks") << "normalize" << "  a    b  " << "a  b";
        QTest::newRow("normalize three blanks") << "normalize" << " a   b " << "a  b";
        QTest::newRow("normalize two blanks") << "normalize" << "a  b" << "a b";
        QTest::newRow("normalize control chars") << "normalize" << "\t a b\r\n" << "a b";
        QTest::newRow("normalize keeps nbsp") << "normalize" << QStringLiteral("\u00a0a ") << QStringLiteral("\u00a0a");
        QTest::newRow("collapse") << "collapse" << "a     b " << "a   b";
        QTest::newRow("br") << "br" << "a\nb\r\nc" << "a<br />b\r<br />c";
        QTest::newRow("replace ignoring case") << "replace" << "Cat cat CAT dog" << "x x x dog";
        QTest::newRow("replace Vietnamese case") << "replace" << "CÁT cát" << "x x";
    }
    void cleanUp()
    {
        QFETCH(QString, rule);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString result;
        if (rule == u"be")
            result = RemoveBeTag(text);
        else if (rule == u"normalize")
            result = NormalizeSpaces(text);
        else if (rule == u"collapse")
            result = CollapseDoubleBlanks(text);
        else if (rule == u"br")
            result = NewlinesToBr(text);
        else
            result = ReplaceAllIgnoreCase(text, text.section(u' ', 0, 0).toLower(), QStringLiteral("x"));
        QCOMPARE(result, expected);
    }

    void replaceWithEmptyOldKeepsText()
    {
        QCOMPARE(ReplaceAllIgnoreCase(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    }

    void vietnameseTable()
    {
        QCOMPARE(VietnameseLetters.size(), 67);
        QCOMPARE(VietnamesePlainLetters.size(), 67);
        for (QChar c : VietnameseLetters)
            QVERIFY2(c.isLower(), qPrintable(QString(c)));
    }

    void removeAccents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper D stays") << "Đà Nẵng" << "Đa Nang";
        QTest::newRow("upper D goes with lower d") << "đi Đâu" << "di dau";
        QTest::newRow("upper only stays") << "ĐÀ" << "ĐÀ";
        QTest::newRow("sentence") << "Tiếng Việt rất hay" << "Tieng Viet rat hay";
        QTest::newRow("every letter") << VietnameseLetters << VietnamesePlainLetters;
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain") << "hello" << "hello";
    }
    void removeAccents()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(RemoveVietnameseAccents(text), expected);
    }

    void vietnameseLetterTest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("cafe accent") << "café" << true;
        QTest::newRow("upper case") << "CAFÉ" << false;
        QTest::newRow("plain") << "cafe" << false;
        QTest::newRow("d stroke") << "đ" << true;
        QTest::newRow("empty") << "" << false;
    }
    void vietnameseLetterTest()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(HasVietnameseLetter(text), expected);
    }

    void stemmerTests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exception");
        QTest::addColumn<bool>("blank");
        QTest::newRow("add") << " add " << true << true;
        QTest::newRow("call") << "call" << true << false;
        QTest::newRow("Call") << "Call" << false << false;
        QTest::newRow("adds") << "adds" << false << false;
        QTest::newRow("phrase") << "call up" << false << true;
    }
    void stemmerTests()
    {
        QFETCH(QString, text);
        QFETCH(bool, exception);
        QFETCH(bool, blank);
        QCOMPARE(IsStemException(text), exception);
        QCOMPARE(ContainsBlank(text), blank);
    }

    void shuffle_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<int>>("ranges");
        QTest::newRow("empty") << QStringList{} << QList<int>{5} << QStringList{} << QList<int>{};
        QTest::newRow("one") << QStringList{"a"} << QList<int>{5} << QStringList{"a"} << QList<int>{0};
        QTest::newRow("two always swap") << QStringList{"a", "b"} << QList<int>{0} << QStringList{"b", "a"}
                                         << QList<int>{1, 1};
        QTest::newRow("three") << QStringList{"a", "b", "c"} << QList<int>{1, 0, 1} << QStringList{"a", "c", "b"}
                               << QList<int>{2, 2, 2};
    }
    void shuffle()
    {
        QFETCH(QStringList, list);
        QFETCH(QList<int>, draws);
        QFETCH(QStringList, expected);
        QFETCH(QList<int>, ranges);
        TScriptedRandom random(draws);
        TScopedRandom scope(random);
        ShuffleStrings(list);
        QCOMPARE(list, expected);
        QCOMPARE(random.Ranges, ranges);
    }

    void shuffleKeepsItems()
    {
        QStringList list;
        for (int i = 0; i < 50; ++i)
            list << QString::number(i);
        QStringList shuffled = list;
        TSeededRandom random(7);
        ShuffleStrings(shuffled, random);
        QVERIFY(shuffled != list);
        shuffled.sort();
        list.sort();
        QCOMPARE(shuffled, list);
    }

    void md5_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << "abc" << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("rfc vector") << "message digest" << "f96b697d7cb7938d525a2f31aaf161d0";
        QTest::newRow("question mark") << "?" << "d1457b72c3fb323a2671125aef3eab5d";
        QTest::newRow("Vietnamese becomes ?") << "Đà Nẵng" << "1815bdcd23c93c86edfc9f9dcd08ee93";
        QTest::newRow("same as written with ?") << "?? N?ng" << "1815bdcd23c93c86edfc9f9dcd08ee93";
        QTest::newRow("other letters") << "xin chào" << "517b33d0bee8c89b3aee6a3e94af2543";
        QTest::newRow("surrogate pair is one char") << QStringLiteral("xin ch\U0001F600o")
                                                    << "517b33d0bee8c89b3aee6a3e94af2543";
        QTest::newRow("sound name") << "hello_us1" << "fcaecd9852964bcb34dc1cd20a3c57a8";
    }
    void md5()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(MD5Hex(text), expected);
    }

    void encodeServerParam_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padding") << "ab" << "YWI%3D";
        QTest::newRow("no padding") << "abc" << "YWJj";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plus and padding") << ">>>~" << "Pj4%2Bfg%3D%3D";
        QTest::newRow("slash") << "ok?" << "b2s%2F";
        QTest::newRow("UTF-8 bytes") << "naïve café" << "bmHDr3ZlIGNhZsOp";
        QTest::newRow("Vietnamese") << "Vorla đang đồng bộ hóa dữ liệu!"
                                    << "Vm9ybGEgxJFhbmcgxJHhu5NuZyBi4buZIGjDs2EgZOG7ryBsaeG7h3Uh";
        // Longer than one 76-character Base64 line: still one line.
        QTest::newRow("long") << QString(70, u'x')
                              << QString(QStringLiteral("eHh4").repeated(23) + QStringLiteral("eA%3D%3D"));
    }
    void encodeServerParam()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(EncodeServerParam(text), expected);
    }

    void clearKeyChar()
    {
        QChar key(u'a');
        ClearKeyChar(key);
        QCOMPARE(key, QChar(u'\0'));
    }
};

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_texthelpers.moc"
