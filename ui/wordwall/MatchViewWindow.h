#pragma once

#include <QTextBrowser>
#include <QWidget>

// A text browser for pages the program makes itself: a click on a link goes
// nowhere, and nothing is loaded, from the network or from a file.
class TOfflineTextBrowser final : public QTextBrowser
{
public:
    explicit TOfflineTextBrowser(QWidget *parent);
    QVariant loadResource(int type, const QUrl &name) override;
    // Every resource the page asked for, refused.
    int RefusedResources() const { return FRefused; }

private:
    int FRefused = 0;
};

// The match view: a sizeable tool window (421 x 314) with the report of how
// much of a pasted text the lesson covers.
class TMatchViewWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit TMatchViewWindow(QWidget *owner);

    // Caption from the percentage text; the report (empty: "no data").
    void ShowReport(const QString &percentText, const QString &reportHtml);
    TOfflineTextBrowser &Browser() { return *FBrowser; }

private:
    TOfflineTextBrowser *FBrowser = nullptr;
};
