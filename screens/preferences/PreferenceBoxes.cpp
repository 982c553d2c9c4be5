#include "screens/preferences/PreferenceBoxes.h"

#include "storage/Settings.h"


namespace {

QString Text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

const QList<TPreferenceBoxRow> &PreferenceBoxRows()
{
    using K = TNoticeKind;
    static const QList<TPreferenceBoxRow> rows{
        {TPreferenceBox::RandomTerms, SettingKey::RandomTerms, SettingDefault::RandomTerms, K::Info,
         Text("Vorla sẽ chọn từ để học một cách ngẫu nhiên."), K::Warning,
         Text("Vorla sẽ chọn từ theo thứ tự \r\n(Từ chưa nhớ sẽ phản xạ lại mỗi ngày cho đến khi bạn đánh dấu Nhớ)")},
        {TPreferenceBox::RandomTest, SettingKey::RandomTest, SettingDefault::RandomTest, K::Info, Text("Vorla sẽ đố bạn khi phản xạ Học."),
         K::Warning, Text("Vorla sẽ không đố bạn khi phản xạ Học.")},
        {TPreferenceBox::RunReview, SettingKey::RunReview, SettingDefault::RunReview, K::Warning,
         Text("Khi khởi động, Vorla sẽ tự động chuyển sang phản xạ Ôn."), K::Info,
         Text("Khi khởi động, Vorla sẽ bắt đầu bằng phản xạ Học.")},
        {TPreferenceBox::ConsolidateMiddleWeek, SettingKey::ConsolidateMiddleWeek, SettingDefault::ConsolidateMiddleWeek, K::Info,
         Text("Vorla sẽ tự động củng cố giữa tuần vào thứ Tư."), K::Warning,
         Text("Vorla sẽ không tự động củng cố giữa tuần.")},
        {TPreferenceBox::ConsolidateEndWeek, SettingKey::ConsolidateEndWeek, SettingDefault::ConsolidateEndWeek, K::Info,
         Text("Vorla sẽ tự động củng cố cuối tuần vào thứ Sáu."), K::Warning,
         Text("Vorla sẽ không tự động củng cố cuối tuần.")},
        {TPreferenceBox::ConsolidateEndMonth, SettingKey::ConsolidateEndMonth, SettingDefault::ConsolidateEndMonth, K::Info,
         Text("Vorla sẽ tự động củng cố cuối tháng vào ngày 28."), K::Warning,
         Text("Vorla sẽ không tự động củng cố cuối tháng.")},
        {TPreferenceBox::StartAutoRun, SettingKey::StartAutoRun, SettingDefault::StartAutoRun, K::Info,
         Text("Khi khởi động Vorla sẽ đếm ngược và tự động phản xạ sau %s giây"), K::Warning,
         Text("Khi khởi động Vorla sẽ bắt đầu phản xạ sau khi bạn bấm \"Sẵn sàng\"")},
    };
    return rows;
}

const TPreferenceBoxRow *FindPreferenceBoxRow(TPreferenceBox box)
{
    for (const TPreferenceBoxRow &row : PreferenceBoxRows())
        if (row.Box == box)
            return &row;
    return nullptr;
}

QString PreferenceBoxNotice(const TPreferenceBoxRow &row, bool on, const QString &countdownSeconds)
{
    if (!on)
        return row.OffText;
    QString text = row.OnText;
    if (row.Box == TPreferenceBox::StartAutoRun)
        text.replace(QStringLiteral("%s"), countdownSeconds, Qt::CaseInsensitive);
    return text;
}

bool FlipPreferenceBox(const TPreferenceBoxRow &row, TNotices &notices, const QString &countdownSeconds)
{
    const QString key = QString::fromLatin1(row.Key);
    const bool stored = TextToBool(ReadSetting(key, QString::fromLatin1(row.Default)));
    const bool on = !stored;
    WriteBoolSetting(key, on);
    ShowNoticeOfKind(notices, on ? row.OnKind : row.OffKind,
                     PreferenceBoxNotice(row, on, countdownSeconds));
    return on;
}

void ShowNoticeOfKind(TNotices &notices, TNoticeKind kind, const QString &text)
{
    switch (kind) {
    case TNoticeKind::Info:
        notices.ShowInfo(text);
        break;
    case TNoticeKind::Notice:
        notices.ShowNotice(text);
        break;
    case TNoticeKind::Warning:
        notices.ShowWarning(text);
        break;
    case TNoticeKind::Error:
        notices.ShowError(text);
        break;
    }
}
