#include "base/ExceptionHooks.h"

#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// A hook that notes its name and ends the chain or not.
TExceptionHooks::THook Noting(QStringList &calls, const QString &name, bool ends)
{
    return [&calls, name, ends](const std::exception &) {
        calls << name;
        return ends;
    };
}

} // namespace

class TestExceptionHooks : public QObject
{
    Q_OBJECT

private slots:
    void newestFirstUntilOneEndsTheChain_data()
    {
        QTest::addColumn<QList<bool>>("ends"); // per hook, in the order added
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("handled");
        QTest::newRow("none ends it") << QList<bool>{false, false, false} << QStringList{"c", "b", "a"} << false;
        QTest::newRow("the middle one ends it") << QList<bool>{false, true, false} << QStringList{"c", "b"} << true;
        QTest::newRow("the newest ends it") << QList<bool>{true, true, true} << QStringList{"c"} << true;
        QTest::newRow("no hooks") << QList<bool>{} << QStringList{} << false;
    }
    void newestFirstUntilOneEndsTheChain()
    {
        QFETCH(QList<bool>, ends);
        QFETCH(QStringList, calls);
        QFETCH(bool, handled);
        TExceptionHooks hooks;
        QStringList seen;
        std::vector<TExceptionHooks::TRegistration> registrations;
        for (qsizetype i = 0; i < ends.size(); ++i)
            registrations.push_back(hooks.Add(Noting(seen, QString(QChar(char16_t(u'a' + i))), ends.at(i))));
        QCOMPARE(hooks.Handle(std::runtime_error("x")), handled);
        QCOMPARE(seen, calls);
    }

    void hookSeesTheException()
    {
        TExceptionHooks hooks;
        QString what;
        const auto registration = hooks.Add([&what](const std::exception &e) {
            what = QString::fromUtf8(e.what());
            return true;
        });
        QVERIFY(hooks.Handle(std::logic_error("broken")));
        QCOMPARE(what, QStringLiteral("broken"));
    }

    void registrationRemovesItsHookWhenItGoes()
    {
        TExceptionHooks hooks;
        QStringList seen;
        const auto kept = hooks.Add(Noting(seen, "kept", false));
        {
            const auto gone = hooks.Add(Noting(seen, "gone", true));
            QCOMPARE(hooks.Count(), 2);
        }
        QCOMPARE(hooks.Count(), 1);
        QVERIFY(!hooks.Handle(std::runtime_error("x")));
        QCOMPARE(seen, QStringList{"kept"});
    }

    void movedRegistrationKeepsOneHook()
    {
        TExceptionHooks hooks;
        QStringList seen;
        std::optional<TExceptionHooks::TRegistration> first(hooks.Add(Noting(seen, "first", false)));
        TExceptionHooks::TRegistration moved(std::move(*first));
        first.reset(); // the moved-from one removes nothing
        QCOMPARE(hooks.Count(), 1);

        TExceptionHooks::TRegistration other = hooks.Add(Noting(seen, "other", false));
        other = std::move(moved); // "other" goes, "first" stays
        QCOMPARE(hooks.Count(), 1);
        hooks.Handle(std::runtime_error("x"));
        QCOMPARE(seen, QStringList{"first"});

        other.Reset();
        other.Reset();
        QCOMPARE(hooks.Count(), 0);
    }

    // A hook may drop hooks while the chain runs: a dropped hook does not run
    // (its owner may be gone), and the hook that drops itself finishes its call.
    void hooksDroppedWhileTheChainRuns()
    {
        TExceptionHooks hooks;
        QStringList seen;
        auto oldest = std::make_unique<TExceptionHooks::TRegistration>(hooks.Add(Noting(seen, "oldest", false)));
        std::unique_ptr<TExceptionHooks::TRegistration> self;
        self = std::make_unique<TExceptionHooks::TRegistration>(
            hooks.Add([&seen, &self, &oldest, name = QStringLiteral("dropper")](const std::exception &) {
                self.reset();
                oldest.reset();
                seen << name; // the captures live on while the call runs
                return false;
            }));
        TExceptionHooks::TRegistration added;
        const auto adder = hooks.Add([&](const std::exception &) {
            seen << QStringLiteral("adder");
            if (hooks.Count() == 3)
                added = hooks.Add(Noting(seen, "added", false));
            return false;
        });

        QVERIFY(!hooks.Handle(std::runtime_error("x")));
        QCOMPARE(seen, (QStringList{"adder", "dropper"}));
        QCOMPARE(hooks.Count(), 2);

        seen.clear();
        QVERIFY(!hooks.Handle(std::runtime_error("x")));
        QCOMPARE(seen, (QStringList{"added", "adder"}));
    }

    // A step that two hooks share runs once for one exception, and again for the next.
    void sharedStepOncePerException()
    {
        TExceptionHooks hooks;
        QStringList ran;
        const auto share = [&ran](const QString &name) {
            return [&ran, name](const std::exception &) {
                if (TExceptionHooks::FirstInChain("recovery"))
                    ran << name;
                return false;
            };
        };
        const auto first = hooks.Add(share(QStringLiteral("older")));
        const auto second = hooks.Add(share(QStringLiteral("newer")));
        hooks.Handle(std::runtime_error("x"));
        hooks.Handle(std::runtime_error("y"));
        QCOMPARE(ran, (QStringList{"newer", "newer"}));
        // Outside a chain the step always runs.
        QVERIFY(TExceptionHooks::FirstInChain("recovery"));
        QVERIFY(TExceptionHooks::FirstInChain("recovery"));
    }
};

QTEST_GUILESS_MAIN(TestExceptionHooks)
#include "tst_exceptionhooks.moc"
