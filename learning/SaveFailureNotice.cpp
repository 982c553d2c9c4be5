#include "learning/SaveFailureNotice.h"

#include "base/Clock.h"
#include "base/Log.h"

QString TSaveFailureNotice::Text(TDatabaseFault fault)
{
    QString reason;
    switch (fault) {
    case TDatabaseFault::DiskFull:
        reason = QStringLiteral("ổ đĩa đã đầy");
        break;
    case TDatabaseFault::ReadOnly:
        reason = QStringLiteral("thư mục dữ liệu chỉ cho phép đọc");
        break;
    case TDatabaseFault::Busy:
        reason = QStringLiteral("file dữ liệu đang bận");
        break;
    default:
        reason = QStringLiteral("lỗi ghi đĩa");
        break;
    }
    return QStringLiteral("Không thể lưu kết quả học: ") + reason
           + QStringLiteral("!\r\nVorla vẫn chạy tiếp và sẽ lưu lại khi ghi được vào thư mục dữ liệu.");
}

void TSaveFailureNotice::Report(TDatabaseFault fault)
{
    const QDateTime now = Clock().Now();
    const QDateTime &told = FSession.SaveFailureToldAt;
    if (told.isValid() && told.secsTo(now) >= 0 && told.secsTo(now) < RepeatSeconds)
        return;
    FSession.SaveFailureToldAt = now;
    qCWarning(lcVorla).noquote() << "learning progress not saved:" << Text(fault);
    FNotices.ShowError(Text(fault));
}

QString TMarkSaveWatch::NotSavedText(const QString &word)
{
    return QStringLiteral("Không lưu được: ") + word;
}

void TMarkSaveWatch::TellNotSaved(TNotices &notices, const QString &word) const
{
    if (FSession.SaveFailureToldAt != FToldAt)
        return; // the notice of this write stays on show
    notices.ShowError(NotSavedText(word));
}
