#include "ui/FormStatus.h"

#include "base/Colors.h"
#include "base/Log.h"
#include "platform/Desktop.h"

TFormStatus::TFormStatus(std::function<TNoticeAnchors()> anchors)
    : TPopupLabelForm(QStringLiteral("FormStatus"), HideAfterMs, QSize(10, 5)), FAnchors(std::move(anchors))
{
}

void TFormStatus::ShowInfo(const QString &text)
{
    ShowStatus(text, HexToColor(NoticeColor(TNoticeKind::Info)));
}

void TFormStatus::ShowNotice(const QString &text)
{
    ShowStatus(text, HexToColor(NoticeColor(TNoticeKind::Notice)));
}

void TFormStatus::ShowWarning(const QString &text)
{
    ShowStatus(text, HexToColor(NoticeColor(TNoticeKind::Warning)));
}

void TFormStatus::ShowError(const QString &text)
{
    ShowStatus(text, HexToColor(NoticeColor(TNoticeKind::Error)));
}

void TFormStatus::ShowStatus(const QString &text, const QColor &color)
{
    qCInfo(lcVorla).noquote() << "notice:" << text;
    SetText(text, color);
    setGeometry(NoticeRect(size(), y(), Anchors()));
    Popup();
}

TNoticeAnchors TFormStatus::Anchors() const
{
    if (FAnchors)
        return FAnchors();
    TNoticeAnchors anchors;
    anchors.WorkArea = GetWorkArea();
    return anchors;
}
