#include "screens/notices/SettingsSaveNotice.h"

#include "base/Clock.h"

#include <QFileInfo>

#include <cerrno>

TSettingsSaveNotice::TSettingsSaveNotice(TNotices &notices)
    : FNotices(notices), FListening([this](const TSettingsSave &save) { Heard(save); })
{
}

QString TSettingsSaveNotice::Reason(int error)
{
    const QString system = qt_error_string(error);
    QString words;
    switch (error) {
    case ENOSPC:
        words = QStringLiteral("ổ đĩa đầy");
        break;
    case EDQUOT:
        words = QStringLiteral("đã dùng hết dung lượng được phép trên ổ đĩa");
        break;
    case EROFS:
        words = QStringLiteral("ổ đĩa chỉ cho phép đọc");
        break;
    case EACCES:
    case EPERM:
        words = QStringLiteral("không có quyền ghi vào thư mục dữ liệu");
        break;
    case EIO:
        words = QStringLiteral("lỗi đọc ghi ổ đĩa");
        break;
    case ENOENT:
    case ENOTDIR:
        words = QStringLiteral("không tìm thấy thư mục dữ liệu");
        break;
    default:
        return system;
    }
    return words + QStringLiteral(" (") + system + u')';
}

QString TSettingsSaveNotice::Text(const QString &file, int error)
{
    const QString name = QFileInfo(file).fileName();
    if (name.compare(QStringLiteral("Vorla.ini.bak"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Không thể lưu bản sao lưu cài đặt Vorla.ini.bak: ") + Reason(error)
               + QStringLiteral(".\r\nBản sao lưu trước đó được giữ nguyên.");
    if (name.compare(QStringLiteral("Vorla.ini"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Không thể lưu cài đặt vào Vorla.ini: ") + Reason(error)
               + QStringLiteral(".\r\nVorla vẫn giữ các thay đổi và sẽ tự lưu lại khi có thể.");
    return QStringLiteral("Không thể lưu cài đặt vào ") + name + QStringLiteral(": ") + Reason(error)
           + QStringLiteral(".");
}

void TSettingsSaveNotice::Heard(const TSettingsSave &save)
{
    if (save.Error == 0) {
        FFailing.remove(save.File);
        return;
    }
    const QDateTime now = Clock().Now();
    const bool newTrouble = FFailing.isEmpty();
    FFailing.insert(save.File);
    if (!newTrouble && FShownAt.isValid() && FShownAt.msecsTo(now) < RepeatAfterMs)
        return;
    FShownAt = now;
    FNotices.ShowError(Text(save.File, save.Error));
}
