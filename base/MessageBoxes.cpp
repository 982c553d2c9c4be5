#include "base/MessageBoxes.h"

#include "base/Log.h"

#include <QGuiApplication>

TBoxAnswer TLoggedMessageBoxes::Show(const TMessageBox &box)
{
    qCWarning(lcVorla).noquote() << "message box (no screen):" << box.Caption << box.Text;
    return box.YesNo ? TBoxAnswer::No : TBoxAnswer::Ok;
}

TSeam<TMessageBoxes> &MessageBoxSeam()
{
    static TLoggedMessageBoxes logged;
    static TSeam<TMessageBoxes> seam(logged);
    return seam;
}

namespace {
TBoxAnswer Show(TBoxKind kind, const QString &caption, const QString &text, bool withCancel = false)
{
    TMessageBox box;
    box.Kind = kind;
    box.Caption = caption;
    box.Text = text;
    box.WithCancel = withCancel;
    return MessageBoxSeam().Get().Show(box);
}
} // namespace

TBoxAnswer ShowErrorBox(const QString &text)
{
    return Show(TBoxKind::Error, QStringLiteral("Error"), text);
}

TBoxAnswer ShowWarningBox(const QString &text)
{
    return Show(TBoxKind::Warning, QStringLiteral("Warning"), text);
}

TBoxAnswer ShowInfoBox(const QString &text)
{
    return Show(TBoxKind::Information, QStringLiteral("Information"), text, true);
}

TBoxAnswer ShowPlainBox(const QString &text)
{
    return Show(TBoxKind::Plain, QGuiApplication::applicationDisplayName(), text);
}

bool AskYesNo(const QString &text)
{
    TMessageBox box;
    box.Kind = TBoxKind::Confirmation;
    box.Caption = QStringLiteral("Xác nhận");
    box.Text = text;
    box.YesNo = true;
    return MessageBoxSeam().Get().Show(box) == TBoxAnswer::Yes;
}
