#include "storage/LessonFileCheck.h"

#include <QtTest>

#include <functional>

namespace {

QByteArray PageBytes(char fill)
{
    return QByteArray(4096, fill);
}

bool WriteBytes(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size();
}

} // namespace

// A lesson file remembered as read whole is taken as such only while it is the very same
// file, unchanged, and only once.
class TestLessonFileCheck : public QObject
{
    Q_OBJECT

    QTemporaryDir FRoot;

    QString Path(const QString &name) const { return FRoot.filePath(name); }

private slots:
    void takenOnlyForTheSameUnchangedFile_data()
    {
        QTest::addColumn<std::function<void(const QString &)>>("change");
        QTest::addColumn<bool>("taken");

        QTest::newRow("unchanged") << std::function<void(const QString &)>([](const QString &) {}) << true;
        QTest::newRow("rewritten in place, same size, later time")
            << std::function<void(const QString &)>([](const QString &path) {
                   QVERIFY(WriteBytes(path, PageBytes('b'), QIODevice::ReadWrite));
                   QFile file(path);
                   QVERIFY(file.open(QIODevice::ReadWrite));
                   QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60),
                                            QFileDevice::FileModificationTime));
               })
            << false;
        QTest::newRow("grown") << std::function<void(const QString &)>([](const QString &path) {
            QVERIFY(WriteBytes(path, PageBytes('c'), QIODevice::Append));
        }) << false;
        QTest::newRow("replaced by a copy") << std::function<void(const QString &)>([](const QString &path) {
            QVERIFY(QFile::copy(path, path + QStringLiteral(".copy")));
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(path + QStringLiteral(".copy"), path));
        }) << false;
        QTest::newRow("removed") << std::function<void(const QString &)>([](const QString &path) {
            QVERIFY(QFile::remove(path));
        }) << false;
    }

    void takenOnlyForTheSameUnchangedFile()
    {
        QFETCH(std::function<void(const QString &)>, change);
        QFETCH(bool, taken);
        const QString path = Path(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QFile::remove(path);
        QVERIFY(WriteBytes(path, PageBytes('a')));

        RememberCheckedWhole(path);
        change(path);

        QCOMPARE(TakeCheckedWhole(path), taken);
        // Once taken, or refused, it is forgotten.
        QVERIFY(!TakeCheckedWhole(path));
    }

    void anotherFileNeitherTakesNorKeepsIt()
    {
        const QString remembered = Path(QStringLiteral("remembered.dat"));
        const QString other = Path(QStringLiteral("other.dat"));
        QVERIFY(WriteBytes(remembered, PageBytes('a')));
        QVERIFY(QFile::copy(remembered, other));

        RememberCheckedWhole(remembered);
        QVERIFY(!TakeCheckedWhole(other));
        QVERIFY(!TakeCheckedWhole(remembered));

        // A later file remembered replaces the earlier one.
        RememberCheckedWhole(remembered);
        RememberCheckedWhole(other);
        QVERIFY(!TakeCheckedWhole(remembered));
        RememberCheckedWhole(other);
        QVERIFY(TakeCheckedWhole(other));

        // Nothing is remembered of a file that is not there.
        RememberCheckedWhole(Path(QStringLiteral("missing.dat")));
        QVERIFY(!TakeCheckedWhole(Path(QStringLiteral("missing.dat"))));
        QVERIFY(!TakeCheckedWhole(QString()));
    }
};

QTEST_GUILESS_MAIN(TestLessonFileCheck)
#include "tst_lessonfilecheck.moc"
