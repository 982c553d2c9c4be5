#include "ui/notices/NoticePopup.h"

#include "base/Colors.h"
#include "base/Log.h"
#include "platform/Desktop.h"

TNoticePopup::TNoticePopup(std::function<TNoticeAnchors()> anchors)
    : TPopupLabel(QStringLiteral("FormStatus"), HideAfterMs, QSize(10, 5)), FAnchors(std::move(anchors))
{
}

void TNoticePopup::ShowInfo(const QString &text)
{
    ShowStatus(text, HexToColor(NoticeColor(TNoticeKind::Info)));
}

void TNoticePopup::ShowNotice(const QString &text)
{
    ShowStatus(text, HexToColor(NoticeColor(TNoticeKind::Notice)));
}

void TNoticePopup::ShowWarning(const QString &text)
{
    ShowStatus(text, HexToColor(NoticeColor(TNoticeKind::Warning)));
}

void TNoticePopup::ShowError(const QString &text)
{
    ShowStatus(text, HexToColor(NoticeColor(TNoticeKind::Error)));
}

void TNoticePopup::ShowStatus(const QString &text, const QColor &color)
{
    qCInfo(lcVorla).noquote() << "notice:" << text;
    SetText(text, color);
    setGeometry(NoticeRect(size(), y(), Anchors()));
    Popup();
}

TNoticeAnchors TNoticePopup::Anchors() const
{
    if (FAnchors)
        return FAnchors();
    TNoticeAnchors anchors;
    anchors.WorkArea = GetWorkArea();
    return anchors;
}
