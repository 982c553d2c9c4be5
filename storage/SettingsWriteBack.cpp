#include "storage/SettingsWriteBack.h"

#include "base/Log.h"
#include "base/Timer.h"
#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"

namespace {
TSettingsWriteBack *ActiveWriteBack = nullptr;
} // namespace

TSettingsWriteBack::TSettingsWriteBack(int delayMs)
    : FTimer(CreateTimer()), FDelayMs(delayMs), FOuter(ActiveWriteBack)
{
    FTimer->SetInterval(delayMs);
    FTimer->OnTimer = [this] { Flush(); };
    ActiveWriteBack = this;
}

TSettingsWriteBack::~TSettingsWriteBack()
{
    ActiveWriteBack = FOuter;
    FTimer->SetEnabled(false);
    if (!FlushSettings())
        qCWarning(lcVorla) << "the last settings changes could not be written";
    if (FBackUpAtEnd && FBackupDue && !BackupSettings())
        qCWarning(lcVorla) << "the settings backup was not made again after the last changes";
}

TSettingsWriteBack *TSettingsWriteBack::Active()
{
    return ActiveWriteBack;
}

bool TSettingsWriteBack::Write(const QString &key, const QString &value)
{
    if (!WriteIniStringLater(GetSettingsFilePath(), SettingsSection, key, value))
        return false;
    if (FRetrying) {
        // A failed flush waits for its retry; a new write tries at the usual moment.
        FRetrying = false;
        FTimer->SetEnabled(false);
        FTimer->SetInterval(FDelayMs);
    }
    FTimer->SetEnabled(true); // a running timer keeps its moment
    FBackupDue = true;
    return true;
}

void TSettingsWriteBack::BackUpAgainAtEnd(bool made)
{
    FBackUpAtEnd = true;
    FBackupDue = !made;
}

void TSettingsWriteBack::Flush()
{
    FTimer->SetEnabled(false);
    FRetrying = false;
    FTimer->SetInterval(FDelayMs);
    if (FlushSettings())
        return;
    // A file that cannot be written keeps its changes in memory (the report
    // of the failure tells the user once); they are tried again a while later.
    FRetrying = true;
    FTimer->SetInterval(RetryDelayMs);
    FTimer->SetEnabled(true);
}
