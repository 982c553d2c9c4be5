#pragma once

// A window made with the program but opened only on the user's request: its
// controls are built on first use (the first showing, or the first call that needs
// them) instead of at start, where building them would delay the first window.
// TWindow is the Qt window class it derives from (QWidget, QDialog).
template <class TWindow>
class TControlsOnFirstUse : public TWindow
{
public:
    using TWindow::TWindow;

    void setVisible(bool visible) override
    {
        if (visible)
            EnsureControls();
        TWindow::setVisible(visible);
    }

    // Builds the controls when they are not there yet; every call that touches a
    // control makes it first, so the window's control pointers are set from then on.
    void EnsureControls() const
    {
        if (FControlsBuilt)
            return;
        FControlsBuilt = true;
        const_cast<TControlsOnFirstUse &>(*this).BuildControls();
    }

protected:
    bool ControlsBuilt() const { return FControlsBuilt; }
    // Makes the controls; called once.
    virtual void BuildControls() = 0;

private:
    mutable bool FControlsBuilt = false;
};
