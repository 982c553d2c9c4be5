#pragma once

// The preferences window and its host as the logic sees them: what they were
// last told to show, and the calls in order.

#include "screens/preferences/Preferences.h"

#include <QHash>
#include <QStringList>

class TRecordingPreferencesView final : public TPreferencesView
{
public:
    void ShowBox(TPreferenceBox box, bool checked) override { Boxes.insert(box, checked); }
    void ShowWordPerDay(const QString &text) override { WordPerDay = text; }
    void ShowStartCountdown(const QString &text) override { Countdown = text; }
    void SetStartAutoRunHint(const QString &hint) override { StartAutoRunHint = hint; }
    void ShowPanelPlace(bool left) override { PanelLeft = left; }
    void SetDataFolderHint(const QString &hint) override { DataFolderHint = hint; }
    void ShowAccentOptions(const TAccentOptions &options) override { Accents = options; }
    void ShowDownloadProgress(bool barVisible, bool labelVisible) override
    {
        BarVisible = barVisible;
        LabelVisible = labelVisible;
    }
    void SetDownloadProgress(int percent, const QString &label) override
    {
        Percent = percent;
        ProgressLabel = label;
        ProgressLabels.append(label);
    }
    void SetStayOnTop(bool onTop) override { StayOnTop = onTop; }
    void ShowColorSwatch(const QColor &color, bool transparentSign) override
    {
        Swatch = color;
        TransparentSign = transparentSign;
    }
    QSize WindowSize() const override { return {269, 338}; }
    void MoveWindow(const QPoint &place) override { Place = place; }

    QHash<TPreferenceBox, bool> Boxes;
    QString WordPerDay;
    QString Countdown;
    QString StartAutoRunHint;
    bool PanelLeft = false;
    QString DataFolderHint;
    TAccentOptions Accents;
    bool BarVisible = false;
    bool LabelVisible = false;
    int Percent = 0;
    QString ProgressLabel;
    QStringList ProgressLabels;
    bool StayOnTop = false;
    QColor Swatch;
    bool TransparentSign = false;
    QPoint Place;
};

class TRecordingPreferencesHost final : public TPreferencesHost
{
public:
    QRect ControlPanelRect() const override { return Panel; }
    int MainPanelWidth() const override { return MainWidth; }
    void ShowTrayBalloon(const QString &title, const QString &text) override { Balloons.append(title + u'|' + text); }

    QRect Panel{660, 1000, 600, 60};
    int MainWidth = 600;
    QStringList Balloons;
};
