// The notice that settings cannot be saved: once per trouble, with the file
// and the reason, not once per failed write.

#include "screens/notices/SettingsSaveNotice.h"
#include "support/FakeClock.h"
#include "support/RecordingNotices.h"

#include <QTest>

#include <cerrno>

namespace {
const QString Settings = QStringLiteral("/data/Vorla/Vorla.ini");
const QString Backup = QStringLiteral("/data/Vorla/Vorla.ini.bak");
const QString AppIni = QStringLiteral("/home/u/.local/share/Vorla/App.ini");
} // namespace

class TestSettingsSaveNotice : public QObject
{
    Q_OBJECT

private slots:
    // Failures of the same trouble, of any settings file, make one notice;
    // a new one comes only after every failing file was written again, or
    // after half an hour of failing.
    void oneNoticePerTrouble()
    {
        TFakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        const TScopedClock useClock(clock);
        TRecordingNotices notices;
        const TSettingsSaveNotice notice(notices);

        ReportSettingsSave(Settings, true, 0);
        QVERIFY(notices.Shown.isEmpty());
        for (int write = 0; write < 20; ++write) {
            ReportSettingsSave(Settings, false, ENOSPC);
            clock.AdvanceSecs(10);
        }
        ReportSettingsSave(Backup, false, ENOSPC);
        QCOMPARE(notices.Shown.size(), 1);
        QCOMPARE(notices.Shown.first().Kind, TNoticeKind::Error);
        QCOMPARE(notices.Shown.first().Text, TSettingsSaveNotice::Text(Settings, ENOSPC));

        // Written again, but the backup still fails: the same trouble.
        ReportSettingsSave(Settings, true, 0);
        ReportSettingsSave(Settings, false, ENOSPC);
        QCOMPARE(notices.Shown.size(), 1);
        // Every file written again: the next failure is news.
        ReportSettingsSave(Backup, true, 0);
        ReportSettingsSave(Settings, true, 0);
        QCOMPARE(notices.Shown.size(), 1);
        ReportSettingsSave(AppIni, false, EROFS);
        QCOMPARE(notices.Shown.size(), 2);
        QCOMPARE(notices.Shown.last().Text, TSettingsSaveNotice::Text(AppIni, EROFS));

        // Failing on and on: a reminder after half an hour, not before.
        clock.AdvanceMSecs(TSettingsSaveNotice::RepeatAfterMs - 1);
        ReportSettingsSave(AppIni, false, EROFS);
        QCOMPARE(notices.Shown.size(), 2);
        clock.AdvanceMSecs(1);
        ReportSettingsSave(AppIni, false, EROFS);
        QCOMPARE(notices.Shown.size(), 3);

        // A failure without an error number is no write at all.
        ReportSettingsSave(AppIni, true, 0);
        ReportSettingsSave(Settings, false, 0);
        QCOMPARE(notices.Shown.size(), 3);
    }

    // What was not saved, and why: the user's words and the system's.
    void texts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("expected");
        const auto system = [](int error) { return qt_error_string(error); };
        QTest::newRow("settings, full disk")
            << Settings << ENOSPC
            << QStringLiteral("Không thể lưu cài đặt vào Vorla.ini: ổ đĩa đầy (") + system(ENOSPC)
                   + QStringLiteral(").\r\nVorla vẫn giữ các thay đổi và sẽ tự lưu lại khi có thể.");
        QTest::newRow("backup, read-only disk")
            << Backup << EROFS
            << QStringLiteral("Không thể lưu bản sao lưu cài đặt Vorla.ini.bak: ổ đĩa chỉ cho phép đọc (") + system(EROFS)
                   + QStringLiteral(").\r\nBản sao lưu trước đó được giữ nguyên.");
        QTest::newRow("App.ini, no write permission")
            << AppIni << EACCES
            << QStringLiteral("Không thể lưu cài đặt vào App.ini: không có quyền ghi vào thư mục dữ liệu (")
                   + system(EACCES) + QStringLiteral(").");
        QTest::newRow("settings, disk error")
            << Settings << EIO
            << QStringLiteral("Không thể lưu cài đặt vào Vorla.ini: lỗi đọc ghi ổ đĩa (") + system(EIO)
                   + QStringLiteral(").\r\nVorla vẫn giữ các thay đổi và sẽ tự lưu lại khi có thể.");
        QTest::newRow("settings, quota")
            << Settings << EDQUOT
            << QStringLiteral("Không thể lưu cài đặt vào Vorla.ini: đã dùng hết dung lượng được phép trên ổ đĩa (")
                   + system(EDQUOT) + QStringLiteral(").\r\nVorla vẫn giữ các thay đổi và sẽ tự lưu lại khi có thể.");
        QTest::newRow("App.ini, another reason: the system's words")
            << AppIni << ENAMETOOLONG
            << QStringLiteral("Không thể lưu cài đặt vào App.ini: ") + system(ENAMETOOLONG) + QStringLiteral(".");
    }
    void texts()
    {
        QFETCH(QString, file);
        QFETCH(int, error);
        QFETCH(QString, expected);
        QCOMPARE(TSettingsSaveNotice::Text(file, error), expected);
    }
};

QTEST_GUILESS_MAIN(TestSettingsSaveNotice)
#include "tst_settingssavenotice.moc"
