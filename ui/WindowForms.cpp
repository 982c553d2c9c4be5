#include "ui/WindowForms.h"

#include "base/IntegerText.h"
#include "base/RandomSource.h"
#include "base/WindowPlacement.h"
#include "platform/Desktop.h"
#include "storage/Settings.h"

#include <QWidget>

bool WindowsOverlap(const QWidget *window1, const QWidget *window2, QRect *intersection, int marginX, int marginY)
{
    if (!window1 || !window2)
        return false;
    return RectsOverlap(window1->frameGeometry(), window2->frameGeometry(), intersection, marginX, marginY);
}

void KeepInWorkArea(QWidget *card)
{
    if (card)
        card->move(KeepInWorkArea(card->frameGeometry(), GetWorkAreaRight(), GetWorkAreaBottom(), RandomSource()));
}

void MoveOffLeft(QWidget *control)
{
    if (control)
        control->move(-control->width() - 10, control->y());
}

void PlaceWordForm(QWidget *form)
{
    if (!form)
        return;
    TWordFormPlaceInput in;
    in.Right = GetWorkAreaRight();
    in.Bottom = GetWorkAreaBottom();
    in.Form = form->frameGeometry().size();
    in.LearningStep = IsLearningStep();
    in.Locked = IsLocked();
    in.Practising = GetPractising();
    in.PractiseWordForm = form->objectName().contains(QStringLiteral("FormPractiseWord"));
    in.StoredPlace = [&in] {
        if (in.LearningStep)
            return QPoint(TextToInt(ReadSetting(QString::fromLatin1(SettingKey::LeftLearning), QStringLiteral("20"))),
                          TextToInt(ReadSetting(QString::fromLatin1(SettingKey::TopLearning), QStringLiteral("20"))));
        const int top = TextToInt(ReadSetting(QString::fromLatin1(SettingKey::TopReviewing),
                                              QString::number(in.Bottom - in.Form.height() - 80)));
        const int left = TextToInt(ReadSetting(QString::fromLatin1(SettingKey::LeftReviewing),
                                               QString::number(in.Right - in.Form.width() - 20)));
        return QPoint(left, top);
    };
    form->move(WordFormPlace(in, RandomSource()));
}

void SaveControlFormPos(const QWidget *form)
{
    if (!form)
        return;
    const QString left = QString::number(form->x());
    const QString top = QString::number(form->y());
    if (IsReviewingStep()) {
        WriteSetting(QString::fromLatin1(SettingKey::LeftReviewing), left);
        WriteSetting(QString::fromLatin1(SettingKey::TopReviewing), top);
    } else if (IsLearningStep()) {
        WriteSetting(QString::fromLatin1(SettingKey::LeftLearning), left);
        WriteSetting(QString::fromLatin1(SettingKey::TopLearning), top);
    }
}
