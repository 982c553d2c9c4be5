#pragma once

#include "base/Notices.h"

#include <QList>

struct TNotice
{
    TNoticeKind Kind = TNoticeKind::Info;
    QString Text;
    friend bool operator==(const TNotice &, const TNotice &) = default;
};
// Remembers every notice, in order.
class TRecordingNotices final : public TNotices
{
public:
    void ShowInfo(const QString &text) override { Shown.append({TNoticeKind::Info, text}); }
    void ShowNotice(const QString &text) override { Shown.append({TNoticeKind::Notice, text}); }
    void ShowWarning(const QString &text) override { Shown.append({TNoticeKind::Warning, text}); }
    void ShowError(const QString &text) override { Shown.append({TNoticeKind::Error, text}); }
    QList<TNotice> Shown;
};
