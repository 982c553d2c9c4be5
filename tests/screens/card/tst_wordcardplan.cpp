// The word card's rules without a window: the plan of a card in every display
// mode, its display time, its colours and the place of its labels.

#include "base/ConvertError.h"
#include "screens/card/WordCardPlan.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kRight = 1920;

TWordRecord Word(const QString &title, const QString &meaning, const QString &phonetic = QString(), int view = 0)
{
    TWordRecord word;
    word.id = 7;
    word.title = title;
    word.meaning = meaning;
    word.phonetic = phonetic;
    word.pos = QStringLiteral("n");
    word.view = view;
    return word;
}

// A fixed metric: 10 pixels per character.
int TenPerChar(const QString &line)
{
    return int(line.size()) * 10;
}

} // namespace

class TestWordCardPlan : public QObject
{
    Q_OBJECT

private slots:
    // One row per display situation: what shows at once, what after the delay, and the sound.
    void plan_data()
    {
        QTest::addColumn<bool>("learning");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("mode");       // the automatic cycle's mode
        QTest::addColumn<int>("wordAfter");      // seconds
        QTest::addColumn<int>("meaningAfter");   // seconds
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("phonetic");
        QTest::addColumn<int>("reviewWidth");    // the meaning's width in the big font
        // expected
        QTest::addColumn<QString>("cardMode");
        QTest::addColumn<bool>("becomesE");
        QTest::addColumn<QString>("big");
        QTest::addColumn<QString>("small");
        QTest::addColumn<bool>("smallAtOnce");
        QTest::addColumn<int>("delay");          // ms
        QTest::addColumn<bool>("soundNow");
        QTest::addColumn<bool>("soundLater");
        QTest::addColumn<int>("wordTop");

        const QString hi = QStringLiteral("xin chào");
        const QString ipa = QStringLiteral("həˈloʊ");
        QTest::newRow("EV at once") << true << "A" << "EV" << 2 << 0 << hi << ipa << -1
                                    << "EV" << false << "hello" << " xin chào" << true << 0 << true << false << 8;
        QTest::newRow("EV meaning after 3 s") << true << "A" << "EV" << 2 << 3 << hi << ipa << -1
                                              << "EV" << false << "hello" << " xin chào" << false << 3000 << false
                                              << true << 8;
        QTest::newRow("VE at once") << true << "A" << "VE" << 0 << 3 << hi << ipa << -1
                                    << "VE" << false << "xin chào" << " hello" << true << 0 << true << false << 10;
        QTest::newRow("VE word after 2 s") << true << "A" << "VE" << 2 << 0 << hi << ipa << -1
                                           << "VE" << false << "xin chào" << " hello" << false << 2000 << false
                                           << true << 10;
        QTest::newRow("VE without meaning is E") << true << "A" << "VE" << 2 << 0 << "" << ipa << -1
                                                 << "E" << true << "hello" << "" << false << 0 << false << false
                                                 << 8;
        QTest::newRow("VE with only (be) is E") << true << "VE" << "EV" << 2 << 0 << " (be) " << ipa << -1
                                                << "E" << true << "hello" << "" << false << 0 << false << false
                                                << 8;
        QTest::newRow("E") << true << "E" << "EV" << 2 << 3 << hi << ipa << -1
                           << "E" << false << "hello" << "" << false << 0 << false << false << 8;
        QTest::newRow("V") << true << "V" << "EV" << 2 << 3 << "(be) vui" << ipa << -1
                           << "V" << false << " vui" << "" << false << 0 << false << false << 10;
        QTest::newRow("V without phonetic") << true << "V" << "EV" << 2 << 3 << hi << "" << -1
                                            << "V" << false << "xin chào" << "" << false << 0 << false << false
                                            << 15;
        QTest::newRow("S") << true << "A" << "S" << 2 << 3 << hi << ipa << -1
                           << "S" << false << "" << "" << false << 0 << true << false << 8;
        QTest::newRow("fixed Display over Mode") << true << "V" << "EV" << 0 << 0 << hi << ipa << -1
                                                 << "V" << false << "xin chào" << "" << false << 0 << false
                                                 << false << 10;
        QTest::newRow("unknown Mode reads EV") << true << "A" << "XY" << 0 << 0 << hi << ipa << -1
                                               << "EV" << false << "hello" << " xin chào" << true << 0 << true
                                               << false << 8;
        QTest::newRow("negative delay reads 0") << true << "A" << "EV" << 0 << -3 << hi << ipa << -1
                                                << "EV" << false << "hello" << " xin chào" << true << 0 << true
                                                << false << 8;
        QTest::newRow("delay over 60 reads 0") << true << "A" << "EV" << 0 << 75 << hi << ipa << -1
                                               << "EV" << false << "hello" << " xin chào" << true << 0 << true
                                               << false << 8;
        QTest::newRow("review, meaning a third wide") << false << "A" << "VE" << 0 << 0 << hi << ipa << kRight / 3
                                                      << "VE" << false << "xin chào" << " hello" << true << 0
                                                      << true << false << 10;
        QTest::newRow("review, meaning wider is E") << false << "A" << "VE" << 0 << 0 << hi << ipa
                                                    << kRight / 3 + 1 << "E" << true << "hello" << "" << false
                                                    << 0 << false << false << 8;
        QTest::newRow("review, fixed Display keeps its mode") << false << "EV" << "EV" << 0 << 0 << hi << ipa
                                                              << kRight / 3 + 1 << "EV" << true << "hello"
                                                              << " xin chào" << true << 0 << true << false << 8;
        QTest::newRow("learning ignores the width") << true << "A" << "VE" << 0 << 0 << hi << ipa << 5000
                                                    << "VE" << false << "xin chào" << " hello" << true << 0
                                                    << true << false << 10;
    }
    void plan()
    {
        QFETCH(bool, learning);
        QFETCH(QString, display);
        QFETCH(QString, mode);
        QFETCH(int, wordAfter);
        QFETCH(int, meaningAfter);
        QFETCH(QString, meaning);
        QFETCH(QString, phonetic);
        QFETCH(int, reviewWidth);
        TCardSettings s;
        s.LearningStep = learning;
        s.Display = display;
        s.Mode = mode;
        s.ShowWordAfter = wordAfter;
        s.ShowMeaningAfter = meaningAfter;
        s.DisplayMs = 3000;
        s.ShowPhonetic = true;
        s.WorkAreaRight = kRight;
        const TCardPlan plan = PlanCard(Word(QStringLiteral("hello"), meaning, phonetic), s, reviewWidth);

        QTEST(plan.Mode, "cardMode");
        QTEST(plan.ModeBecomesE, "becomesE");
        QTEST(plan.BigText, "big");
        QTEST(plan.SmallText, "small");
        QTEST(plan.SmallAtOnce, "smallAtOnce");
        QTEST(plan.SecondPartDelayMs, "delay");
        QTEST(plan.SoundNow, "soundNow");
        QTEST(plan.SoundWithSecondPart, "soundLater");
        QTEST(plan.WordTop, "wordTop");
        const bool twoParts = plan.Mode == u"EV" || plan.Mode == u"VE";
        QCOMPARE(plan.PhoneticShown, twoParts);
        QCOMPARE(plan.PhoneticAtOnce(), twoParts && plan.SecondPartDelayMs == 0);
        QCOMPARE(plan.WordShown, plan.Mode != u"S");
        QCOMPARE(plan.OnePixel, plan.Mode == u"S");
    }

    // The big line grows one point per earlier view in the learning step only;
    // the margin and the shift follow the size.
    void fonts_data()
    {
        QTest::addColumn<bool>("learning");
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("wordSize");
        QTest::addColumn<int>("margin");
        QTest::addColumn<QPoint>("wordPos");
        QTest::newRow("learning, first view") << true << 0 << 40 << 11 << QPoint(3, -3);
        QTest::newRow("learning, fourth view") << true << 3 << 43 << 12 << QPoint(2, -4);
        QTest::newRow("reviewing ignores views") << false << 3 << 40 << 11 << QPoint(3, -3);
        QTest::newRow("large font") << true << 80 << 120 << 25 << QPoint(-4, -17);
    }
    void fonts()
    {
        QFETCH(bool, learning);
        QFETCH(int, view);
        TCardSettings s;
        s.LearningStep = learning;
        s.Display = QStringLiteral("E");
        s.FontSize = 40;
        s.FontSizeMeaning = 17;
        s.WorkAreaRight = kRight;
        const TCardPlan plan = PlanCard(Word(QStringLiteral("a"), QStringLiteral("b"), QString(), view), s, 0);
        QTEST(plan.WordFontSize, "wordSize");
        QCOMPARE(plan.MeaningFontSize, 17);
        QTEST(plan.Margin, "margin");
        QTEST(plan.WordPos, "wordPos");
    }

    void phoneticCaption()
    {
        TWordRecord word = Word(QStringLiteral("a"), QString(), QStringLiteral("ə"));
        QCOMPARE(PhoneticCaption(word), QStringLiteral("/ə/   n"));
        word.phonetic.clear();
        QCOMPARE(PhoneticCaption(word), QStringLiteral("n"));
        word.pos.clear();
        QCOMPARE(PhoneticCaption(word), QString());
    }

    // How long a card stays: a second part adds its delay; a sound at once that is
    // longer than the display time keeps the card one second past its end.
    void displayInterval_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("meaningAfter");
        QTest::addColumn<int>("displayMs");
        QTest::addColumn<qint64>("sound");
        QTest::addColumn<int>("interval");
        QTest::newRow("E ignores the sound") << "E" << 0 << 3000 << qint64(9000) << 3000;
        QTest::newRow("V ignores the sound") << "V" << 0 << 3000 << qint64(9000) << 3000;
        QTest::newRow("S, short sound") << "S" << 0 << 3000 << qint64(1000) << 3000;
        QTest::newRow("S, sound as long") << "S" << 0 << 3000 << qint64(3000) << 3000;
        QTest::newRow("S, long sound") << "S" << 0 << 2000 << qint64(3000) << 4000;
        QTest::newRow("S, no sound") << "S" << 0 << 2000 << qint64(0) << 2000;
        QTest::newRow("EV at once, long sound") << "EV" << 0 << 3000 << qint64(5000) << 6000;
        QTest::newRow("EV after 3 s") << "EV" << 3 << 3000 << qint64(0) << 6000;
    }
    void displayInterval()
    {
        QFETCH(QString, display);
        QFETCH(int, meaningAfter);
        QFETCH(int, displayMs);
        QFETCH(qint64, sound);
        TCardSettings s;
        s.Display = display;
        s.ShowMeaningAfter = meaningAfter;
        s.DisplayMs = displayMs;
        s.WorkAreaRight = kRight;
        const TCardPlan plan = PlanCard(Word(QStringLiteral("a"), QStringLiteral("b")), s, 0);
        QTEST(DisplayInterval(plan, displayMs, sound), "interval");
    }

    void colors_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("loved");
        QTest::addColumn<bool>("learned");
        QTest::addColumn<QColor>("card");
        QTest::addColumn<QColor>("word");
        QTest::addColumn<QColor>("phonetic");
        const QColor white(Qt::white);
        const QColor black(Qt::black);
        const QColor yellow(0xff, 0xff, 0);
        QTest::newRow("S loved") << "S" << true << false << QColor(0x3f, 0x4f, 0x73) << white << yellow;
        QTest::newRow("S loved and learned") << "S" << true << true << QColor(0x3f, 0x4f, 0x73) << white << yellow;
        QTest::newRow("S learned") << "S" << false << true << QColor(0xe7, 0xe7, 0xe7) << black
                                   << QColor(0x80, 0x80, 0x80);
        QTest::newRow("S other") << "S" << false << false << QColor(0x10, 0x89, 0xbc) << white << yellow;
        QTest::newRow("custom loved") << "C" << true << true << QColor(0xfe, 0xba, 0xff) << QColor(1, 2, 3)
                                      << QColor(1, 2, 3);
        QTest::newRow("custom learned") << "C" << false << true << QColor(0x84, 6, 6) << QColor(0xff, 0xff, 0xfe)
                                        << QColor(0xff, 0xff, 0xfe);
        QTest::newRow("custom other") << "C" << false << false << QColor(0xf7, 0xc6, 0x23)
                                      << QColor(0x3d, 0x42, 0x3e) << QColor(0x3d, 0x42, 0x3e);
    }
    void colors()
    {
        QFETCH(QString, theme);
        QFETCH(bool, loved);
        QFETCH(bool, learned);
        TThemeColors t;
        t.Theme = theme;
        t.WordColorText = QStringLiteral("3d423e");
        t.WordColorBg = QStringLiteral("f7c623");
        t.LovedColorText = QStringLiteral("010203");
        t.LovedColorBg = QStringLiteral("febaff");
        t.LearnedColorText = QStringLiteral("FFFFFE");
        t.LearnedColorBg = QStringLiteral("840606");
        TWordRecord word = Word(QStringLiteral("a"), QStringLiteral("b"));
        if (loved)
            word.loved_on = QStringLiteral("2026-01-01 10:00:00");
        if (learned)
            word.learned_on = QStringLiteral("2026-01-02 10:00:00");
        const TCardColors c = CardColors(t, WordStateOf(word));
        QTEST(c.Card, "card");
        QTEST(c.Word, "word");
        QTEST(c.Phonetic, "phonetic");
        QCOMPARE(c.Meaning, c.Word);
    }

    void colorsRejectAKeyThatIsNoColour()
    {
        TThemeColors t;
        t.Theme = QStringLiteral("C");
        t.WordColorBg = QStringLiteral("blue");
        t.WordColorText = QStringLiteral("000000");
        QVERIFY_THROWS_EXCEPTION(EConvertError, CardColors(t, TWordState::Other));
    }

    void wrapText_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("wrapped");
        // Right edge 300: a line ends after the blank that takes it past 100 pixels.
        QTest::newRow("ends after the blank past the edge") << "aaaa bbbb cccc dddd" << 0
                                                            << "aaaa bbbb cccc \r\ndddd";
        QTest::newRow("the label's left counts") << "aaaa bbbb cccc dddd" << 60
                                                 << "aaaa \r\nbbbb \r\ncccc \r\ndddd";
        QTest::newRow("the rest is trimmed") << "aaaa bbbb cccc dd  " << 0 << "aaaa bbbb cccc \r\ndd";
        QTest::newRow("no blank, no break") << "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" << 0
                                            << "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
        QTest::newRow("short text stays") << "ab cd " << 0 << "ab cd";
    }
    void wrapText()
    {
        QFETCH(QString, caption);
        QFETCH(int, left);
        QTEST(WrapText(caption, left, 300, TenPerChar), "wrapped");
    }

    void needsWrap()
    {
        QVERIFY(!NeedsWrap(kRight - 50, kRight));
        QVERIFY(NeedsWrap(kRight - 49, kRight));
    }

    void noteText()
    {
        TWordRecord word = Word(QStringLiteral("a"), QStringLiteral("b"));
        QCOMPARE(NoteText(word), QString());
        word.example = QStringLiteral("one|two");
        QCOMPARE(NoteText(word), QStringLiteral("----------\r\n- one\r\n- two"));
        word.note = QStringLiteral("a note");
        QCOMPARE(NoteText(word), QStringLiteral("----------\r\n- one\r\n- two\r\na note"));
        word.example.clear();
        QCOMPARE(NoteText(word), QStringLiteral("----------\r\n\r\na note"));
    }

    // The layout with fixed label sizes: word 200 x 60 at (3, -3), phonetic
    // 150 x 20, meaning 120 x 30, note 260 x 40, margin 11.
    void geometry_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("showPhonetic");
        QTest::addColumn<bool>("phoneticEmpty");
        QTest::addColumn<bool>("phoneticVisible");
        QTest::addColumn<bool>("fullInfo");
        QTest::addColumn<bool>("note");
        QTest::addColumn<QRect>("phonetic");
        QTest::addColumn<QRect>("meaning");
        QTest::addColumn<bool>("phoneticShown");
        QTest::addColumn<bool>("meaningHidden");
        QTest::addColumn<QSize>("card");
        // Phonetic top -3 + 60 = 57, right under the word; the small line 3 below the phonetic room.
        QTest::newRow("EV with phonetic") << "EV" << false << true << false << true << false << false
                                          << QRect(3, 57, 150, 20) << QRect(3, 80, 120, 30) << true << false
                                          << QSize(216, 60 + 5 + 30 + 5 + 20);
        QTest::newRow("EV, phonetic waits (room kept)") << "EV" << false << true << false << false << false
                                                        << false << QRect(3, 57, 150, 20)
                                                        << QRect(3, 80, 120, 30) << false << false
                                                        << QSize(216, 120);
        QTest::newRow("EV, phonetic off") << "EV" << false << false << false << true << false << false
                                          << QRect(3, 57, 150, 20) << QRect(3, 60, 120, 30) << false << false
                                          << QSize(216, 100);
        QTest::newRow("EV, no phonetic text") << "EV" << false << true << true << true << false << false
                                              << QRect(3, 57, 150, 20) << QRect(3, 60, 120, 30) << false
                                              << false << QSize(216, 100);
        QTest::newRow("E folds the small line") << "E" << false << true << false << false << false << false
                                                << QRect(3, 57, 150, 20) << QRect(3, 80, 120, 1) << false
                                                << true << QSize(216, 60 + 5 + 1 + 5);
        QTest::newRow("full shows the phonetic") << "E" << true << false << false << false << false << false
                                                 << QRect(3, 57, 150, 20) << QRect(3, 80, 120, 1) << true
                                                 << true << QSize(216, 60 + 5 + 1 + 5 + 20);
        QTest::newRow("full information with a note") << "E" << true << false << false << false << true << true
                                                      << QRect(3, 57, 150, 20) << QRect(3, 80, 120, 30) << true
                                                      << false << QSize(260 + 16, 60 + 5 + 30 + 5 + 35 + 20);
        QTest::newRow("S is one pixel") << "S" << false << true << false << false << false << false
                                        << QRect(3, 57, 150, 20) << QRect(3, 80, 120, 1) << false << true
                                        << QSize(1, 1);
    }
    void geometry()
    {
        QFETCH(QString, mode);
        QFETCH(bool, full);
        QFETCH(bool, showPhonetic);
        QFETCH(bool, phoneticEmpty);
        QFETCH(bool, phoneticVisible);
        QFETCH(bool, fullInfo);
        QFETCH(bool, note);
        TCardLayoutInput in;
        in.WordPos = QPoint(3, -3);
        in.Word = QSize(200, 60);
        in.Phonetic = QSize(150, 20);
        in.Meaning = QSize(120, 30);
        in.Note = QSize(260, 40);
        in.WordFontSize = 40;
        in.Full = full;
        in.ShowPhonetic = showPhonetic;
        in.PhoneticEmpty = phoneticEmpty;
        in.PhoneticVisible = phoneticVisible;
        in.FullInfo = fullInfo;
        in.NoteShown = note;
        in.Mode = mode;
        const TCardLayout out = ArrangeCardGeometry(in);
        QCOMPARE(out.Word, QRect(3, -3, 200, 60));
        QTEST(out.Phonetic, "phonetic");
        QTEST(out.Meaning, "meaning");
        QTEST(out.PhoneticVisible, "phoneticShown");
        QTEST(out.MeaningHidden, "meaningHidden");
        QCOMPARE(out.NoteVisible, note);
        if (note)
            QCOMPARE(out.Note, QRect(3, 80 + 30 - 3, 260, 40));
        QTEST(out.Card, "card");
    }

    // A big font moves the small lines in; a one-letter word is never cut off; a
    // card with no text at all is one pixel.
    void geometryEdges()
    {
        TCardLayoutInput in;
        in.WordFontSize = 120; // margin 25
        in.WordPos = QPoint(-4, -17);
        in.Word = QSize(90, 170);
        in.Phonetic = QSize(40, 20);
        in.Meaning = QSize(30, 30);
        in.ShowPhonetic = true;
        in.PhoneticEmpty = false;
        in.PhoneticVisible = true;
        in.Mode = QStringLiteral("EV");
        TCardLayout out = ArrangeCardGeometry(in);
        QCOMPARE(out.Phonetic.left(), 6);
        QCOMPARE(out.Meaning.left(), 6);
        QCOMPARE(out.Word.left(), -4);
        QCOMPARE(out.Card.width(), 90 + 25 + 5);
        // Up to 100 the lines stay under the word, but never left of the card.
        in.WordFontSize = 99;
        in.WordPos = QPoint(-2, -13);
        out = ArrangeCardGeometry(in);
        QCOMPARE(out.Phonetic.left(), 0);
        QCOMPARE(out.Meaning.left(), 0);
        QCOMPARE(out.Word.left(), -2);

        in.TextsEmpty = true;
        QCOMPARE(ArrangeCardGeometry(in).Card, QSize(1, 1));
        in.Full = true;
        QVERIFY(ArrangeCardGeometry(in).Card.width() > 1);
    }

    // The settings the card reads, and a number key that holds no number.
    void readSettings()
    {
        QTemporaryDir root;
        qputenv(RootEnvironmentVariable, root.path().toUtf8());
        LoadDataFolder();
        QVERIFY(QDir().mkpath(DataFolder()));
        QVERIFY(SetStep(QStringLiteral("2")));
        QVERIFY(WriteSetting(SettingKey::FontSize_Reviewing, QStringLiteral("22")));
        QVERIFY(WriteSetting(SettingKey::FontSizeMeaning_Reviewing, QStringLiteral("14")));
        QVERIFY(WriteSetting(SettingKey::Display, QStringLiteral("ve")));
        QVERIFY(WriteSetting(SettingKey::ShowMeaningAfter, QStringLiteral("4")));
        QVERIFY(WriteSetting(SettingKey::CurrentSpeedWord, QStringLiteral("2500")));
        const TCardSettings s = ReadCardSettings(kRight);
        QCOMPARE(s.LearningStep, false);
        QCOMPARE(s.FontSize, 22);
        QCOMPARE(s.FontSizeMeaning, 14);
        QCOMPARE(s.Display, QStringLiteral("VE"));
        QCOMPARE(s.ShowMeaningAfter, 4);
        QCOMPARE(s.ShowWordAfter, 2);
        QCOMPARE(s.DisplayMs, 2500);
        QCOMPARE(s.ShowPhonetic, false);
        QCOMPARE(s.WorkAreaRight, kRight);

        QVERIFY(WriteSetting(SettingKey::FontSize_Reviewing, QStringLiteral("big")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, ReadCardSettings(kRight));
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
    }
};

QTEST_GUILESS_MAIN(TestWordCardPlan)
#include "tst_wordcardplan.moc"
