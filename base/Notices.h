#pragma once

#include <QList>
#include <QString>

// The small pop-up notices of the program (the main window's status pop-up):
// info green, notice purple, warning orange, error red. They never block.
// The main window implements this; logic classes take it by reference so that
// tests record the notices instead.

enum class TNoticeKind { Info, Notice, Warning, Error };

class TNotices
{
public:
    virtual ~TNotices() = default;
    virtual void ShowInfo(const QString &text) = 0;
    virtual void ShowNotice(const QString &text) = 0;
    virtual void ShowWarning(const QString &text) = 0;
    virtual void ShowError(const QString &text) = 0;
};

// Shows nothing.
class TNullNotices final : public TNotices
{
public:
    void ShowInfo(const QString &) override {}
    void ShowNotice(const QString &) override {}
    void ShowWarning(const QString &) override {}
    void ShowError(const QString &) override {}
};

