#include "screens/hotkeys/ProgramCommands.h"

#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "content/HelpPages.h"
#include "learning/WordSchedule.h"
#include "platform/Shell.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QFileInfo>

QString MissingDictionaryText()
{
    return QStringLiteral("Máy bạn chưa có Vimo để tra từ này!\r\nVui lòng truy cập: ")
           + QLatin1String(ScheduleTexts::MakerWebSite) + QStringLiteral(" và cài Vimo cùng thư mục với Vorla.");
}

void TProgramCommands::OpenContextHelpPage()
{
    const THelpContext context = F.HelpContext ? F.HelpContext() : THelpContext();
    // A failure of the browser is not reported.
    if (!OpenHelpPage(ContextHelpPage(context)))
        qCWarning(lcVorla) << "the help page could not be opened";
}

bool TProgramCommands::StartRecorder()
{
    if (F.Recorder.IsRecorderRunning()) {
        F.Notices.ShowWarning(QStringLiteral("Recorder.exe đã chạy!"));
        return false;
    }
    const QString program = GetRecorderExePath();
    if (!QFileInfo::exists(program)) {
        qCWarning(lcVorla) << "no recorder program at" << program;
        return false;
    }
    if (!StartProgram(program)) {
        qCWarning(lcVorla) << "the recorder program could not be started:" << program;
        return false;
    }
    return true;
}

void TProgramCommands::ImageRecordClick()
{
    if (StartRecorder())
        ShowHelpTopic(RecorderHelpTopic);
}

void TProgramCommands::LookUpInDictionary()
{
    const QString program = GetWelkExePath();
    if (!QFileInfo::exists(program)) {
        ShowWarningBox(MissingDictionaryText());
        return;
    }
    const QString title = F.State.Session.CurrentWord.title;
    if (title.isEmpty())
        return;
    F.Notices.ShowNotice(QStringLiteral("Vorla sẽ dừng để tra từ: ") + title);
    ClearPlay();
    // The word goes over in a file the dictionary reads: written only when the
    // file is there (a missing one gives its error box), and the dictionary
    // starts either way.
    SaveUtf8File(GetClipboardFilePath(), title);
    if (!StartProgram(program, {QStringLiteral("-s")}))
        qCWarning(lcVorla) << "the dictionary program could not be started:" << program;
}

void TProgramCommands::ImageStatClick()
{
    if (F.ToggleStatistics)
        F.ToggleStatistics();
}

void TProgramCommands::ImageConfigHoverClick()
{
    const bool wasVisible = F.IsPreferencesVisible && F.IsPreferencesVisible();
    if (F.TogglePreferences)
        F.TogglePreferences();
    if (wasVisible)
        HideHelpTopic();
}

void TProgramCommands::AddWord()
{
    if (F.OpenWordEditor)
        F.OpenWordEditor(false);
}

void TProgramCommands::EditCurrentWord()
{
    const qint32 id = F.State.Session.CurrentWord.id;
    if (id <= 0)
        return;
    WriteSetting(QString::fromLatin1(SettingKey::VimoNID), QString::number(id));
    if (F.OpenWordEditor)
        F.OpenWordEditor(true);
}

void TProgramCommands::About1Click()
{
    if (F.ShowStartScreen)
        F.ShowStartScreen();
}

void TProgramCommands::ShowHelpTopic(int topic)
{
    if (F.ShowHelpTopic)
        F.ShowHelpTopic(topic);
}

void TProgramCommands::HideHelpTopic()
{
    if (F.HideHelpTopic)
        F.HideHelpTopic();
}
