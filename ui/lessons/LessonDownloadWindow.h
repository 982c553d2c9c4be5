#pragma once

#include "screens/lessons/LessonDownload.h"
#include "ui/ControlsOnFirstUse.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
struct TLearningSession;

// The lesson download window "Đang tải dữ liệu...Xin vui lòng chờ...": shown modally
// while the lesson's database and sound store download, then its closing panel with the
// 30-second countdown. Its rules are TLessonDownload's.
class TLessonDownloadWindow final : public TControlsOnFirstUse<QDialog>, public TLessonDownloadView, public TLessonDownloads
{
public:
    // starter: the workers' starter (the window's own over download threads when none).
    explicit TLessonDownloadWindow(TLearningSession &session, TDownloadStarter *starter = nullptr);
    ~TLessonDownloadWindow() override;

    TLessonDownload &Download() { return *FDownload; }

    // TLessonDownloads: shows the window modally for the lesson and starts the
    // downloads; returns when it closes. A window already up refuses (logged).
    TDownloadOutcome DownloadLesson(const TDownloadLesson &lesson) override;
    // The modal result; 0 when the window was closed before its modal loop began or
    // when it refused.
    int LastResult() const { return FLastResult; }

    // TLessonDownloadView
    void ShowAccent(const QString &label, const QString &hint) override;
    void SetDataProgress(int percent) override;
    void SetSoundProgress(int percent) override;
    void ShowDownloading() override;
    void ShowDone(const QString &lessonName) override;
    void SetCountdownCaption(const QString &caption) override;
    void CloseWindow() override;

    // The controls, named as the window's layout names them; owned by the window.
    QWidget *PanelData = nullptr;
    QLabel *LabelDownloadData = nullptr;
    QProgressBar *ProgressBarData = nullptr;
    QWidget *PanelSound = nullptr;
    QLabel *LabelDownloadSound = nullptr;
    QLabel *LabelAccent = nullptr;
    QLabel *LabelHelp = nullptr;
    QLabel *LabelNote = nullptr;
    QProgressBar *ProgressBarSound = nullptr;
    QWidget *PanelDone = nullptr;
    QLabel *LabelDone = nullptr;
    QLabel *LabelLesson = nullptr;
    QLabel *LabelThank = nullptr;
    QLabel *PanelOK = nullptr;
    QLabel *PanelLearnNow = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls() override;

    std::unique_ptr<TDownloadStarter> FOwnStarter;
    std::unique_ptr<TLessonDownload> FDownload;
    int FLastResult = 0;
};
