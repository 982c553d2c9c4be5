#pragma once

#include "screens/panel/SpeedControls.h"
#include "screens/wordwall/WordWall.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class TMatchViewWindow;

// What the wall's window is handed at its making.
struct TWordWallLinksUi
{
    TMainWindowState &State;
    TMainWindowPorts &Ports;
    TLearningLoop &Loop;
    TLoopHolds &Holds;
    TWallControlBar &Bar;
    TPanelControls &Controls; // the speed numbers and images of the wall's speed panel
    QWidget &Panel;           // the main panel: the wall's row stands over it
    TWordWallLinks Links;
};

// The word wall's window: frameless over the work area, showing (and taking
// the mouse on) only its word labels and control panels; above the other
// windows only while the setting Color is set. It builds its controls, makes
// and frees the word labels the logic (screens/wordwall/WordWall.h) asks for,
// places its row over the main panel, and hands every event to the logic.
class TWordWallWindow final : public QWidget, public TWordWallView
{
    Q_OBJECT

public:
    explicit TWordWallWindow(const TWordWallLinksUi &links);
    ~TWordWallWindow() override;
    TWordWall &Logic() { return *FLogic; }

    // TWordWallView
    void ShowWall() override;
    void HideWall() override;
    QRect WorkArea() const override;
    QPoint CursorPos() const override;
    void ApplyLooks(const TPanelLooks &looks) override;
    QSize MeasureWord(const QString &text, int fontSize, int maxWidth) const override;
    void PlaceWord(const TWallWord &word) override;
    void HideWord(int serial) override;
    void RecolorWord(int serial, const TWallWordColors &colors) override;
    void FreeWords() override;
    void SetHintPause(int milliseconds) override;
    void HideMatchView() override;

    // The match panel's click: the match view shown above it, or hidden.
    void ToggleMatchView();
    // nullptr before its first showing.
    TMatchViewWindow *MatchView() const { return FMatchView.get(); }
    // The label of a word on the page; nullptr when it is not there.
    QLabel *WordLabel(int serial) const { return FWords.value(serial); }
    // A control of the wall by name.
    QWidget *Control(const QString &name) const { return FControls.value(name); }
    // The wall's row placed over the main panel again.
    void PlaceRow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *AddControl(QWidget *parent, const QString &name, const QRect &place, const QString &caption = {},
                       int points = 9, bool bold = false);
    QCheckBox *AddCheckBox(QWidget *parent, const QString &name, const QRect &place, const QString &caption);
    void Register(QWidget *control);
    void SetColors(QWidget *control, const QString &background, const QString &text);
    QFont WordFont(int points) const;
    bool ControlPress(QObject *watched, const QMouseEvent *mouse);
    bool WordEvent(int serial, QEvent *event);
    void CentreCounters();
    void UpdateMask();

    TWordWallLinksUi FLinks;
    std::unique_ptr<TWordWall> FLogic;
    std::unique_ptr<TMatchViewWindow> FMatchView;
    QHash<QString, QWidget *> FControls;
    QHash<int, QLabel *> FWords;
    int FHintPause = -1;
};
