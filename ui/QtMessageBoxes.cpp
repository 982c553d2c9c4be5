#include "ui/QtMessageBoxes.h"

#include "ui/KeptInFront.h"

#include <QApplication>
#include <QMessageBox>

QWidget *TQtMessageBoxes::FrontWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

TBoxAnswer TQtMessageBoxes::Show(const TMessageBox &box)
{
    static constexpr QMessageBox::Icon Icons[] = {QMessageBox::Critical, QMessageBox::Warning,
                                                  QMessageBox::Information, QMessageBox::NoIcon,
                                                  QMessageBox::Question};
    const QMessageBox::StandardButtons buttons = box.YesNo        ? QMessageBox::Yes | QMessageBox::No
                                                 : box.WithCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                                  : QMessageBox::Ok;
    QMessageBox dialog(Icons[int(box.Kind)], box.Caption, box.Text, buttons, FrontWindow());
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const TKeptInFront inFront(dialog);
    if (box.YesNo) {
        // Esc and the close button answer No; Enter does not delete by default either.
        dialog.setEscapeButton(QMessageBox::No);
        dialog.setDefaultButton(QMessageBox::No);
        return dialog.exec() == QMessageBox::Yes ? TBoxAnswer::Yes : TBoxAnswer::No;
    }
    return dialog.exec() == QMessageBox::Cancel ? TBoxAnswer::Cancel : TBoxAnswer::Ok;
}
