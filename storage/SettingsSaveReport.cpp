#include "storage/SettingsSaveReport.h"

#include "base/Log.h"

#include <QFileInfo>
#include <QHash>

namespace {

TSettingsSaveListening *Listening = nullptr;

// The files failing now, with their error numbers.
QHash<QString, int> &Failing()
{
    static QHash<QString, int> failing;
    return failing;
}

} // namespace

TSettingsSaveListening::TSettingsSaveListening(TSettingsSaveListener listener)
    : FListener(std::move(listener)), FOuter(Listening)
{
    Listening = this;
}

TSettingsSaveListening::~TSettingsSaveListening()
{
    Listening = FOuter;
}

void ReportSettingsSave(const QString &file, bool done, int error)
{
    if (!done && error == 0)
        return;
    const int number = done ? 0 : error;
    const auto failing = Failing().constFind(file);
    if (number != 0 && (failing == Failing().cend() || *failing != number))
        qCWarning(lcVorla).noquote() << QFileInfo(file).fileName() << "could not be written:"
                                     << qt_error_string(number);
    else if (number == 0 && failing != Failing().cend())
        qCInfo(lcVorla).noquote() << QFileInfo(file).fileName() << "written again";
    if (number != 0)
        Failing().insert(file, number);
    else
        Failing().remove(file);
    if (Listening && Listening->FListener)
        Listening->FListener({file, number});
}

void ReportSettingsFileLeft(const QString &file)
{
    if (!Failing().remove(file))
        return;
    qCInfo(lcVorla).noquote() << QFileInfo(file).fileName() << "no longer used:" << file;
    if (Listening && Listening->FListener)
        Listening->FListener({file, 0});
}
