#include "base/Clock.h"
#include "base/Timer.h"
#include "base/Wait.h"
#include "support/FakeScheduler.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace {

// Keeps calling poke every few milliseconds while it lives.
class TPoker
{
public:
    explicit TPoker(std::function<void()> poke)
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, std::move(poke));
        FTimer.start(3);
    }

private:
    QTimer FTimer;
};

// A timer that must fire gets this long: a loaded machine may hold the event
// loop back for seconds. The waits end as soon as it has fired.
constexpr int kFireWaitMs = 30'000;

} // namespace

// The program's timers over QTimer, in real time with short periods, and the
// tests' virtual-time scheduler.
class TestTimer : public QObject
{
    Q_OBJECT

private slots:
    // --- QTimer-backed timers ---

    void newTimerIsDisabledWithOneSecond()
    {
        const auto timer = CreateTimer();
        QVERIFY(!timer->Enabled());
        QCOMPARE(timer->Interval(), 1000);
    }

    // Calls that must not restart the period: were they to, the pokes (every
    // 3 ms) would keep a 25 ms timer from ever firing.
    void callsThatKeepThePeriod_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::newRow("enable an enabled timer") << true;
        QTest::newRow("set the same interval") << false;
    }
    void callsThatKeepThePeriod()
    {
        QFETCH(bool, enable);
        const auto timer = CreateTimer();
        int fires = 0;
        timer->OnTimer = [&] { ++fires; };
        timer->SetInterval(25);
        timer->SetEnabled(true);
        TPoker poker([&] {
            if (enable)
                timer->SetEnabled(true);
            else
                timer->SetInterval(25);
        });
        QTRY_VERIFY_WITH_TIMEOUT(fires > 0, kFireWaitMs);
    }

    void newIntervalRestartsThePeriod()
    {
        const auto timer = CreateTimer();
        QElapsedTimer clock;
        qint64 firedAt = -1;
        timer->OnTimer = [&] {
            if (firedAt < 0)
                firedAt = clock.elapsed();
        };
        timer->SetInterval(40);
        timer->SetEnabled(true);
        clock.start();
        QTimer::singleShot(20, Qt::PreciseTimer, this, [&] { timer->SetInterval(45); });
        QTRY_VERIFY_WITH_TIMEOUT(firedAt >= 0, kFireWaitMs);
        QVERIFY2(firedAt >= 63, qPrintable(QString::number(firedAt))); // 20 + 45, not 40
    }

    void intervalZeroNeverFires()
    {
        const auto timer = CreateTimer();
        int fires = 0;
        timer->OnTimer = [&] { ++fires; };
        timer->SetInterval(0);
        timer->SetEnabled(true);
        QTest::qWait(30);
        QCOMPARE(fires, 0);
        QVERIFY(timer->Enabled());
        timer->SetInterval(2);
        QTRY_VERIFY_WITH_TIMEOUT(fires > 0, kFireWaitMs);
        timer->SetEnabled(false);
        const int stopped = fires;
        QTest::qWait(20);
        QCOMPARE(fires, stopped);
    }

    // A nested event loop inside the handler lets other timers fire, never
    // the same one again, even after the handler restarted its timer (a new
    // QTimer period is not held back by the event loop). The other timer is due
    // long before the wait ends, so it fires inside it however busy the machine.
    void handlerIsNeverReentered()
    {
        const auto self = CreateTimer();
        const auto other = CreateTimer();
        int selfFires = 0, otherFiresInside = 0, depth = 0, deepest = 0;
        other->OnTimer = [&] {
            if (depth > 0)
                ++otherFiresInside;
        };
        self->OnTimer = [&] {
            ++selfFires;
            deepest = std::max(deepest, ++depth);
            if (selfFires == 1) {
                self->SetInterval(3);
                WaitWithMessages(40);
            }
            --depth;
        };
        for (TTimer *t : {self.get(), other.get()}) {
            t->SetInterval(2);
            t->SetEnabled(true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(selfFires >= 2, kFireWaitMs);
        QCOMPARE(deepest, 1);
        QVERIFY(otherFiresInside >= 1);
    }

    // The handler may destroy its own timer (ASan watches the rest).
    void handlerDestroysItsTimer()
    {
        auto timer = CreateTimer();
        bool fired = false;
        timer->OnTimer = [&] {
            fired = true;
            timer.reset();
        };
        timer->SetInterval(1);
        timer->SetEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(fired, kFireWaitMs);
        QVERIFY(!timer);
    }

    // --- virtual time ---

    // Order by due moment, ties by creation; periodic re-arm; the clock reads
    // each due moment during its handler; interval 0 and disabled never fire.
    void firesInTimeOrder()
    {
        TFakeScheduler scheduler;
        const auto scope = scheduler.Install();
        const QDateTime start = Clock().Now();
        QStringList log;
        std::vector<std::unique_ptr<TTimer>> timers;
        const auto add = [&](const QString &name, int interval, bool enabled) {
            timers.push_back(CreateTimer());
            TTimer &t = *timers.back();
            t.OnTimer = [&, name] {
                log << QStringLiteral("%1@%2").arg(name).arg(scheduler.Now());
                QCOMPARE(start.msecsTo(Clock().Now()), scheduler.Now());
            };
            t.SetInterval(interval);
            t.SetEnabled(enabled);
        };
        add("A", 30, true);
        add("B", 20, true);
        add("C", 20, true);
        add("zero", 0, true);
        add("off", 5, false);
        scheduler.AdvanceBy(60);
        QCOMPARE(log.join(u' '), QStringLiteral("B@20 C@20 A@30 B@40 C@40 A@60 B@60 C@60"));
        QCOMPARE(scheduler.Now(), 60);
        QCOMPARE(start.msecsTo(Clock().Now()), 60);
        QCOMPARE(scheduler.FireCount(*timers[0]), 2);
        QCOMPARE(scheduler.FireCount(*timers[1]), 3);
        QCOMPARE(scheduler.FireCount(*timers[3]), 0);
        QCOMPARE(scheduler.FireCount(), 8);
        QCOMPARE(scheduler.RunningTimerCount(), 3);
        QCOMPARE(scheduler.NextDue(), std::optional<qint64>(80));
    }

    // A 100 ms timer enabled at 0; at 60 ms something is done to it. When does it
    // fire first?
    void changesToARunningTimer_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("firstFire"); // -1: not within 300 ms
        QTest::newRow("enable again") << "enable" << qint64(100);
        QTest::newRow("same interval") << "interval 100" << qint64(100);
        QTest::newRow("new interval") << "interval 50" << qint64(110);
        QTest::newRow("disable, enable") << "off on" << qint64(160);
        QTest::newRow("interval 0") << "interval 0" << qint64(-1);
        QTest::newRow("disable") << "off" << qint64(-1);
    }
    void changesToARunningTimer()
    {
        QFETCH(QString, change);
        QFETCH(qint64, firstFire);
        TFakeScheduler scheduler;
        const auto timer = scheduler.CreateTimer();
        qint64 firedAt = -1;
        timer->OnTimer = [&] {
            if (firedAt < 0)
                firedAt = scheduler.Now();
        };
        timer->SetInterval(100);
        timer->SetEnabled(true);
        scheduler.AdvanceBy(60);
        if (change == u"enable")
            timer->SetEnabled(true);
        else if (change.startsWith(u"interval "))
            timer->SetInterval(change.sliced(9).toInt());
        else
            for (const QString &step : change.split(u' '))
                timer->SetEnabled(step == u"on");
        scheduler.AdvanceBy(240);
        QCOMPARE(firedAt, firstFire);
    }

    // A wait inside a handler fires the other timers on the way, never the
    // timer itself, and moves the clock.
    void waitInsideAHandler()
    {
        TFakeScheduler scheduler;
        const auto scope = scheduler.Install();
        const QDateTime start = Clock().Now();
        QStringList log;
        const auto self = CreateTimer();
        const auto other = CreateTimer();
        self->OnTimer = [&] {
            log << QStringLiteral("self@%1").arg(scheduler.Now());
            if (scheduler.FireCount(*self) == 1) {
                WaitWithMessages(35);
                log << QStringLiteral("back@%1").arg(start.msecsTo(Clock().Now()));
            }
        };
        other->OnTimer = [&] { log << QStringLiteral("other@%1").arg(scheduler.Now()); };
        for (TTimer *t : {self.get(), other.get()}) {
            t->SetInterval(10);
            t->SetEnabled(true);
        }
        scheduler.AdvanceBy(50);
        // self, held back while its handler ran, fires once late and keeps its
        // period from there.
        QCOMPARE(log.join(u' '),
                 QStringLiteral("self@10 other@10 other@20 other@30 other@40 back@45 self@45 other@50"));
        QCOMPARE(scheduler.NextDue(), std::optional<qint64>(55));
    }

    // Waits inside waits: no timer with a handler on the stack fires; each
    // overdue timer fires once when its handler has returned.
    void nestedWaits()
    {
        TFakeScheduler scheduler;
        const auto scope = scheduler.Install();
        QStringList log;
        const auto a = CreateTimer(), b = CreateTimer(), c = CreateTimer();
        const auto handler = [&](const QString &name, TTimer &timer, int wait) {
            return [&, name, wait] {
                log << QStringLiteral("%1@%2").arg(name).arg(scheduler.Now());
                if (scheduler.FireCount(timer) == 1)
                    WaitWithMessages(wait);
            };
        };
        a->OnTimer = handler("A", *a, 100); // 10 .. 110
        b->OnTimer = handler("B", *b, 40);  // 30 .. 70, inside A's wait
        c->OnTimer = handler("C", *c, 0);
        a->SetInterval(10);
        b->SetInterval(30);
        c->SetInterval(25);
        for (TTimer *t : {a.get(), b.get(), c.get()})
            t->SetEnabled(true);
        scheduler.AdvanceBy(10);
        QCOMPARE(log.join(u' '), QStringLiteral("A@10 C@25 B@30 C@50 B@70 C@75 B@90 C@100 A@110"));
        QCOMPARE(scheduler.Now(), 110);
    }

    void runUntil()
    {
        TFakeScheduler scheduler;
        const auto timer = scheduler.CreateTimer();
        int fires = 0;
        timer->OnTimer = [&] { ++fires; };
        timer->SetInterval(7);
        timer->SetEnabled(true);
        QVERIFY(scheduler.RunUntil([&] { return fires == 3; }, 100));
        QCOMPARE(scheduler.Now(), 21);
        QVERIFY(scheduler.RunUntil([&] { return fires == 3; }, 100)); // holds already: no time passes
        QCOMPARE(scheduler.Now(), 21);
        QVERIFY(!scheduler.RunUntil([] { return false; }, 50));
        QCOMPARE(scheduler.Now(), 71);
        QCOMPARE(fires, 10);
    }

    void timersAndTheirScheduler()
    {
        std::unique_ptr<TTimer> survivor;
        {
            TFakeScheduler scheduler;
            auto doomed = scheduler.CreateTimer();
            doomed->OnTimer = [&] { doomed.reset(); }; // destroyed by its own handler
            doomed->SetEnabled(true);
            survivor = scheduler.CreateTimer();
            survivor->SetEnabled(true);
            scheduler.AdvanceBy(1000);
            QVERIFY(!doomed);
            QCOMPARE(scheduler.FireCount(*survivor), 1);
            QCOMPARE(scheduler.RunningTimerCount(), 1);
        }
        survivor->SetInterval(5); // outlives the scheduler: harmless, never fires
        QCOMPARE(survivor->Interval(), 5);
    }

    // Install puts the clock, the timers and the waits in place and takes them
    // away again.
    void installReplacesAllThree()
    {
        TFakeClock clock(QDateTime(QDate(2020, 5, 6), QTime(7, 0)));
        TFakeScheduler scheduler(clock);
        {
            const auto scope = scheduler.Install();
            QCOMPARE(&Clock(), &clock);
            QCOMPARE(&WaiterSeam().Get(), static_cast<TWaiter *>(&scheduler));
            const auto timer = CreateTimer();
            timer->SetEnabled(true);
            WaitWithMessages(2500);
            QCOMPARE(scheduler.FireCount(*timer), 2);
            QCOMPARE(clock.Now(), QDateTime(QDate(2020, 5, 6), QTime(7, 0, 2, 500)));
        }
        QVERIFY(&Clock() != &clock);
        QVERIFY(&WaiterSeam().Get() != static_cast<TWaiter *>(&scheduler));
        QCOMPARE(scheduler.FireCount(*CreateTimer()), 0);
    }
};

QTEST_GUILESS_MAIN(TestTimer)
#include "tst_timer.moc"
