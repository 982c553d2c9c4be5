#pragma once

#include "screens/wordtable/WordEditorPort.h"
#include "screens/wordtable/WordTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The word table's window as a test sees it: what it was told to show.
class TRecordingWordTableView final : public TWordTableView
{
public:
    void ShowWindow() override { Visible = true; }
    void CloseWindow() override
    {
        Visible = false;
        if (OnClose)
            OnClose();
    }
    bool IsWindowVisible() const override { return Visible; }
    void SetWindowTitle(const QString &title) override { Title = title; }
    void SetStatus(const QString &text) override
    {
        Statuses.append(text);
        if (OnStatus)
            OnStatus(text);
    }
    void ResetFilter() override { ++FilterResets; }
    void ShowButtons(bool learnMore, bool addWord, const QString &learnHint, const QString &learnMoreHint) override
    {
        LearnMoreShown = learnMore;
        AddWordShown = addWord;
        LearnHint = learnHint;
        LearnMoreHint = learnMoreHint;
    }
    void SetLearnButton(const QString &caption, bool enabled) override
    {
        LearnCaption = caption;
        LearnEnabled = enabled;
    }
    void SetColumnWidths(const QList<int> &widths) override { Widths = widths; }
    void MakeTopmostNoActivate() override { Topmost = true; }
    void FocusRow(int row) override { FocusedRow = row; }

    QString Status() const { return Statuses.value(Statuses.size() - 1); }

    bool Visible = false;
    QString Title;
    QStringList Statuses;
    int FilterResets = 0;
    bool LearnMoreShown = false;
    bool AddWordShown = false;
    QString LearnHint;
    QString LearnMoreHint;
    QString LearnCaption;
    bool LearnEnabled = false;
    QList<int> Widths;
    bool Topmost = false;
    int FocusedRow = -1;
    std::function<void(const QString &)> OnStatus;
    std::function<void()> OnClose;
};

// The word editor as the table opens it: the calls kept.
class TRecordingWordEditor final : public TWordEditorPort
{
public:
    void EditTableRow(qint64 id, int column) override { Edits.append({id, column}); }
    void AddWord() override { ++Adds; }
    void CloseEditor() override { ++Closes; }

    QList<QPair<qint64, int>> Edits;
    int Adds = 0;
    int Closes = 0;
};
