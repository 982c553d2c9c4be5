// The help bubble in the assembled program, in virtual time on a fixed
// 1920x1080 offscreen screen: OK confirms a topic for good, the timer (held by
// the mouse), a click on the text and "Tắt" close it without confirming, a
// confirmed topic shows no window at all, "?" opens the topic's help page, both
// places, failures of the seen-topics table caught and logged, and the topics
// raised by the panel's layouts and the display window, held at the start until
// released. Every topic is saved
// as a PNG picture under the build folder and checked for room.

#include "support/HoverEvents.h"
#include "support/LogCapture.h"
#include "support/RecordingLauncher.h"
#include "support/StartedMainWindow.h"

#include "platform/Desktop.h"
#include "ui/panel/DisplayWindow.h"

#include <QPushButton>

namespace {

const QString Pictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");
} // namespace

class TestHelpBubbleWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FRoot;
    std::unique_ptr<TScriptedMessageBoxes> FBoxes;
    std::unique_ptr<TStartedMainWindow> W;
    TRecordingLauncher FLauncher;
    std::unique_ptr<TScopedShellLauncher> FShell;

    THelpBubbleWindow &Bubble() { return W->Program.HelpBubble(); }
    bool Viewed(int topic) { return W->Program.State().MainDatabase->IsHelpViewed(quint8(topic)); }
    QString LastNotice() { return W->Program.Notices().Label()->text(); }

private slots:
    void init()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        PrepareProgramRoot(*FRoot);
        FBoxes = std::make_unique<TScriptedMessageBoxes>();
        W = std::make_unique<TStartedMainWindow>(*FBoxes);
        FShell = std::make_unique<TScopedShellLauncher>(FLauncher);
        FLauncher.Urls.clear();
        QVERIFY(W->Start());
        W->Program.HideHelp();
    }
    void cleanup()
    {
        W.reset();
        FShell.reset();
        FBoxes.reset();
        FRoot.reset();
    }

    void okConfirmsForGood()
    {
        W->Program.ShowHelpTopic(4);
        QVERIFY(Bubble().isVisible());
        QCOMPARE(Bubble().Logic().Topic(), 4);
        QVERIFY(!Viewed(4));
        QTest::mouseClick(Bubble().OkButton(), Qt::LeftButton);
        QVERIFY(!Bubble().isVisible());
        QVERIFY(Viewed(4));
        // Never again: no window at all, not even an empty one, and nothing waits to close it.
        W->Program.ShowHelpTopic(4);
        QVERIFY(!Bubble().isVisible());
        QVERIFY(!Bubble().Logic().DisplayTimer().Enabled());
        W->Scheduler.AdvanceBy(20'000);
        QVERIFY(!Bubble().isVisible());
        // Other topics still show.
        W->Program.ShowHelpTopic(5);
        QVERIFY(Bubble().isVisible());
    }

    // Each way of closing that leaves the topic unconfirmed: it shows again next time.
    void closesWithoutConfirming_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("timer") << "timer";
        QTest::newRow("text click") << "text";
        QTest::newRow("Tắt") << "off";
    }
    void closesWithoutConfirming()
    {
        QFETCH(QString, how);
        // The learning loop runs on in virtual time, and each of its learning
        // layouts raises topic 1 in place of this one: held here, only the
        // bubble's own timer runs while time moves.
        W->Program.Loop().Timer().SetEnabled(false);
        W->Program.ShowHelpTopic(3);
        QVERIFY(Bubble().isVisible());
        if (how == u"timer") {
            // The mouse on the bubble holds it; after leaving it a full period runs.
            W->Scheduler.AdvanceBy(6'000);
            SendEnter(Bubble());
            W->Scheduler.AdvanceBy(30'000);
            QVERIFY(Bubble().isVisible());
            SendLeave(Bubble());
            W->Scheduler.AdvanceBy(11'999);
            QVERIFY(Bubble().isVisible());
            W->Scheduler.AdvanceBy(1);
        } else if (how == u"text") {
            QTest::mouseClick(Bubble().TopicText(), Qt::LeftButton);
        } else {
            SendEnter(*Bubble().TurnOffLabel());
            QVERIFY(Bubble().TurnOffLabel()->font().bold());
            QTest::mouseClick(Bubble().TurnOffLabel(), Qt::LeftButton);
            QCOMPARE(LastNotice(), QStringLiteral("Vorla sẽ không hiển thị hướng dẫn nữa!"));
            QVERIFY(!GetShowHelp());
        }
        QVERIFY(!Bubble().isVisible());
        QVERIFY(!Viewed(3));
        W->Program.ShowHelpTopic(3);
        // After "Tắt" no topic shows at all; otherwise the same topic again.
        QCOMPARE(Bubble().isVisible(), how != u"off");
        if (how == u"off") {
            W->Program.ShowHelpTopic(14);
            QVERIFY(!Bubble().isVisible());
        }
    }

    // At the program's start the bubble is held until the panel is drawn: a topic
    // asked for meanwhile waits, the last one asked for shows at the release, and
    // a hide meanwhile means none shows.
    void heldUntilReleased_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("shownAfterRelease"); // 0: no bubble
        QTest::newRow("a layout's topic") << "layout" << 2;
        QTest::newRow("the last topic asked for") << "layout 5" << 5;
        QTest::newRow("hidden before the release") << "layout hide" << 0;
        QTest::newRow("asked for after a hide") << "hide 7" << 7;
        QTest::newRow("nothing asked for") << "" << 0;
    }
    void heldUntilReleased()
    {
        QFETCH(QString, steps);
        QFETCH(int, shownAfterRelease);
        THelpBubble &logic = Bubble().Logic();
        logic.Hold();
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            if (step == u"layout")
                W->Program.Loop().StartReviewMode(); // its layout raises topic 2
            else if (step == u"hide")
                W->Program.HideHelp();
            else
                W->Program.ShowHelpTopic(step.toInt());
            QVERIFY(!Bubble().isVisible());
            QVERIFY(!logic.DisplayTimer().Enabled());
        }
        logic.Release();
        QCOMPARE(Bubble().isVisible(), shownAfterRelease != 0);
        if (shownAfterRelease != 0) {
            QCOMPARE(logic.Topic(), shownAfterRelease);
            QVERIFY(logic.DisplayTimer().Enabled());
        }
        // Released for good: a second release shows nothing again, and topics show at once.
        W->Program.HideHelp();
        logic.Release();
        QVERIFY(!Bubble().isVisible());
        W->Program.ShowHelpTopic(4);
        QVERIFY(Bubble().isVisible());
    }

    void questionOpensTheTopicsPage()
    {
        W->Program.ShowHelpTopic(15);
        QTest::mouseClick(Bubble().QuestionButton(), Qt::LeftButton);
        QCOMPARE(FLauncher.Urls.size(), 1);
        QVERIFY2(FLauncher.Urls.constFirst().toString().endsWith(QStringLiteral("/addon/vorla.php?task=help&hid=15")),
                 qPrintable(FLauncher.Urls.constFirst().toString()));
        QVERIFY(Bubble().isVisible());
        QVERIFY(!Viewed(15));
    }

    void placement_data()
    {
        QTest::addColumn<QString>("position");
        QTest::newRow("panel in the middle") << "M";
        QTest::newRow("panel at the left") << "L";
    }
    void placement()
    {
        QFETCH(QString, position);
        SetControlPanelPosition(position);
        W->Form.PlaceControlPanel();
        W->Program.ShowHelpTopic(12);
        const int bottom = GetWorkAreaBottom();
        const int top = position == u"L" ? bottom - Bubble().height() - W->Form.height() - 95
                                         : bottom - Bubble().height() - 5;
        QCOMPARE(Bubble().pos(), QPoint(5, top));
        // With the panel at the left the bubble stands clear above it.
        if (position == u"L")
            QVERIFY(Bubble().geometry().bottom() < W->Form.geometry().top());
        QVERIFY(Bubble().grab().save(Pictures + QStringLiteral("help_place_") + position + QStringLiteral(".png")));
    }

    // A seen-topics table that cannot be read or written is logged; the bubble
    // stays away and the program goes on.
    void seenTableErrorsAreCaught()
    {
        TLogCapture log;
        W->Program.ShowHelpTopic(6);
        QVERIFY(Bubble().isVisible());
        W->Program.State().MainDatabase->Execute(QStringLiteral("DROP TABLE helps"));
        QTest::mouseClick(Bubble().OkButton(), Qt::LeftButton);
        QVERIFY(!Bubble().isVisible());
        QVERIFY(log.Has(QStringLiteral("storing a help topic as seen")));
        W->Program.ShowHelpTopic(6);
        QVERIFY(!Bubble().isVisible());
        QVERIFY(log.Has(QStringLiteral("reading the seen help topics")));
        // The exercises that raise topics still start.
        W->Program.Exercises().StartTest();
        QVERIFY(GetTesting());
    }

    void panelAndDisplayWindowRaiseTopics()
    {
        // The reviewing step's layout raises 2, the learning step's 1.
        W->Program.Loop().StartReviewMode();
        QVERIFY(Bubble().isVisible());
        QCOMPARE(Bubble().Logic().Topic(), 2);
        W->Program.Loop().StartLearnMode();
        QCOMPARE(Bubble().Logic().Topic(), 1);
        W->Program.HideHelp();
        // The display window: 16 when it opens, the bubble hidden when it closes.
        W->Form.LabelDisplayClick();
        QVERIFY(W->Form.DisplayWindow()->isVisible());
        QCOMPARE(Bubble().Logic().Topic(), 16);
        QVERIFY(Bubble().isVisible());
        W->Form.LabelDisplayClick();
        QVERIFY(!Bubble().isVisible());
        // The statistics image: 14.
        W->Program.Statistics().Logic().Toggle();
        QCOMPARE(Bubble().Logic().Topic(), 14);
        W->Program.Statistics().Logic().Toggle();
        QVERIFY(!Bubble().isVisible());
        // The loved words' list: 13; the drag-to-match practice (through its cards): 3.
        W->Program.WordLists().OpenLovedWords();
        QCOMPARE(Bubble().Logic().Topic(), 13);
        W->Program.Exercises().StartPractise();
        QCOMPARE(Bubble().Logic().Topic(), 3);
        QVERIFY(Bubble().isVisible());
    }

    void everyTopicRendered()
    {
        QVERIFY(QDir().mkpath(Pictures));
        WriteSetting(QString::fromLatin1(SettingKey::ShowMeaningAfter), QStringLiteral("3"));
        for (const THelpTopic &topic : HelpTopics()) {
            W->Program.ShowHelpTopic(topic.Topic);
            QVERIFY2(Bubble().isVisible(), qPrintable(QString::number(topic.Topic)));
            QVERIFY(Bubble().grab().save(Pictures + QStringLiteral("help_topic_%1.png").arg(topic.Topic, 2, 10, QChar(u'0'))));
            QCOMPARE(Bubble().TopicPanel()->objectName(), topic.Panel);
            QVERIFY2(Bubble().TextFits(), qPrintable(QString::number(topic.Topic)));
            QVERIFY(Bubble().height() < 400);
            if (topic.DelayBoxes) {
                QCOMPARE(Bubble().TopicPanel()->findChild<QLabel *>(QStringLiteral("EditShowMeaningAfter"))->text(),
                         QStringLiteral("3"));
                QCOMPARE(Bubble().TopicPanel()->findChild<QLabel *>(QStringLiteral("EditShowWordAfter"))->text(),
                         QStringLiteral("2"));
            }
        }
        QVERIFY(!FindHelpTopic(18));
        W->Program.ShowHelpTopic(18);
        QVERIFY(!Bubble().isVisible());
    }
};

QTEST_MAIN(TestHelpBubbleWindow)
#include "tst_helpbubblewindow.moc"
