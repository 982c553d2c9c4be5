#include <QtTest>

// Checks the test environment itself: headless platform and dummy audio driver.
class TestSkeleton : public QObject
{
    Q_OBJECT
private slots:
    void headlessEnvironment()
    {
        QVERIFY(qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"));
        QCOMPARE(qgetenv("SDL_AUDIODRIVER"), QByteArray("dummy"));
    }
};

QTEST_GUILESS_MAIN(TestSkeleton)
#include "tst_skeleton.moc"
