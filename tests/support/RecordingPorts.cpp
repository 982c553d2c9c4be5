#include "support/RecordingPorts.h"

namespace {

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Logs the question and gives the answer.
bool Asked(TPortLog &log, const char *question, bool answer)
{
    log.Add(QString::fromLatin1(question) + u'?');
    return answer;
}

} // namespace

QStringList TPortLog::Actions() const
{
    QStringList out;
    for (const QString &entry : Entries)
        if (!entry.endsWith(u'?'))
            out << entry;
    return out;
}

QStringList TPortLog::ActionsOf(const QString &port) const
{
    QStringList out;
    const QString prefix = port + u'.';
    for (const QString &entry : Actions())
        if (entry.startsWith(prefix))
            out << entry;
    return out;
}

// --- Panel --------------------------------------------------------------------------------------

QString TRecordingMainPanel::StateName(TPlayState state)
{
    switch (state) {
    case TPlayState::Playing:
        return QStringLiteral("Playing");
    case TPlayState::Stopped:
        return QStringLiteral("Stopped");
    case TPlayState::Held:
        return QStringLiteral("Held");
    }
    return QString();
}

void TRecordingMainPanel::ShowPlayState(TPlayState state)
{
    PlayState = state;
    FLog.Add(QStringLiteral("Panel.ShowPlayState(%1)").arg(StateName(state)));
}

void TRecordingMainPanel::SetStepCaption(const QString &caption)
{
    StepCaption = caption;
    FLog.Add(QStringLiteral("Panel.SetStepCaption(%1)").arg(caption));
}

void TRecordingMainPanel::ShowDisplayMode(const QString &display, const QString &mode)
{
    FLog.Add(QStringLiteral("Panel.ShowDisplayMode(%1,%2)").arg(display, mode));
}

void TRecordingMainPanel::ShowSpeed(const TSpeedInput &speeds, const QString &summary)
{
    Speeds = speeds;
    SpeedSummary = summary;
    FLog.Add(QStringLiteral("Panel.ShowSpeed"));
}

bool TRecordingMainPanel::IsSystemTrayAvailable() const
{
    return Asked(FLog, "Panel.IsSystemTrayAvailable", SystemTrayAvailable);
}

void TRecordingMainPanel::ShowTrayIcon(bool visible)
{
    FLog.Add(QStringLiteral("Panel.ShowTrayIcon(%1)").arg(Flag(visible)));
}

// --- Card and control bar -------------------------------------------------------------------------

bool TRecordingWordCard::IsVisible() const
{
    return Asked(FLog, "Card.IsVisible", Visible);
}

void TRecordingWordCard::ShowNextWord()
{
    FLog.Add(QStringLiteral("Card.ShowNextWord"));
    if (OnShowNextWord)
        OnShowNextWord();
}

void TRecordingWordCard::ShowWordFull(const TWordRecord &word)
{
    FLog.Add(QStringLiteral("Card.ShowWordFull(%1)").arg(word.id));
}

void TRecordingWordCard::SetDisplayTimerEnabled(bool enabled)
{
    FLog.Add(QStringLiteral("Card.SetDisplayTimerEnabled(%1)").arg(Flag(enabled)));
}

bool TRecordingControlBar::IsRepeating() const
{
    return Asked(FLog, "ControlBar.IsRepeating", Repeating);
}

void TRecordingControlBar::StopRepeatTimer()
{
    Repeating = false;
    FLog.Add(QStringLiteral("ControlBar.StopRepeatTimer"));
}

void TRecordingControlBar::StartRepeating()
{
    Repeating = true;
    FLog.Add(QStringLiteral("ControlBar.StartRepeating"));
}

// --- Step windows ---------------------------------------------------------------------------------

bool TRecordingStepWindows::IsStepWindowVisible() const
{
    return Asked(FLog, "Steps.IsStepWindowVisible", StepWindowVisible);
}

bool TRecordingStepWindows::IsStartPanelVisible() const
{
    return Asked(FLog, "Steps.IsStartPanelVisible", StartPanelVisible);
}

void TRecordingStepWindows::PlaceStepWindow(QPoint topLeft)
{
    Geometry.moveTopLeft(topLeft);
    FLog.Add(QStringLiteral("Steps.PlaceStepWindow(%1,%2)").arg(topLeft.x()).arg(topLeft.y()));
}

void TRecordingStepWindows::StyleStepWindow(bool stayOnTop)
{
    FLog.Add(QStringLiteral("Steps.StyleStepWindow(%1)").arg(Flag(stayOnTop)));
}

void TRecordingStepWindows::HoldCountDown(bool held)
{
    FLog.Add(QStringLiteral("Steps.HoldCountDown(%1)").arg(Flag(held)));
}

void TRecordingStepWindows::PlaceForTrayStart(bool startButtonShown, bool firstRun)
{
    FLog.Add(QStringLiteral("Steps.PlaceForTrayStart(%1,%2)").arg(Flag(startButtonShown), Flag(firstRun)));
}

bool TRecordingStepWindows::CompletionExists() const
{
    return Asked(FLog, "Steps.CompletionExists", CompletionMade);
}

bool TRecordingStepWindows::IsCompletionVisible() const
{
    return Asked(FLog, "Steps.IsCompletionVisible", CompletionVisible);
}

void TRecordingStepWindows::SetAllLearned(bool allLearned)
{
    FLog.Add(QStringLiteral("Steps.SetAllLearned(%1)").arg(Flag(allLearned)));
}

// --- Exercises and other windows ------------------------------------------------------------------

bool TRecordingExercises::StartAutoTest()
{
    FLog.Add(QStringLiteral("Exercises.StartAutoTest"));
    if (OnStartAutoTest)
        OnStartAutoTest();
    return AutoTestResult;
}

bool TRecordingExercises::IsTypingQuizVisible() const
{
    return Asked(FLog, "Exercises.IsTypingQuizVisible", TypingQuizVisible);
}

void TRecordingOtherWindows::SetWordListStopHeld(bool held)
{
    FLog.Add(QStringLiteral("Windows.SetWordListStopHeld(%1)").arg(Flag(held)));
}

void TRecordingOtherWindows::OpenConsolidationList(int kind)
{
    FLog.Add(QStringLiteral("Windows.OpenConsolidationList(%1)").arg(kind));
}

bool TRecordingRecorderProbe::IsRecorderRunning() const
{
    return Asked(FLog, "Recorder.IsRecorderRunning", Running);
}
