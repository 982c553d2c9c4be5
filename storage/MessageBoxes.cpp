#include "storage/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

void TQtMessageBoxes::Show(const TMessageBox &box)
{
    static constexpr QMessageBox::Icon Icons[] = {QMessageBox::Critical, QMessageBox::Warning,
                                                  QMessageBox::Information, QMessageBox::NoIcon};
    QMessageBox dialog(Icons[int(box.Kind)], box.Caption, box.Text,
                       box.WithCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                       QApplication::activeWindow());
    dialog.exec();
}

TSeam<TMessageBoxes> &MessageBoxSeam()
{
    static TQtMessageBoxes qt;
    static TSeam<TMessageBoxes> seam(qt);
    return seam;
}

namespace {
void Show(TBoxKind kind, const QString &caption, const QString &text, bool withCancel = false)
{
    MessageBoxSeam().Get().Show(TMessageBox{kind, caption, text, withCancel});
}
} // namespace

void ShowErrorBox(const QString &text)
{
    Show(TBoxKind::Error, QStringLiteral("Error"), text);
}

void ShowWarningBox(const QString &text)
{
    Show(TBoxKind::Warning, QStringLiteral("Warning"), text);
}

void ShowInfoBox(const QString &text)
{
    Show(TBoxKind::Information, QStringLiteral("Information"), text, true);
}

void ShowPlainBox(const QString &text)
{
    Show(TBoxKind::Plain, QGuiApplication::applicationDisplayName(), text);
}
