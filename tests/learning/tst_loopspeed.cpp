#include "base/ConvertError.h"
#include "learning/LoopSpeed.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(TSpeedContext)

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

// Line feed then carriage return, as the summary has them.
const QString kBreak = QStringLiteral("\n\r");

} // namespace

class TestLoopSpeed : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> FRoot;

private slots:
    void init()
    {
        FRoot = std::make_unique<QTemporaryDir>();
        qputenv(RootEnvironmentVariable, FRoot->path().toUtf8());
        QString root;
        QVERIFY(InitAppDataFolder(root));
        LoadDataFolder();
    }
    void cleanup()
    {
        qunsetenv(RootEnvironmentVariable);
        LoadDataFolder();
        FRoot.reset();
    }

    void computeSpeed_data()
    {
        QTest::addColumn<TSpeedContext>("context");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("displaySeconds");
        QTest::addColumn<int>("intervalSeconds");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<int>("displayMs");
        QTest::addColumn<int>("intervalMs");
        QTest::addColumn<QString>("summary");
        const auto L = TSpeedContext::Learning;
        const auto R = TSpeedContext::Reviewing;
        const auto W = TSpeedContext::WordWall;
        QTest::newRow("learning") << L << false << 3 << 3 << 1 << true << 3000 << 1000
                                  << "Học nhẹ nhàng - Đang chạy" + kBreak + "Thời gian hiển thị: 3 giây" + kBreak
                                         + "Từ mới xuất hiện sau: 1 giây";
        QTest::newRow("learning fast") << L << true << 3 << 3 << 1 << false << 1000 << 333
                                       << "Học nhanh (x3) - Tạm dừng" + kBreak + "Thời gian hiển thị: 1 giây" + kBreak
                                              + "Từ mới xuất hiện sau: 333 mili giây";
        QTest::newRow("reviewing") << R << false << 5 << 5 << 10 << true << 5000 << 10000
                                   << "Ôn nhẹ nhàng - Đang chạy" + kBreak + "Thời gian hiển thị: 5 giây" + kBreak
                                          + "Từ mới xuất hiện sau: 10 giây";
        QTest::newRow("reviewing fast") << R << true << 5 << 5 << 10 << true << 1000 << 2000
                                        << "Ôn nhanh (x5) - Đang chạy" + kBreak + "Thời gian hiển thị: 1 giây" + kBreak
                                               + "Từ mới xuất hiện sau: 2 giây";
        QTest::newRow("word wall") << W << false << 3 << 0 << 3 << true << 0 << 3000
                                   << "Xem từ từ " + kBreak + "Từ mới xuất hiện sau: 3 giây";
        QTest::newRow("word wall fast") << W << true << 3 << 0 << 3 << false << 0 << 1000
                                        << "Xem nhanh (x3)" + kBreak + "Từ mới xuất hiện sau: 1 giây";
        // Values outside what the panel's controls allow.
        QTest::newRow("learning, the 50 ms floor") << L << true << 99 << 3 << 1 << true << 30 << 50 << "";
        QTest::newRow("reviewing has no floor") << R << true << 99 << 5 << 1 << true << 50 << 10 << "";
        QTest::newRow("word wall has no floor") << W << true << 99 << 0 << 1 << true << 0 << 10 << "";
        QTest::newRow("zero seconds") << R << false << 1 << 0 << 0 << true << 1000 << 1000 << "";
        QTest::newRow("negative seconds") << L << false << 1 << -5 << -5 << true << 1000 << 1000 << "";
        QTest::newRow("huge seconds") << R << false << 1 << 2147483647 << 2147483647 << true << 99000 << 999000 << "";
        QTest::newRow("divisor 0") << L << true << 0 << 3 << 2 << true << 3000 << 2000 << "";
        QTest::newRow("divisor below 0") << R << true << -7 << 5 << 10 << true << 5000 << 10000 << "";
        QTest::newRow("huge divisor") << R << true << 2147483647 << 99 << 999 << true << 1000 << 10090 << "";
        QTest::newRow("divisor ignored at normal speed") << R << false << 7 << 5 << 10 << true << 5000 << 10000 << "";
    }
    void computeSpeed()
    {
        QFETCH(TSpeedContext, context);
        QFETCH(bool, fast);
        QFETCH(int, divisor);
        QFETCH(int, displaySeconds);
        QFETCH(int, intervalSeconds);
        QFETCH(bool, playing);
        QFETCH(int, displayMs);
        QFETCH(int, intervalMs);
        QFETCH(QString, summary);
        TSpeedInput in;
        in.Context = context;
        in.Fast = fast;
        in.Divisor = divisor;
        in.DisplaySeconds = displaySeconds;
        in.IntervalSeconds = intervalSeconds;
        in.Playing = playing;

        const TSpeedTimings out = ComputeSpeed(in);

        QCOMPARE(out.DisplayMs, displayMs);
        QCOMPARE(out.IntervalMs, intervalMs);
        QVERIFY(out.IntervalMs > 0);
        if (!summary.isEmpty())
            QCOMPARE(out.Summary, summary);
    }

    void speedText_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("50") << 50 << "50 mili giây";
        QTest::newRow("999") << 999 << "999 mili giây";
        QTest::newRow("1000") << 1000 << "1 giây";
        QTest::newRow("1999") << 1999 << "1 giây";
        QTest::newRow("999000") << 999000 << "999 giây";
    }
    void speedText()
    {
        QFETCH(int, ms);
        QFETCH(QString, text);
        QCOMPARE(SpeedText(ms), text);
    }

    // Each context reads its own keys.
    void readSpeedInput_data()
    {
        QTest::addColumn<bool>("wall");
        QTest::addColumn<QString>("step");
        QTest::addColumn<TSpeedContext>("context");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("interval");
        QTest::newRow("word wall") << true << "2" << TSpeedContext::WordWall << 13 << 0 << 23;
        QTest::newRow("learning") << false << "1" << TSpeedContext::Learning << 11 << 31 << 21;
        QTest::newRow("reviewing") << false << "2" << TSpeedContext::Reviewing << 12 << 32 << 22;
    }
    void readSpeedInput()
    {
        QFETCH(bool, wall);
        QFETCH(QString, step);
        QFETCH(TSpeedContext, context);
        QFETCH(int, divisor);
        QFETCH(int, display);
        QFETCH(int, interval);
        SetStep(step);
        const QList<std::pair<const char *, const char *>> values{
            {SettingKey::SpeedFastLearn, "11"},     {SettingKey::SpeedFastReview, "12"},
            {SettingKey::SpeedFastWordListing, "13"}, {SettingKey::LearnSpeedWin, "21"},
            {SettingKey::ReviewSpeedWin, "22"},     {SettingKey::WordListingSpeedWin, "23"},
            {SettingKey::LearnSpeedWord, "31"},     {SettingKey::ReviewSpeedWord, "32"},
            {SettingKey::SpeedReview, "F"},         {SettingKey::SpeedWordListing, "F"},
            {SettingKey::SpeedLearn, "F"}};
        for (const auto &[key, value] : values)
            WriteSetting(Key(key), QString::fromLatin1(value));
        SetPaused();

        const TSpeedInput in = ReadSpeedInput(wall);

        QCOMPARE(in.Context, context);
        QVERIFY(in.Fast);
        QCOMPARE(in.Divisor, divisor);
        QCOMPARE(in.DisplaySeconds, display);
        QCOMPARE(in.IntervalSeconds, interval);
        QVERIFY(!in.Playing);
    }

    void readSpeedInputRaisesOnAValueThatIsNoNumber()
    {
        WriteSetting(Key(SettingKey::LearnSpeedWin), QStringLiteral("1 s"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, ReadSpeedInput(false));
        WriteSetting(Key(SettingKey::LearnSpeedWin), QStringLiteral("99999999999"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, ReadSpeedInput(false));
    }

    void chooseAccent_data()
    {
        QTest::addColumn<QString>("accent");
        QTest::addColumn<bool>("us");
        QTest::addColumn<bool>("uk");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("uk, both") << "uk" << true << true << "uk";
        QTest::newRow("uk, only us") << "uk" << true << false << "us";
        QTest::newRow("uk, only uk") << "uk" << false << true << "uk";
        QTest::newRow("uk, none") << "uk" << false << false << "uk";
        QTest::newRow("us, both") << "us" << true << true << "us";
        QTest::newRow("us, only uk") << "us" << false << true << "uk";
        QTest::newRow("us, none") << "us" << false << false << "us";
        QTest::newRow("other text") << "au" << false << true << "au";
    }
    void chooseAccent()
    {
        QFETCH(QString, accent);
        QFETCH(bool, us);
        QFETCH(bool, uk);
        QFETCH(QString, chosen);
        QCOMPARE(ChooseAccent(accent, us, uk), chosen);
    }
};

QTEST_GUILESS_MAIN(TestLoopSpeed)
#include "tst_loopspeed.moc"
