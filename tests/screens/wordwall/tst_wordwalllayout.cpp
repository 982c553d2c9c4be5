// The word wall's pure rules: where a word goes on the page (first word, new
// row with its gap, page full, a word too wide for the screen), the colours of
// a word by theme and state, which lists can hide learned words, the bar over
// a hovered word, the captions, the wall's row over the main panel and the
// match view's texts.

#include "screens/wordwall/WordWallLayout.h"

#include <QTest>

Q_DECLARE_METATYPE(TWallCursor)

class TestWordWallLayout : public QObject
{
    Q_OBJECT

private slots:
    void placesWordsInReadingOrderPageByPage_data()
    {
        QTest::addColumn<TWallCursor>("cursor");
        QTest::addColumn<QSize>("label");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<bool>("newRow");
        QTest::addColumn<bool>("pageFull");
        QTest::addColumn<TWallCursor>("next");
        // A work area of 400 x 200: labels 30 high stand in rows 45 apart.
        QTest::newRow("first word of a page") << TWallCursor{0, 0, 0} << QSize(80, 30) << QPoint(15, 45) << false
                                              << false << TWallCursor{0, 15, 80};
        QTest::newRow("second word, one gap after the first")
            << TWallCursor{0, 15, 80} << QSize(80, 30) << QPoint(110, 45) << false << false << TWallCursor{0, 110, 80};
        QTest::newRow("ends one pixel inside the edge with its gap")
            << TWallCursor{0, 205, 80} << QSize(99, 30) << QPoint(300, 45) << false << false
            << TWallCursor{0, 300, 99};
        // 205 + 80 + 15 + 100 = 400: the word would reach the edge.
        QTest::newRow("reaching the edge starts a new row at 30")
            << TWallCursor{0, 205, 80} << QSize(100, 30) << QPoint(30, 90) << true << false << TWallCursor{1, 30, 100};
        // Without its gap the word would fit (ending at 390); with it, it would not.
        QTest::newRow("a word ending within the gap of the edge takes the next row")
            << TWallCursor{0, 205, 80} << QSize(105, 30) << QPoint(30, 90) << true << false
            << TWallCursor{1, 30, 105};
        // Row 2 stands at 135: 135 + 30 + 80 = 245 passes the bottom at 200.
        QTest::newRow("a new row too low fills the page")
            << TWallCursor{1, 300, 80} << QSize(80, 30) << QPoint(30, 135) << true << true << TWallCursor{2, 30, 80};
        // Row 1 at 90: 90 + 30 + 80 = 200 is not below the bottom.
        QTest::newRow("exactly 80 pixels under the row still has room")
            << TWallCursor{1, 30, 80} << QSize(80, 30) << QPoint(125, 90) << false << false
            << TWallCursor{1, 125, 80};
    }
    void placesWordsInReadingOrderPageByPage()
    {
        QFETCH(TWallCursor, cursor);
        QFETCH(QSize, label);
        QFETCH(QPoint, topLeft);
        QFETCH(bool, newRow);
        QFETCH(bool, pageFull);
        QFETCH(TWallCursor, next);
        const TWallPlacement placement = PlaceWallLabel(cursor, label, QSize(400, 200));
        QCOMPARE(placement.TopLeft, topLeft);
        QCOMPARE(placement.NewRow, newRow);
        QCOMPARE(placement.PageFull, pageFull);
        QVERIFY(placement.Next == next);
        // Every word placed ends inside the work area.
        QVERIFY(placement.TopLeft.x() + label.width() < 400);
    }

    void aWordWiderThanTheScreenIsCappedToEndInsideIt()
    {
        const int width = MaxWallLabelWidth(1920);
        QCOMPARE(width, 1920 - 30 - 15);
        // After a word of the row it starts a new row, and still ends inside.
        const TWallPlacement placement = PlaceWallLabel(TWallCursor{0, 15, 200}, QSize(width, 40), QSize(1920, 1040));
        QVERIFY(placement.NewRow);
        QCOMPARE(placement.TopLeft.x() + width, 1920 - 15);
        // As the first word of a page it fits on the first row.
        const TWallPlacement first = PlaceWallLabel(TWallCursor{}, QSize(width, 40), QSize(1920, 1040));
        QVERIFY(!first.NewRow);
        QVERIFY(first.TopLeft.x() + width < 1920);
    }

    void labelTextWithAndWithoutMeaning()
    {
        QCOMPARE(WallLabelText(QStringLiteral("be born"), QStringLiteral("(be)sinh ra"), true),
                 QStringLiteral(" be born: sinh ra "));
        QCOMPARE(WallLabelText(QStringLiteral("apple"), QStringLiteral("quả táo"), false), QStringLiteral(" apple "));
    }

    void wordColoursByThemeAndState_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("learned");
        QTest::addColumn<bool>("loved");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        const QString s = QStringLiteral("S");
        const QString c = QStringLiteral("C");
        QTest::newRow("S new") << s << false << false << "#1089bc" << "#ffffff";
        QTest::newRow("S learned") << s << true << false << "#e7e7e7" << "#000000";
        QTest::newRow("S loved") << s << false << true << "#3f4f73" << "#ffffff";
        QTest::newRow("S loved and learned") << s << true << true << "#3f4f73" << "#ffff00";
        QTest::newRow("custom new") << c << false << false << "#102030" << "#a0a0a0";
        QTest::newRow("custom learned") << c << true << false << "#405060" << "#b0b0b0";
        QTest::newRow("custom loved over learned") << c << true << true << "#708090" << "#c0c0c0";
    }
    void wordColoursByThemeAndState()
    {
        QFETCH(QString, theme);
        QFETCH(bool, learned);
        QFETCH(bool, loved);
        QFETCH(QString, background);
        QFETCH(QString, text);
        TThemeColors colors;
        colors.Theme = theme;
        colors.WordColorBg = QStringLiteral("102030");
        colors.WordColorText = QStringLiteral("a0a0a0");
        colors.LearnedColorBg = QStringLiteral("405060");
        colors.LearnedColorText = QStringLiteral("b0b0b0");
        colors.LovedColorBg = QStringLiteral("708090");
        colors.LovedColorText = QStringLiteral("c0c0c0");
        const TWallWordColors result = WallWordColors(colors, learned, loved);
        QCOMPARE(result.Background.name(), background);
        QCOMPARE(result.Text.name(), text);
    }

    void onlyTheListsOfLearnedWordsCannotHideThem()
    {
        QList<int> cannot;
        for (int kind = 0; kind <= 18; ++kind)
            if (!CanHideLearned(kind))
                cannot << kind;
        QCOMPARE(cannot, (QList<int>{1, 4, 12, 13, 14}));
    }

    void barOverAHoveredWord_data()
    {
        QTest::addColumn<QRect>("label");
        QTest::addColumn<QRect>("bar");
        QTest::newRow("room above") << QRect(100, 200, 120, 30) << QRect(100, 178, 120, 22);
        QTest::newRow("narrow word: 40 wide") << QRect(100, 200, 25, 30) << QRect(100, 178, 40, 22);
        QTest::newRow("top would be 0: under the word") << QRect(15, 22, 120, 30) << QRect(15, 52, 120, 22);
        QTest::newRow("top would be negative") << QRect(15, 10, 120, 30) << QRect(15, 40, 120, 22);
        QTest::newRow("top 1 stays above") << QRect(15, 23, 120, 30) << QRect(15, 1, 120, 22);
    }
    void barOverAHoveredWord()
    {
        QFETCH(QRect, label);
        QFETCH(QRect, bar);
        QCOMPARE(WallBarPlace(label, 22), bar);
    }

    void captionsAndCounters()
    {
        QCOMPARE(WallCounters(7, 20, 3).Number, QStringLiteral("4"));
        QCOMPARE(WallCounters(7, 20, 3).Total, QStringLiteral("17"));
        QCOMPARE(HidingCaption(2).Caption, QStringLiteral("Ẩn từ đã nhớ (2)"));
        QCOMPARE(HidingCaption(2).Width, 135);
        QCOMPARE(EndOfPassHideCaption(0).Caption, QStringLiteral("Ẩn đã nhớ"));
        QCOMPARE(EndOfPassHideCaption(0).Width, 79);
        QCOMPARE(EndOfPassHideCaption(5).Caption, QStringLiteral("Ẩn đã nhớ (5)"));
        QCOMPARE(EndOfPassHideCaption(5).Width, 115);
    }

    void controlLooks()
    {
        const TPanelLooks playing = WallControlHintLooks(true, false);
        QCOMPARE(*playing.Find(QString::fromLatin1(WallControlStrip))->Hint, QStringLiteral("Tạm dừng"));
        QCOMPARE(*playing.Find(QString::fromLatin1(WallExitPanel))->Hint, QStringLiteral("Đóng Đọc Tất"));
        QCOMPARE(*WallControlHintLooks(false, false).Find(QString::fromLatin1(WallControlStrip))->Hint,
                 QStringLiteral("Xem tiếp"));
        // After a pass shown to its end the strip keeps "Phản xạ lại (F5)".
        QVERIFY(!WallControlHintLooks(false, true).Find(QString::fromLatin1(WallControlStrip)));
        QCOMPARE(*WallRandomLooks(true).Find(QStringLiteral("ImageRandom"))->Hint,
                 QStringLiteral("Hiển thị ngẫu nhiên: Bật"));
        QCOMPARE(*WallRandomLooks(false).Find(QStringLiteral("ImageNoRandom"))->Hint,
                 QStringLiteral("Hiển thị ngẫu nhiên: Tắt"));
        QCOMPARE(*WallRepeatLooks(false).Find(QStringLiteral("ImageRepeatOff"))->Hint, QStringLiteral("Lặp: Tắt"));
        const TPanelLooks options = WallOptionLooks(true, true, false);
        QCOMPARE(*options.Find(QStringLiteral("CheckBoxHideLearned"))->Checked, false);
        QCOMPARE(*options.Find(QString::fromLatin1(WallHideLearnedPanel))->Visible, false);
        QCOMPARE(*WallStopHeldLooks(true).Find(QStringLiteral("LabelStop"))->FontColor, QStringLiteral("ffff00"));

        TSpeedInput speeds;
        speeds.Context = TSpeedContext::WordWall;
        speeds.Fast = false;
        speeds.Divisor = 3;
        speeds.IntervalSeconds = 12;
        const TPanelLooks speed = WallSpeedLooks(speeds, QStringLiteral("Xem từ từ "));
        QCOMPARE(*speed.Find(QStringLiteral("LabelSpeedWinWL"))->Caption, QStringLiteral("12"));
        QCOMPARE(*speed.Find(QStringLiteral("LabelSpeedWinWL"))->Left, 19);
        QCOMPARE(*speed.Find(QStringLiteral("LabelSpeedNumWL"))->Visible, false);
        QCOMPARE(*speed.Find(QStringLiteral("ImageSpeedNormalWL"))->Visible, true);
    }

    void wallRowOverTheMainPanel_data()
    {
        QTest::addColumn<QString>("position");
        QTest::newRow("centred panel: match 40 left of it") << QStringLiteral("M");
        QTest::newRow("panel at the left: match 40 right of exit") << QStringLiteral("L");
    }
    void wallRowOverTheMainPanel()
    {
        QFETCH(QString, position);
        const QRect container(600, 884, 522, 118);
        TWallRowSizes sizes;
        sizes.Strip = sizes.Speed = sizes.Number = QSize(94, 40);
        sizes.Record = sizes.Exit = QSize(40, 40);
        sizes.ShowMeaning = QSize(110, 22);
        sizes.HideLearned = QSize(79, 22);
        sizes.Match = QSize(60, 40);
        const QRect movedContainer = position == u"M" ? container : container.translated(-600, 0);
        const QHash<QString, QRect> places = WallRowPlaces(movedContainer, sizes, position);
        const int x = movedContainer.x();
        QCOMPARE(places.value(QString::fromLatin1(WallControlStrip)), QRect(x, 962, 94, 40));
        QCOMPARE(places.value(QString::fromLatin1(WallSpeedPanel)), QRect(x + 100, 962, 94, 40));
        QCOMPARE(places.value(QString::fromLatin1(WallNumberPanel)), QRect(x + 200, 962, 94, 40));
        QCOMPARE(places.value(QString::fromLatin1(WallRecordPanel)), QRect(x + 300, 962, 40, 40));
        QCOMPARE(places.value(QString::fromLatin1(WallExitPanel)), QRect(x + 346, 962, 40, 40));
        QCOMPARE(places.value(QString::fromLatin1(WallShowMeaningPanel)), QRect(x, 935, 110, 22));
        QCOMPARE(places.value(QString::fromLatin1(WallHideLearnedPanel)), QRect(x + 116, 935, 79, 22));
        if (position == u"M")
            QCOMPARE(places.value(QString::fromLatin1(WallMatchPanel)), QRect(600 - 40 - 60, 962, 60, 40));
        else
            QCOMPARE(places.value(QString::fromLatin1(WallMatchPanel)), QRect(x + 346 + 40 + 40, 962, 60, 40));
    }

    void matchViewTexts()
    {
        QCOMPARE(MatchViewCaption(QStringLiteral("50")), QStringLiteral("50% (Số liệu chỉ mang tính chất tham khảo)"));
        QCOMPARE(MatchViewPage(QString()),
                 QStringLiteral("<html><style> body { font-family: Arial, Verdana, Tahoma; margin: 5px;}</style><body>"
                                "<h1>Không có dữ liệu</h1></body></html>"));
        QVERIFY(MatchViewPage(QStringLiteral(" a\nb ")).contains(QStringLiteral("<body> a<br />b </body>")));
        QCOMPARE(MatchViewPlace(QRect(100, 900, 60, 40), QSize(421, 314)), QPoint(100, 900 - 314 - 10));
    }
};

QTEST_APPLESS_MAIN(TestWordWallLayout)
#include "tst_wordwalllayout.moc"
