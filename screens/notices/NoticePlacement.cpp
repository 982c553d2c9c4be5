#include "screens/notices/NoticePlacement.h"

namespace {
constexpr int EditorGap = 15;
constexpr int StepGap = 5;
constexpr int StepWithoutHearingDrop = 60;
constexpr int PreferencesGap = 5;
constexpr int WordWallGap = 30;
constexpr int TestCounterGap = 25;
constexpr int MainWindowGap = 5;
constexpr int WorkAreaGap = 2;
constexpr int QuizGap = 102;
} // namespace

QString NoticeColor(TNoticeKind kind)
{
    switch (kind) {
    case TNoticeKind::Info:
        return QStringLiteral("0bb00b");
    case TNoticeKind::Notice:
        return QStringLiteral("b312b3");
    case TNoticeKind::Warning:
        return QStringLiteral("faa61a");
    case TNoticeKind::Error:
        break;
    }
    return QStringLiteral("ff0000");
}

QString NoticeDisplayText(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines;
}

QSize NoticeSize(QSize label)
{
    return {label.width() + 10, label.height() + 5};
}

int NoticeTopAboveStepWindow(int stepTop, int popupHeight, bool hearingPanelVisible)
{
    return stepTop - popupHeight - StepGap + (hearingPanelVisible ? 0 : StepWithoutHearingDrop);
}

QRect NoticeRect(QSize popup, int currentTop, const TNoticeAnchors &a)
{
    const int height = popup.height();
    const int workRight = a.WorkArea.x() + a.WorkArea.width();
    const int workBottom = a.WorkArea.y() + a.WorkArea.height();
    int left = a.Container.x();
    int top = 0;
    if (a.WordEditorTop)
        top = *a.WordEditorTop - height - EditorGap;
    else if (a.StepWindowTop)
        top = NoticeTopAboveStepWindow(*a.StepWindowTop, height, a.StepHearingPanelVisible);
    else if (a.PreferencesTop)
        top = *a.PreferencesTop - height - PreferencesGap;
    else if (a.DisplayWindowVisible)
        top = currentTop;
    else if (a.WordWallOpen)
        top = a.Container.y() - height - WordWallGap;
    else if (a.TestCounterHeight)
        top = a.Container.y() - *a.TestCounterHeight - height - TestCounterGap;
    else if (a.MainWindowVisible)
        top = a.Container.y() - height - MainWindowGap;
    else
        top = workBottom - height - WorkAreaGap;

    if (a.QuizVisible)
        top = workBottom - height - QuizGap;
    if (a.TrayMode) {
        top = workBottom - height;
        left = workRight - popup.width();
    }
    QRect rect(QPoint(left, top), popup);
    // Off the work area (above it, or a long text past its right edge): centred.
    if ((a.Centred && !a.TrayMode) || top < a.WorkArea.y() || !a.WorkArea.contains(rect))
        rect.moveTopLeft({a.WorkArea.x() + (a.WorkArea.width() - popup.width()) / 2,
                          a.WorkArea.y() + (a.WorkArea.height() - height) / 2});
    return rect;
}

QRect ListBannerRect(QSize label)
{
    return {1, 1, label.width() + 5, label.height() + 5};
}
