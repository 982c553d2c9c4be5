#pragma once

#include "base/Notices.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

// Where the notice pop-up goes and how it looks: just above the window the
// user works with, at the left of the main panel.

// The pop-up's background: info green, notice purple, warning orange, error red.
QString NoticeColor(TNoticeKind kind);
// The program's texts break lines with CR LF, LF CR or CR alone; shown, each
// is one line feed.
QString NoticeDisplayText(const QString &text);
// The pop-up around its label: 10 pixels wider, 5 higher.
QSize NoticeSize(QSize label);

// The windows that decide the pop-up's place, as they are when it shows.
// A window that is not visible has no top.
struct TNoticeAnchors
{
    QRect WorkArea;
    QRect Container; // the main panel on the screen
    std::optional<int> WordEditorTop;
    std::optional<int> StepWindowTop;
    bool StepHearingPanelVisible = true;
    std::optional<int> PreferencesTop;
    bool DisplayWindowVisible = false;
    bool WordWallOpen = false;
    std::optional<int> TestCounterHeight; // PanelTestWordNum, when visible
    bool MainWindowVisible = false;
    bool QuizVisible = false;
    bool TrayMode = false;
    // No window of this process to stand by (a second start tells of the
    // first): in the middle of the work area, unless in tray mode.
    bool Centred = false;
};

// The pop-up's place for its size: at the panel's left, its top by the first
// visible window of the word editor, the step window, the preferences, the
// display window (the top stays currentTop), the word wall, the test counter
// and the main window, else just above the work area's bottom; low while the
// quiz shows; at the bottom right of the work area in tray mode; centred on
// the work area when it would leave it or when Centred.
QRect NoticeRect(QSize popup, int currentTop, const TNoticeAnchors &anchors);

// The pop-up's top above the step window: higher when the step window's
// hearing panel shows.
int NoticeTopAboveStepWindow(int stepTop, int popupHeight, bool hearingPanelVisible);

// The list-title banner: at the top left corner of the screen, 5 pixels
// larger than its label each way, light blue.
inline constexpr char ListBannerColor[] = "01b0f1";
QRect ListBannerRect(QSize label);
