#include "ui/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

TBoxAnswer TQtMessageBoxes::Show(const TMessageBox &box)
{
    static constexpr QMessageBox::Icon Icons[] = {QMessageBox::Critical, QMessageBox::Warning,
                                                  QMessageBox::Information, QMessageBox::NoIcon,
                                                  QMessageBox::Question};
    if (box.YesNo) {
        QMessageBox dialog(Icons[int(box.Kind)], box.Caption, box.Text, QMessageBox::Yes | QMessageBox::No,
                           QApplication::activeWindow());
        // Esc and the close button answer No; Enter does not delete by default either.
        dialog.setEscapeButton(QMessageBox::No);
        dialog.setDefaultButton(QMessageBox::No);
        return dialog.exec() == QMessageBox::Yes ? TBoxAnswer::Yes : TBoxAnswer::No;
    }
    QMessageBox dialog(Icons[int(box.Kind)], box.Caption, box.Text,
                       box.WithCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                       QApplication::activeWindow());
    return dialog.exec() == QMessageBox::Cancel ? TBoxAnswer::Cancel : TBoxAnswer::Ok;
}
