#include "app/AssembledProgram.h"
#include "base/ProcessExit.h"
#include "platform/Desktop.h"
#include "platform/HeapRetention.h"
#include "platform/HttpClient.h"
#include "platform/SessionSignals.h"
#include "platform/SingleInstance.h"
#include "storage/Folders.h"
#include "storage/PageCodec.h"
#include "storage/Settings.h"
#include "ui/AfterFirstPaint.h"
#include "ui/QtColorDialog.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtMessageBoxes.h"
#include "ui/QtTexts.h"
#include "ui/VorlaApplication.h"
#include "ui/notices/NoticePopup.h"
#include "ui/notices/SecondStartNotice.h"

#include <QSystemTrayIcon>

#include <thread>

namespace {
// Absolute window places and stay-on-top are ignored under Wayland: the
// program asks for X11 (XWayland) unless the user chose a platform.
void PreferX11()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

// A second start: the running program is left alone. Nothing is written.
int LeaveAsSecondInstance()
{
    const bool trayMode = GetMinSystemTray(false) && QSystemTrayIcon::isSystemTrayAvailable();
    TNoticePopup notice([trayMode] {
        TNoticeAnchors anchors;
        anchors.WorkArea = GetWorkArea();
        anchors.TrayMode = trayMode;
        anchors.Centred = true;
        return anchors;
    });
    ShowSecondStartNotice(notice, SecondStartText(trayMode));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    KeepFreedHeapForReuse();
    PreferX11();
    // The databases' key is derived on another core while the toolkit starts. A key
    // that cannot be made here fails again, and is reported, at the first open.
    std::jthread keyReady([] {
        const QByteArray password = GetDatabasePassword();
        (void)PreparePageCodecKey(password.constData(), int(password.size()));
    });
    TVorlaApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorla"));
    TQtTexts qtTexts;
    QApplication::installTranslator(&qtTexts);
    QApplication::setQuitOnLastWindowClosed(false);
    TQtMessageBoxes boxes;
    TScopedMessageBoxes useBoxes(boxes);
    TQtFileDialogs dialogs;
    TScopedFileDialogs useDialogs(dialogs);
    TQtColorDialog colorDialog;
    TScopedColorDialog useColorDialog(colorDialog);

    // The per-user data root must exist before anything else runs; when it
    // cannot be made, InitAppDataFolder has told the user which folder failed.
    QString appDataFolder;
    if (!InitAppDataFolder(appDataFolder))
        return 1;

    // The single-instance test comes before anything is written, so that a
    // second start cannot change the running program's settings or day. The
    // data is the folder of "App.ini" (where a data-folder move is written)
    // and the data folder it names: a program that runs on either keeps this
    // start out. A lock that cannot be made at all never does: the user can
    // always start the program.
    TSingleInstance instance;
    for (const QString &folder : {appDataFolder, GetDataDir()})
        if (instance.LockFolder(folder) == TSingleInstance::TOutcome::HeldElsewhere)
            return LeaveAsSecondInstance();

    // The end of the desktop session closes the program as its close button
    // does; before the main window stands (a box of the start-up may be open)
    // there is nothing to save yet and the process ends at once.
    TSessionSignals sessionSignals;
    TAssembledProgram *running = nullptr;
    // Quitting ends every transfer still running at once: the program never
    // waits for a server on its way out.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] { AbortRunningTransfers(); });
    QObject::connect(&sessionSignals, &TSessionSignals::SessionEnding, &app, [&running](int) {
        AbortRunningTransfers();
        if (running)
            running->Life().QuitApplication();
        else {
            FlushSettings();
            Halt(0);
        }
    });

    keyReady.join();
    TAssembledProgram program(app.Hooks());
    // The help bubble of the first layout waits for the panel, which is the window
    // the user waits for.
    program.HelpBubble().Logic().Hold();
    if (!program.Start())
        return 1;
    running = &program;

    program.ShowMainWindow();
    // The sound libraries are loaded once the panel is on the screen: their
    // loading would otherwise hold back the first window.
    TAfterFirstPaint afterPanel(program.Panel(), [&program] {
        program.HelpBubble().Logic().Release();
        program.StartAudio();
    });
    return app.exec();
}
