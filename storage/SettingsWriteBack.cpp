#include "storage/SettingsWriteBack.h"

#include "base/Log.h"
#include "base/Timer.h"
#include "storage/Folders.h"
#include "storage/IniFile.h"
#include "storage/Settings.h"

namespace {
TSettingsWriteBack *ActiveWriteBack = nullptr;
} // namespace

TSettingsWriteBack::TSettingsWriteBack(int delayMs) : FTimer(CreateTimer()), FOuter(ActiveWriteBack)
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
}

TSettingsWriteBack *TSettingsWriteBack::Active()
{
    return ActiveWriteBack;
}

bool TSettingsWriteBack::Write(const QString &key, const QString &value)
{
    if (!WriteIniStringLater(GetSettingsFilePath(), SettingsSection, key, value))
        return false;
    FTimer->SetEnabled(true); // a running timer keeps its moment
    return true;
}

void TSettingsWriteBack::Flush()
{
    FTimer->SetEnabled(false);
    // A file that cannot be written keeps its changes in memory; the next
    // write tries again.
    if (!FlushSettings())
        qCWarning(lcVorla) << "the settings file could not be written; its changes are kept in memory";
}
