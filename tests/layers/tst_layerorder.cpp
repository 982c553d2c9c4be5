// Every include of the program's sources points down the layers (or stays in
// its own), and no program file reaches into the tests.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// The layers, lowest first: a file may include its own layer and those before it.
const QStringList Layers{QStringLiteral("platform"), QStringLiteral("base"),    QStringLiteral("storage"),
                         QStringLiteral("learning"), QStringLiteral("content"), QStringLiteral("screens"),
                         QStringLiteral("ui"),       QStringLiteral("app")};

// Why the include of target from source (both paths from the project's root)
// breaks the order; empty when it does not.
QString IncludeFault(const QString &source, const QString &target)
{
    const qsizetype from = Layers.indexOf(source.section(u'/', 0, 0));
    if (from < 0)
        return {}; // not program code
    const QString top = target.section(u'/', 0, 0);
    if (top == u"tests" || top == u"support")
        return QStringLiteral("program code includes a test file");
    if (!target.contains(u'/'))
        return QStringLiteral("include without its layer folder");
    const qsizetype to = Layers.indexOf(top);
    if (to < 0)
        return QStringLiteral("include from outside the layers");
    if (to > from)
        return QStringLiteral("include points up from %1 to %2").arg(Layers.at(from), top);
    return {};
}

} // namespace

class TestLayerOrder : public QObject
{
    Q_OBJECT

private slots:
    void fault_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("fault");
        QTest::newRow("same layer") << "screens/panel/LearningLoop.cpp" << "screens/card/CardPorts.h" << false;
        QTest::newRow("down one layer") << "ui/card/WordCardWindow.h" << "screens/card/WordCard.h" << false;
        QTest::newRow("down to the bottom") << "app/main.cpp" << "platform/Desktop.h" << false;
        QTest::newRow("up one layer") << "learning/WordSchedule.h" << "content/WordSound.h" << true;
        QTest::newRow("screen logic to windows") << "screens/panel/LearningLoop.cpp" << "ui/panel/MainPanelWindow.h"
                                                 << true;
        QTest::newRow("storage to the entry") << "storage/Settings.cpp" << "app/Program.h" << true;
        QTest::newRow("program to test doubles") << "ui/Foo.cpp" << "support/FakeClock.h" << true;
        QTest::newRow("program to tests folder") << "base/Clock.cpp" << "tests/support/FakeClock.h" << true;
        QTest::newRow("no layer folder") << "base/Clock.cpp" << "Clock.h" << true;
        QTest::newRow("unknown folder") << "base/Clock.cpp" << "vendor/x.h" << true;
        QTest::newRow("tests may include anything") << "tests/ui/tst_x.cpp" << "app/main.h" << false;
    }
    void fault()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, fault);
        QCOMPARE(!IncludeFault(source, target).isEmpty(), fault);
    }

    // The whole tree as it stands.
    void sourcesKeepTheOrder()
    {
        const QString root = QStringLiteral(VORLA_SOURCE_DIR);
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                                QRegularExpression::MultilineOption);
        QStringList faults;
        int files = 0;
        for (const QString &layer : Layers) {
            QDirIterator it(root + u'/' + layer, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString source = path.mid(root.size() + 1);
                QFile file(path);
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
                ++files;
                const QString text = QString::fromUtf8(file.readAll());
                for (auto match = include.globalMatch(text); match.hasNext();) {
                    const QString target = match.next().captured(1);
                    const QString why = IncludeFault(source, target);
                    if (!why.isEmpty())
                        faults.append(QStringLiteral("%1: \"%2\": %3").arg(source, target, why));
                }
            }
        }
        QVERIFY2(files > 100, "the sources were not found");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayerOrder)
#include "tst_layerorder.moc"
