#pragma once

#include "base/Notices.h"
#include "screens/notices/NoticePlacement.h"
#include "ui/notices/PopupLabel.h"

#include <functional>

// The notice pop-up every window uses to tell the user something: the text
// on the colour of its kind, sized to the text, placed just above the window
// in use (see NoticeRect). It hides 5 s after it appeared unless the mouse
// rests on it; a notice that comes while it is up replaces text, colour, size
// and place but not the countdown.
class TNoticePopup final : public TPopupLabel, public TNotices
{
public:
    static constexpr int HideAfterMs = 5000;

    // anchors: the windows in use at the moment of a notice; without it, only
    // the work area counts.
    explicit TNoticePopup(std::function<TNoticeAnchors()> anchors = {});

    void ShowInfo(const QString &text) override;
    void ShowNotice(const QString &text) override;
    void ShowWarning(const QString &text) override;
    void ShowError(const QString &text) override;
    // One text on one colour, placed for the windows in use, then shown.
    void ShowStatus(const QString &text, const QColor &color);

private:
    TNoticeAnchors Anchors() const;

    std::function<TNoticeAnchors()> FAnchors;
};
