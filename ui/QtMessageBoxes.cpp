#include "ui/QtMessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

TBoxAnswer TQtMessageBoxes::Show(const TMessageBox &box)
{
    static constexpr QMessageBox::Icon Icons[] = {QMessageBox::Critical, QMessageBox::Warning,
                                                  QMessageBox::Information, QMessageBox::NoIcon};
    QMessageBox dialog(Icons[int(box.Kind)], box.Caption, box.Text,
                       box.WithCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                       QApplication::activeWindow());
    return dialog.exec() == QMessageBox::Cancel ? TBoxAnswer::Cancel : TBoxAnswer::Ok;
}
