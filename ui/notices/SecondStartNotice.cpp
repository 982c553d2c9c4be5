#include "ui/notices/SecondStartNotice.h"

#include "base/Wait.h"
#include "ui/notices/NoticePopup.h"

#include <QWindow>

namespace {
constexpr int SliceMs = 50;
constexpr int MappingWaitMs = 10'000;
constexpr int LongestStayMs = 60'000;
constexpr int FadeOutMs = 1'000;

bool OnScreen(const TNoticePopup &popup)
{
    const QWindow *window = popup.windowHandle();
    return popup.isVisible() && window && window->isExposed();
}
} // namespace

void ShowSecondStartNotice(TNoticePopup &popup, const QString &text)
{
    popup.ShowNotice(text);
    for (int waited = 0; !OnScreen(popup) && waited < MappingWaitMs; waited += SliceMs)
        WaitWithMessages(SliceMs);
    // The period counts from the moment the user can see it.
    if (popup.isVisible())
        popup.HideTimer().Appeared();
    for (int waited = 0; popup.IsOpen() && waited < LongestStayMs; waited += SliceMs)
        WaitWithMessages(SliceMs);
    // Its fade out ends before the process does.
    for (int waited = 0; popup.isVisible() && waited < FadeOutMs; waited += SliceMs)
        WaitWithMessages(SliceMs);
}

QString SecondStartText(bool trayMode)
{
    if (trayMode)
        return QStringLiteral("Vorla đã chạy!\r\nBạn đang thu nhỏ Vorla ở System Tray. \n\r"
                              "Click vào biểu tượng Vorla ở System Tray sẽ mở bảng điều khiển.");
    return QStringLiteral("Vorla đã chạy!");
}
