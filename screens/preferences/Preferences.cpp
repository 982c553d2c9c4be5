#include "screens/preferences/Preferences.h"

#include "base/Colors.h"
#include "base/FileDialogs.h"
#include "base/IntegerText.h"
#include "base/Log.h"
#include "base/MessageBoxes.h"
#include "content/DownloadedFileInstall.h"
#include "platform/HttpDownload.h"
#include "screens/panel/SpeedControls.h"
#include "storage/Files.h"
#include "storage/Folders.h"
#include "storage/Settings.h"

#include <QFileInfo>

namespace {

const QString Us = QStringLiteral("us");
const QString Uk = QStringLiteral("uk");
const QString White = QStringLiteral("FFFFFF");
const QString Silver = QStringLiteral("C0C0C0");

TAccentOption OptionFor(bool present, bool offered, bool downloading)
{
    TAccentOption option;
    option.Enabled = present;
    option.DownloadVisible = !present && offered && !downloading;
    option.LabelColor = present ? White : Silver;
    return option;
}

} // namespace

TAccentOptions AccentOptionsFor(bool usPresent, bool ukPresent, const QString &accent, bool downloadsOffered,
                                bool downloading)
{
    TAccentOptions options{OptionFor(usPresent, downloadsOffered, downloading),
                           OptionFor(ukPresent, downloadsOffered, downloading)};
    TAccentOption &chosen = accent == Uk ? options.Uk : options.Us;
    chosen.Enabled = true;
    chosen.Ticked = true;
    return options;
}

bool SoundStorePresent(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.size() > 0;
}

std::optional<int> ReadStartCountdown(const QString &text)
{
    const std::optional<qint32> value = TryTextToInt(text);
    if (!value || *value < 0 || *value > 9999)
        return std::nullopt;
    return *value;
}

QPoint PreferencesPlace(const QRect &container, int mainPanelWidth, QSize window)
{
    return {container.left() + mainPanelWidth, container.top() + container.height() - window.height()};
}

namespace PreferenceTexts {
QString AutoStartCaption() { return QStringLiteral("Khởi động cùng máy tính"); }
QString AutoStartHint() { return QStringLiteral("Tự chạy Vorla khi máy tính khởi động"); }
QString AutoStartOn() { return QStringLiteral("Vorla sẽ tự khởi động cùng máy tính."); }
QString AutoStartOff()
{
    return QStringLiteral("Vorla sẽ không khởi động cùng máy tính.\r\nBạn phải click biểu tượng Vorla để chạy.");
}
QString AutoStartCreateError() { return QStringLiteral("Không thể tạo Shortcut ở Startup để Vorla khởi động cùng máy tính!"); }
QString AutoStartRemoveError()
{
    return QStringLiteral("Không thể xóa Shortcut ở Startup để Vorla không khởi động cùng máy tính!");
}
QString CountdownError()
{
    return QStringLiteral("Thời gian Từ xuất hiện sau khi hiển thị Nghĩa phải là số từ 0 đến 9999!");
}
QString DownloadError()
{
    return QStringLiteral("Có lỗi xảy ra trong quá trình Download âm thanh. Xin vui lòng thử lại sau vài phút "
                          "nữa!\r\nBấm F1 để được trợ giúp.");
}
QString StartAutoRunHint(const QString &seconds)
{
    return QStringLiteral("Sau khi mở máy, Vorla sẽ bắt đầu phản xạ sau ") + seconds + QStringLiteral(" giây");
}
QString DataFolderHint(const QString &folder) { return QStringLiteral("Lưu dữ liệu ở: ") + folder; }
} // namespace PreferenceTexts

TPreferences::TPreferences(TLinks links, TPreferencesView &view)
    : F(std::move(links)), FView(view), FMove(F.State, F.Ports.Notices, F.Holds),
      FDownloads([this](const TSoundPackJob &, int percent, qint64 bytes,
                        qint64 size) { SoundPackProgress(percent, bytes, size); },
                 [this](const TSoundPackJob &job) { SoundPackDownloaded(job); })
{
}

// --- Showing --------------------------------------------------------------------------------

void TPreferences::Load()
{
    FView.ShowDownloadProgress(false, false);
    ShowSettingsInForce();
}

void TPreferences::ShowSettingsInForce()
{
    LoadColorSwatch();
    FView.ShowWordPerDay(GetWordPerDay());
    for (const TPreferenceBoxRow &row : PreferenceBoxRows())
        FView.ShowBox(row.Box, TextToBool(ReadSetting(QString::fromLatin1(row.Key), QString::fromLatin1(row.Default))));
    FView.ShowBox(TPreferenceBox::AutoStart, AutoStartShown());
    FView.ShowBox(TPreferenceBox::AlwaysShow, !GetMinSystemTray(F.State.Session.FirstRun));
    FView.ShowStartCountdown(GetStartAutoRunNum(F.State.Session.FirstRun));
    FView.SetStartAutoRunHint(PreferenceTexts::StartAutoRunHint(GetStartAutoRunNum(F.State.Session.FirstRun)));
}

void TPreferences::Shown()
{
    FAccentPackReady = false;
    F.State.Session.SoundDownloadFailed = false;
    FView.ShowDownloadProgress(IsDownloading(), IsDownloading());
    FView.SetStayOnTop(true);
    FView.ShowBox(TPreferenceBox::AlwaysShow, !GetMinSystemTray(F.State.Session.FirstRun));
    FView.ShowBox(TPreferenceBox::AutoStart, AutoStartShown());
    FView.SetStartAutoRunHint(PreferenceTexts::StartAutoRunHint(GetStartAutoRunNum(F.State.Session.FirstRun)));
    UpdateDataFolderHint();
    RefreshAccentOptions();
    PlaceBesideControlPanel();
}

void TPreferences::LoadColorSwatch()
{
    const QString color = ReadSetting(QString::fromLatin1(SettingKey::Color), QString::fromLatin1(SettingDefault::Color));
    if (color.isEmpty())
        FView.ShowColorSwatch(QColor(0x00, 0xff, 0x00), true);
    else
        FView.ShowColorSwatch(HexToColor(color), false); // a damaged colour raises the conversion error
}

// --- Check boxes ----------------------------------------------------------------------------

void TPreferences::BoxPressed(TPreferenceBox box)
{
    if (box == TPreferenceBox::AutoStart) {
        AutoStartPressed();
        return;
    }
    if (box == TPreferenceBox::AlwaysShow) {
        AlwaysShowPressed();
        return;
    }
    if (const TPreferenceBoxRow *row = FindPreferenceBoxRow(box))
        FView.ShowBox(box, FlipPreferenceBox(*row, F.Ports.Notices, GetStartAutoRunNum(F.State.Session.FirstRun)));
}

bool TPreferences::AutoStartShown() const
{
    return GetAutoStart() && F.Autostart.Exists();
}

void TPreferences::AutoStartPressed()
{
    QString error;
    if (!AutoStartShown()) {
        if (!F.Autostart.Create(F.Program, F.ProgramFolder, QStringLiteral("Vorla is awesome!"), error)) {
            qCWarning(lcVorla) << "start with the session:" << error;
            ShowErrorBox(PreferenceTexts::AutoStartCreateError());
        } else {
            WriteBoolSetting(QString::fromLatin1(SettingKey::AutoStart), true);
            F.Ports.Notices.ShowInfo(PreferenceTexts::AutoStartOn());
        }
    } else if (!F.Autostart.Remove(error)) {
        qCWarning(lcVorla) << "start with the session:" << error;
        ShowErrorBox(PreferenceTexts::AutoStartRemoveError());
    } else {
        WriteBoolSetting(QString::fromLatin1(SettingKey::AutoStart), false);
        F.Ports.Notices.ShowWarning(PreferenceTexts::AutoStartOff());
    }
    FView.ShowBox(TPreferenceBox::AutoStart, AutoStartShown());
}

void TPreferences::AlwaysShowPressed()
{
    const bool tray = !GetMinSystemTray(F.State.Session.FirstRun);
    WriteBoolSetting(QString::fromLatin1(SettingKey::MinSystemTray), tray);
    FView.ShowBox(TPreferenceBox::AlwaysShow, !tray);
    TMainPanel &panel = F.Ports.Panel;
    if (tray) {
        // With no tray on the desktop the panel stays where it is.
        panel.MinimizeToTray();
        F.Ports.Notices.ShowWarning(QStringLiteral("Khi khởi động, Vorla sẽ luôn thu nhỏ ở System Tray."));
        if (panel.IsSystemTrayAvailable())
            F.Host.ShowTrayBalloon(QStringLiteral("Vorla"),
                                   QStringLiteral("Vorla đã thu nhỏ ở System Tray.\r\nClick để mở bảng điều khiển."));
        if (F.Ports.Steps.IsStepWindowVisible())
            F.Ports.Steps.HideStepWindow();
    } else {
        panel.ShowTrayIcon(false);
        panel.RestoreFromTray();
        F.Ports.Notices.ShowInfo(QStringLiteral("Khi khởi động, Vorla sẽ luôn hiển thị bảng điều khiển."));
    }
}

// --- Edits ----------------------------------------------------------------------------------

void TPreferences::WordPerDayEdited(const QString &text)
{
    WriteSetting(QString::fromLatin1(SettingKey::WordPerDay), text);
}

void TPreferences::StartCountdownEdited(const QString &text)
{
    const QString typed = text.isEmpty() ? QStringLiteral("0") : text;
    if (text.isEmpty())
        FView.ShowStartCountdown(typed);
    if (const std::optional<int> seconds = ReadStartCountdown(typed)) {
        SetStartAutoRunNum(*seconds);
        FView.SetStartAutoRunHint(PreferenceTexts::StartAutoRunHint(typed));
        return;
    }
    ShowErrorBox(PreferenceTexts::CountdownError());
    FView.ShowStartCountdown(GetStartAutoRunNum(F.State.Session.FirstRun));
}

// --- The panel's place ----------------------------------------------------------------------

void TPreferences::PanelPlacePressed(const QString &position)
{
    const bool left = position == u"L";
    SetControlPanelPosition(left ? QStringLiteral("L") : QStringLiteral("M"));
    // The panel places this window beside it again when it is visible.
    F.Ports.Panel.PlaceControlPanel();
    FView.ShowPanelPlace(left);
}

void TPreferences::PlaceBesideControlPanel()
{
    FView.ShowPanelPlace(GetControlPanelPosition() == u"L");
    FView.MoveWindow(PreferencesPlace(F.Host.ControlPanelRect(), F.Host.MainPanelWidth(), FView.WindowSize()));
}

// --- Data folder ----------------------------------------------------------------------------

void TPreferences::DataFolderClicked()
{
    // The chooser must show above this window.
    FView.SetStayOnTop(false);
    const QString chosen = ShowFolderDialog(QStringLiteral("Chọn thư mục:"), GetDataDir());
    if (chosen.isEmpty())
        return;
    if (FMove.MoveTo(chosen)) {
        // The settings now come from the new folder's file.
        ShowSettingsInForce();
        RefreshAccentOptions();
        PlaceBesideControlPanel();
    }
    UpdateDataFolderHint();
}

void TPreferences::UpdateDataFolderHint()
{
    FView.SetDataFolderHint(PreferenceTexts::DataFolderHint(GetDataDir()));
}

// --- Accents and sound packs ----------------------------------------------------------------

QString TPreferences::LessonId() const
{
    return LessonFileId(GetLesson());
}

void TPreferences::RefreshAccentOptions()
{
    const QString lesson = LessonId();
    const QString usStore = GetLessonSoundDbPath(lesson, Us);
    const QString ukStore = GetLessonSoundDbPath(lesson, Uk);
    const bool usPresent = SoundStorePresent(usStore);
    const bool ukPresent = SoundStorePresent(ukStore);
    TPanelControls::ChooseAccent(usPresent, ukPresent);
    // The accent as the choice left it, so the option shown is the one in force.
    const QString accent = AccentFileId(GetAccent()) == Uk ? Uk : Us;
    const TLessonInfo &info = F.State.Session.CurrentLesson;
    const bool offered = info.id >= 0 && info.built_in == 1 && !IsSampleLesson();
    FView.ShowAccentOptions(AccentOptionsFor(usPresent, ukPresent, accent, offered, IsDownloading()));
    if (!IsDownloading())
        FView.ShowDownloadProgress(false, false);
}

void TPreferences::AccentPressed(const QString &accent)
{
    const QString id = AccentFileId(accent);
    if (id.isEmpty() || !SoundStorePresent(GetLessonSoundDbPath(LessonId(), id)))
        return; // its label is silver: nothing to choose
    ChooseAccentPack(id);
    if (FAccentPackReady) {
        FAccentPackReady = false;
        ReopenSoundStore();
    }
    RefreshAccentOptions();
}

void TPreferences::DownloadPressed(const QString &accent)
{
    const QString id = AccentFileId(accent);
    // One pack at a time: the buttons hide when one starts, and a click that
    // was already on its way when they did is dropped.
    if (id.isEmpty() || IsDownloading())
        return;
    ChooseAccentPack(id);
    RefreshAccentOptions();
}

void TPreferences::ChooseAccentPack(const QString &accent)
{
    if (IsSampleLesson()) {
        SetAccent(accent);
        FAccentPackReady = true;
        return;
    }
    const QString store = GetLessonSoundDbPath(LessonId(), accent);
    if (SoundStorePresent(store)) {
        FAccentPackReady = true;
        SetAccent(accent);
        return;
    }
    StartSoundPackDownload(accent);
}

void TPreferences::StartSoundPackDownload(const QString &accent)
{
    const QString lesson = LessonId();
    const QString store = GetLessonSoundDbPath(lesson, accent);
    if (IsDownloading())
        return; // a pack is on its way already
    // An empty store is a failed download of before: fetched again.
    if (QFileInfo::exists(store))
        RemoveFileIfPresent(store);
    FView.ShowDownloadProgress(true, true);
    FView.SetDownloadProgress(0, DownloadProgressLabel(0, 0));
    const TSoundPackJob job{lesson, accent, store};
    const QString serverFile = SoundPackServerFile(F.State.Session.CurrentLesson.code, accent);
    if (FDownloads.Start(job, serverFile) == TSoundPackDownloads::TStart::NotStarted) {
        qCWarning(lcVorla) << "the sound pack of lesson" << lesson << "cannot be downloaded:"
                           << F.State.Session.CurrentLesson.code;
        FView.ShowDownloadProgress(false, false);
        F.State.Session.SoundDownloadFailed = true;
        ShowErrorBox(PreferenceTexts::DownloadError());
        RefreshAccentOptions();
    }
}

void TPreferences::SoundPackProgress(int percent, qint64 bytes, qint64 size)
{
    FView.SetDownloadProgress(percent, DownloadProgressLabel(bytes, size));
}

void TPreferences::SoundPackDownloaded(const TSoundPackJob &job)
{
    FAccentPackReady = false;
    F.State.Session.SoundDownloadFailed = false;
    const TInstallResult install = InstallDownloadedFile(DownloadTempFile(job.Target), job.Target, TLessonFileKind::Sounds);
    if (install.Ok()) {
        F.Ports.Notices.ShowInfo(job.Accent == Us ? QStringLiteral("Đã tải xong giọng Mỹ!")
                                                  : QStringLiteral("Đã tải xong giọng Anh!"));
        // After a lesson switch the pack stays installed for its lesson; the
        // accent and the open store are the new lesson's business.
        if (job.LessonId == LessonId()) {
            if (!IsDownloading())
                FView.ShowDownloadProgress(false, false);
            SetAccent(job.Accent);
            F.Ports.Notices.ShowInfo(job.Accent == Us ? QStringLiteral("Vorla sẽ phát âm giọng Mỹ.")
                                                      : QStringLiteral("Vorla sẽ phát âm giọng Anh."));
            ReopenSoundStore();
        }
    } else {
        F.State.Session.SoundDownloadFailed = true;
        ShowErrorBox(PreferenceTexts::DownloadError());
    }
    RefreshAccentOptions();
    if (!install.Ok())
        FView.ShowDownloadProgress(false, true);
}

void TPreferences::ReopenSoundStore()
{
    if (!F.State.SoundDatabase || !QFileInfo::exists(GetCurrentSoundDbPath()))
        return;
    try {
        TLessonStore &store = *F.State.SoundDatabase;
        store.Disconnect();
        store.SetDatabaseName(GetCurrentSoundDbPath());
        store.Connect();
    } catch (...) {
        LogCaughtException("reopening the sound store");
    }
    F.Ports.Windows.SoundStoreReopened();
}
