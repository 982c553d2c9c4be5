#include "base/Colors.h"
#include "base/ConvertError.h"
#include "base/MessageBoxes.h"
#include "base/RandomSource.h"
#include "base/Wait.h"
#include "base/WindowPlacement.h"
#include "platform/Desktop.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "support/RecordingWaiter.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedRandom.h"
#include "ui/ChildMask.h"
#include "ui/WindowForms.h"
#include "ui/WindowLooks.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QPropertyAnimation>
#include <QWindow>
#include <QTest>
#include <QTimer>

namespace {

// A fade lasts a fraction of a second, seconds on a loaded machine: the waits
// for one end as soon as it has.
constexpr int kFadeWaitMs = 30'000;

} // namespace

class TestWindowHelpers : public QObject
{
    Q_OBJECT

    QTemporaryDir Root;

private slots:
    void initTestCase()
    {
        QVERIFY(Root.isValid());
        qputenv("VORLA_ROOT", Root.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(DataFolder()));
    }

    void hexToColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("back"); // ColorToHex of the colour
        QTest::newRow("card default") << "1089bc" << QColor(16, 137, 188) << "1089BC";
        QTest::newRow("white upper") << "FFFFFF" << QColor(Qt::white) << "FFFFFF";
        QTest::newRow("white lower") << "ffffff" << QColor(Qt::white) << "FFFFFF";
        QTest::newRow("black") << "000000" << QColor(Qt::black) << "000000";
        QTest::newRow("key colour") << "7b647b" << QColor(0x7b, 0x64, 0x7b) << "7B647B";
        QTest::newRow("five characters") << "1089b" << QColor(16, 137, 11) << "10890B";
        QTest::newRow("tail ignored") << "840606xyz" << QColor(0x84, 6, 6) << "840606";
    }
    void hexToColor()
    {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QFETCH(QString, back);
        QCOMPARE(HexToColor(text), color);
        QCOMPARE(ColorToHex(color), back);
    }

    void hexToColorRejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("not hex") << "zz0000";
        QTest::newRow("four characters") << "1089";
        QTest::newRow("blank in a channel") << " 10000";
        QTest::newRow("sign in a channel") << "-10000";
        QTest::newRow("hex prefix") << "0x1234";
        QTest::newRow("fullwidth digit") << QStringLiteral("\uff11\uff10\uff10000");
    }
    void hexToColorRejects()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(EConvertError, HexToColor(text));
    }

    void colorTexts()
    {
        QCOMPARE(ColorToHex(HexToColor(QStringLiteral("1089bc"))), QStringLiteral("1089BC"));
        QCOMPARE(ColorToHex(TransparentKeyColor()), QStringLiteral("7B647B"));
        QCOMPARE(GetDefaultCardColor(), QColor(16, 137, 188));
        QCOMPARE(ColorToHex(QColor(1, 2, 3)), QStringLiteral("010203"));
    }

    void rectsOverlap_data()
    {
        QTest::addColumn<QRect>("r1");
        QTest::addColumn<QRect>("r2");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("overlap");    // without an intersection asked for
        QTest::addColumn<QRect>("cut");       // empty: no intersection
        QTest::newRow("touching edges") << QRect(0, 0, 100, 100) << QRect(100, 0, 100, 100) << 0 << true << QRect();
        QTest::newRow("apart") << QRect(0, 0, 100, 100) << QRect(101, 0, 100, 100) << 0 << false << QRect();
        QTest::newRow("overlapping") << QRect(0, 0, 100, 100) << QRect(50, 60, 100, 100) << 0 << true
                                     << QRect(50, 60, 50, 40);
        QTest::newRow("inside") << QRect(0, 0, 100, 100) << QRect(10, 10, 20, 20) << 0 << true << QRect(10, 10, 20, 20);
        QTest::newRow("margin separates") << QRect(0, 0, 100, 100) << QRect(80, 0, 100, 100) << 10 << false << QRect();
        QTest::newRow("margin keeps overlap") << QRect(0, 0, 100, 100) << QRect(50, 0, 100, 100) << 10 << true
                                              << QRect(60, 10, 20, 70);
        QTest::newRow("below") << QRect(0, 0, 100, 100) << QRect(0, 200, 100, 100) << 0 << false << QRect();
    }
    void rectsOverlap()
    {
        QFETCH(QRect, r1);
        QFETCH(QRect, r2);
        QFETCH(int, margin);
        QFETCH(bool, overlap);
        QFETCH(QRect, cut);
        QCOMPARE(RectsOverlap(r1, r2, nullptr, margin, margin), overlap);
        QRect intersection(1, 2, 3, 4);
        QCOMPARE(RectsOverlap(r1, r2, &intersection, margin, margin), !cut.isEmpty());
        QCOMPARE(intersection, cut);
    }

    void wordFormPlace_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("form");
        QTest::addColumn<QString>("state"); // L learning, R reviewing; + locked; P practising; W match card
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QPoint>("expected");
        const QSize area(1920, 1040);
        const QSize card(300, 100);
        QTest::newRow("learning locked") << area << card << "L+" << QPoint(20, 20) << QList<int>{} << QPoint(20, 20);
        QTest::newRow("reviewing locked, default place")
            << area << card << "R+" << QPoint(1920 - 300 - 20, 1040 - 100 - 80) << QList<int>{} << QPoint(1600, 860);
        QTest::newRow("stored beyond the right edge")
            << area << card << "L+" << QPoint(5000, 20) << QList<int>{} << QPoint(1600, 20);
        QTest::newRow("card wider than the area")
            << area << QSize(2000, 100) << "L+" << QPoint(20, 20) << QList<int>{} << QPoint(5, 20);
        QTest::newRow("negative left") << area << card << "R+" << QPoint(-50, 20) << QList<int>{} << QPoint(5, 20);
        QTest::newRow("below the bottom") << area << card << "L+" << QPoint(20, 1000) << QList<int>{} << QPoint(20, 0);
        QTest::newRow("reviewing unlocked, pushed from the left edge")
            << area << card << "R" << QPoint() << QList<int>{100, 500, 30} << QPoint(280, 500);
        QTest::newRow("learning unlocked, redrawn off the edges")
            << area << card << "L" << QPoint() << QList<int>{1800, 900, 40, 50, 500, 300} << QPoint(500, 300);
        QTest::newRow("tenth draw gives 300 and 200")
            << area << card << "L" << QPoint() << QList<int>{1919} << QPoint(300, 200);
        QTest::newRow("work area too small for the margins: ten draws at most")
            << QSize(500, 400) << card << "L" << QPoint() << QList<int>{0} << QPoint(180, 200);
        QTest::newRow("locked but practising: random")
            << area << card << "L+P" << QPoint(20, 20) << QList<int>{600, 400, 0} << QPoint(600, 400);
        QTest::newRow("match card keeps the practising margin")
            << area << card << "RPW" << QPoint() << QList<int>{10, 10, 5, 5} << QPoint(155, 155);
    }
    void wordFormPlace()
    {
        QFETCH(QSize, area);
        QFETCH(QSize, form);
        QFETCH(QString, state);
        QFETCH(QPoint, stored);
        QFETCH(QList<int>, draws);
        QFETCH(QPoint, expected);
        TWordFormPlaceInput in;
        in.Right = area.width();
        in.Bottom = area.height();
        in.Form = form;
        in.LearningStep = state.startsWith(u'L');
        in.Locked = state.contains(u'+');
        in.Practising = state.contains(u'P');
        in.PractiseWordForm = state.contains(u'W');
        int reads = 0;
        in.StoredPlace = [&] {
            ++reads;
            return stored;
        };
        TScriptedRandom random(draws);
        QCOMPARE(WordFormPlace(in, random), expected);
        QCOMPARE(reads, in.Locked && !in.Practising ? 1 : 0);
    }

    void tenthDrawEndsTheLoop()
    {
        TWordFormPlaceInput in;
        in.Right = 1920;
        in.Bottom = 1040;
        in.Form = QSize(300, 100);
        TScriptedRandom random({1919});
        WordFormPlace(in, random);
        QList<int> ranges{1920, 1040, 150, 100};
        for (int i = 0; i < 9; ++i)
            ranges << 1920;
        for (int i = 0; i < 9; ++i)
            ranges << 1040;
        QCOMPARE(random.Ranges, ranges);
    }

    void keepInWorkArea_data()
    {
        QTest::addColumn<QRect>("card");
        QTest::addColumn<QList<int>>("draws");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("inside") << QRect(100, 100, 300, 100) << QList<int>{7} << QPoint(100, 100);
        QTest::newRow("past both edges") << QRect(1800, 1000, 300, 100) << QList<int>{0} << QPoint(1610, 940);
        QTest::newRow("with draws") << QRect(1800, 1000, 300, 100) << QList<int>{10, 20} << QPoint(1600, 920);
    }
    void keepInWorkArea()
    {
        QFETCH(QRect, card);
        QFETCH(QList<int>, draws);
        QFETCH(QPoint, expected);
        TScriptedRandom random(draws);
        QCOMPARE(KeepInWorkArea(card, 1920, 1040, random), expected);
    }

    void placeWordFormReadsTheSettings()
    {
        QWidget card(nullptr, Qt::FramelessWindowHint);
        card.resize(300, 100);
        const int W = GetWorkAreaRight();
        const int H = GetWorkAreaBottom();
        QVERIFY(W > 300 && H > 100);

        QVERIFY(WriteSetting(QStringLiteral("Step"), QStringLiteral("1")));
        QVERIFY(SetLocked());
        QVERIFY(ClearPractising());
        PlaceWordForm(&card);
        QCOMPARE(card.pos(), QPoint(20, 20));

        QVERIFY(WriteSetting(QStringLiteral("Step"), QStringLiteral("2")));
        PlaceWordForm(&card);
        QCOMPARE(card.pos(), QPoint(W - 300 - 20, H - 100 - 80));

        card.move(40, 50);
        SaveControlFormPos(&card);
        QCOMPARE(ReadSetting(QStringLiteral("LeftReviewing"), QString()), QStringLiteral("40"));
        QCOMPARE(ReadSetting(QStringLiteral("TopReviewing"), QString()), QStringLiteral("50"));
        card.move(0, 0);
        PlaceWordForm(&card);
        QCOMPARE(card.pos(), QPoint(40, 50));

        QVERIFY(WriteSetting(QStringLiteral("Step"), QStringLiteral("3")));
        card.move(60, 70);
        SaveControlFormPos(&card);
        QCOMPARE(ReadSetting(QStringLiteral("LeftLearning"), QStringLiteral("none")), QStringLiteral("none"));
        QCOMPARE(ReadSetting(QStringLiteral("LeftReviewing"), QString()), QStringLiteral("40"));

        QVERIFY(WriteSetting(QStringLiteral("Step"), QStringLiteral("1")));
        QVERIFY(WriteSetting(QStringLiteral("LeftLearning"), QStringLiteral("far")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, PlaceWordForm(&card));
    }

    void waitHandlesEventsUntilTheTime()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        WaitWithMessages(20);
        QVERIFY(clock.elapsed() >= 19);
        QVERIFY(fired);
    }

    void nestedWaits()
    {
        int inner = 0;
        QTimer::singleShot(0, this, [&] {
            WaitWithMessages(10);
            ++inner;
        });
        QElapsedTimer clock;
        clock.start();
        WaitWithMessages(30);
        QCOMPARE(inner, 1);
        QVERIFY(clock.elapsed() >= 29);
    }

    void zeroWaitReturnsAtOnce()
    {
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        WaitWithMessages(0);
        WaitWithMessages(-5);
        QVERIFY(!fired);
        QTRY_VERIFY(fired);
    }

    void recordingWaiter()
    {
        TRecordingWaiter waiter;
        TScopedWaiter scope(waiter);
        bool fired = false;
        QTimer::singleShot(0, this, [&] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        WaitWithMessages(5000);
        QVERIFY(clock.elapsed() < 5000); // a real wait could not end sooner
        QVERIFY(fired);
        QCOMPARE(waiter.Waits, QList<int>{5000});
    }

    void messageBoxes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("error") << 0 << int(TBoxKind::Error) << "Error" << false;
        QTest::newRow("warning") << 1 << int(TBoxKind::Warning) << "Warning" << false;
        QTest::newRow("information") << 2 << int(TBoxKind::Information) << "Information" << true;
        QTest::newRow("plain") << 3 << int(TBoxKind::Plain) << "Vorla test" << false;
    }
    void messageBoxes()
    {
        QFETCH(int, which);
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(bool, cancel);
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Vorla test"));
        TScriptedMessageBoxes boxes;
        TScopedMessageBoxes scope(boxes);
        const QString text = QStringLiteral("Không thể kết nối\r\nLỗi");
        const std::function<void(const QString &)> show[] = {ShowErrorBox, ShowWarningBox, ShowInfoBox, ShowPlainBox};
        show[which](text);
        QCOMPARE(boxes.Shown.size(), 1);
        QCOMPARE(int(boxes.Shown.at(0).Kind), kind);
        QCOMPARE(boxes.Shown.at(0).Caption, caption);
        QCOMPARE(boxes.Shown.at(0).Text, text);
        QCOMPARE(boxes.Shown.at(0).WithCancel, cancel);
    }

    void fades()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        AnimateFormBlend(&window, AW_BLEND);
        QVERIFY(window.isVisible());
        QVERIFY(window.testAttribute(Qt::WA_ShowWithoutActivating));
        QTRY_COMPARE_WITH_TIMEOUT(window.windowOpacity(), 1.0, kFadeWaitMs);

        AnimateFormBlend(&window, AW_BLEND | AW_HIDE);
        QVERIFY(window.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kFadeWaitMs);
        QCOMPARE(window.windowOpacity(), 1.0);

        // A fade-in replaces a fade-out still running: the window stays.
        AnimateFormBlend(&window, AW_BLEND);
        AnimateFormBlend(&window, AW_BLEND | AW_HIDE);
        AnimateFormBlend(&window, AW_BLEND | AW_ACTIVATE);
        // Once every fade has ended (a fade-out still running would hide it at its end).
        QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<QPropertyAnimation *>(), kFadeWaitMs);
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowOpacity(), 1.0);

        // A window fully up, faded in again, stays fully up: it does not blink.
        AnimateFormBlend(&window, AW_BLEND);
        QCOMPARE(window.windowOpacity(), 1.0);
        QVERIFY(!window.findChild<QPropertyAnimation *>());
    }

    // A visible window leaves and takes the stay-on-top style in place: it is
    // not shown again, so its show handlers do not run twice.
    void staysOnTopInPlace()
    {
        struct TCounting : QWidget
        {
            int Shows = 0;
            void showEvent(QShowEvent *) override { ++Shows; }
        } window;
        window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SetStaysOnTop(&window, false);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        SetStaysOnTop(&window, true);
        QVERIFY(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        QCOMPARE(window.Shows, 1);
    }

    void stayOnTopAndTaskbar()
    {
        QWidget window;
        window.show();
        SetTopmostNoActivate(&window);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        HideTaskbarButton(&window);
        QVERIFY(window.windowFlags().testFlag(Qt::Tool));
        QVERIFY(window.isVisible());

        QWidget hidden;
        SetTopmostNoActivate(&hidden);
        HideTaskbarButton(&hidden);
        QVERIFY(!hidden.isVisible());
    }

    void hideOwner()
    {
        QWidget owner;
        owner.show();
        QWidget tool(&owner, Qt::Tool);
        tool.show();
        HideOwnerWindow(&tool);
        QVERIFY(!owner.isVisible());
        HideOwnerWindow(&owner); // no owner: nothing happens
    }

    void moveOffLeft()
    {
        QWidget parent;
        QLabel label(&parent);
        label.setGeometry(30, 40, 120, 20);
        MoveOffLeft(&label);
        QCOMPARE(label.pos(), QPoint(-130, 40));
    }

    void smoothFont()
    {
        QFont font(QStringLiteral("Arial"), 12);
        SmoothFont(font);
        QCOMPARE(font.styleStrategy(), QFont::PreferAntialias);
    }

    void cloneControl()
    {
        QWidget wall;
        QLabel *word = new QLabel(QStringLiteral("Xin chào"), &wall);
        word->setObjectName(QStringLiteral("LabelWord"));
        word->setGeometry(5, 6, 70, 20);
        word->setStyleSheet(QStringLiteral("color: #ffffff"));
        word->setAlignment(Qt::AlignCenter);
        word->setWordWrap(true);
        QLabel *copy = CloneControl(word, 3);
        QVERIFY(copy);
        QCOMPARE(copy->objectName(), QStringLiteral("clone_3LabelWord"));
        QCOMPARE(word->objectName(), QStringLiteral("LabelWord"));
        QCOMPARE(copy->parentWidget(), &wall);
        QCOMPARE(copy->text(), word->text());
        QCOMPARE(copy->geometry(), word->geometry());
        QCOMPARE(copy->styleSheet(), word->styleSheet());
        QCOMPARE(copy->alignment(), word->alignment());
        QVERIFY(copy->wordWrap());
        QCOMPARE(CloneControl<QLabel>(nullptr, 1), nullptr);
    }

    // A full-screen window shows its visible children; a plain container shows
    // only its own visible children, so the gaps between them stay see-through,
    // while a container with a colour of its own shows whole.
    void childMask()
    {
        QWidget window;
        window.resize(800, 600);
        auto *word = new QLabel(QStringLiteral("word"), &window);
        word->setGeometry(10, 10, 50, 20);
        PaintPanel(word, QStringLiteral("e0a015"));
        auto *hidden = new QLabel(&window);
        hidden->setGeometry(400, 10, 50, 20);
        hidden->hide();
        auto *options = new QWidget(&window);
        options->setGeometry(100, 100, 200, 100);
        for (int row = 0; row < 2; ++row)
            (new QLabel(QStringLiteral("option"), options))->setGeometry(0, row * 40, 200, 30);
        auto *typing = new QWidget(&window);
        typing->setGeometry(100, 300, 200, 40);
        PaintPanel(typing, QStringLiteral("e0a015"));
        new QLabel(QStringLiteral("box"), typing);
        ShowOnlyChildren(&window);
        const QRegion expected = QRegion(10, 10, 50, 20) + QRegion(100, 100, 200, 30) + QRegion(100, 140, 200, 30)
                                 + QRegion(100, 300, 200, 40);
        QCOMPARE(window.mask(), expected);
        QVERIFY(!window.mask().contains(QPoint(150, 135))); // between the options
        // Away from a platform that cuts the window to its mask it stays see-through.
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        options->hide();
        typing->hide();
        word->hide();
        ApplyChildMask(&window);
        QVERIFY(!window.mask().isEmpty()); // not cleared: nothing shows
        QVERIFY(!window.mask().intersects(window.rect()));
    }

    void transparentWindow()
    {
        QWidget window;
        MakeTransparent(&window);
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!window.autoFillBackground());
    }
};

QTEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
