// The application-wide exception hooks: an exception that escapes an event
// handler goes through the hooks, newest first, and the process lives on
// until a hook ends it. And where an error snapshot may be written.

#include "base/ExceptionHooks.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "ui/ErrorSnapshot.h"
#include "ui/VorlaApplication.h"

#include <QEvent>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {
class TThrowingObject final : public QObject
{
public:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(event);
    }
};
} // namespace

class TestVorlaApplication : public QObject
{
    Q_OBJECT

public:
    explicit TestVorlaApplication(TVorlaApplication &app) : FApp(app) {}

private:
    TVorlaApplication &FApp;

private slots:
    void hooksRunNewestFirstUntilOneEndsTheChain()
    {
        QStringList order;
        const auto first = FApp.Hooks().Add([&](const std::exception &e) {
            order << QStringLiteral("main:") + QString::fromUtf8(e.what());
            return true;
        });
        auto second = FApp.Hooks().Add([&](const std::exception &) {
            order << QStringLiteral("preferences");
            return false; // lets it pass on
        });
        TThrowingObject object;
        QEvent event(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&object, &event), false);
        QCOMPARE(order, QStringList({"preferences", "main:handler failed"}));

        // A hook that ends the chain keeps the older ones from running.
        order.clear();
        const auto card = FApp.Hooks().Add([&](const std::exception &) {
            order << QStringLiteral("card");
            return true;
        });
        QCoreApplication::sendEvent(&object, &event);
        QCOMPARE(order, QStringList({"card"}));

        // A hook that goes is no longer asked.
        order.clear();
        second.Reset();
        QCOMPARE(FApp.Hooks().Count(), 2);
    }

    void snapshotNamesStayInTheirFolder_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Vorla: Word" << "Vorla: Word.bmp";
        QTest::newRow("separators") << "../../etc/x" << "_._.._etc_x.bmp";
        QTest::newRow("dots only") << ".." << "_..bmp";
        QTest::newRow("empty") << "" << "Vorla.bmp";
        QTest::newRow("backslash and newline") << "a\\b\nc" << "a_b_c.bmp";
    }

    void snapshotNamesStayInTheirFolder()
    {
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QTemporaryDir root;
        qputenv(RootEnvironmentVariable, root.path().toUtf8());
        const QString path = SnapshotPathFor(caption);
        QCOMPARE(path, GetExeFolder() + QStringLiteral("snapshots/") + name);
        QVERIFY(IsPlainFileName(QFileInfo(path).fileName()));
    }
};

int main(int argc, char **argv)
{
    TVorlaApplication app(argc, argv);
    TestVorlaApplication test(app);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_vorlaapplication.moc"
