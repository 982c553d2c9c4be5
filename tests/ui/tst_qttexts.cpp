// Qt's own dialogs in the user's language: the buttons of the message boxes,
// the file dialog's title, labels and buttons, the colour dialog's title; the
// folder a file dialog opens in. Each dialog is saved as a PNG picture under
// the build folder.

#include "support/ScriptedMessageBoxes.h"

#include "base/MessageBoxes.h"
#include "ui/QtFileDialogs.h"
#include "ui/QtTexts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString Pictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

void Save(QWidget &dialog, const QString &name)
{
    QDir().mkpath(Pictures);
    QVERIFY(dialog.grab().save(Pictures + name + QStringLiteral(".png")));
}
} // namespace

class TestQtTexts : public QObject
{
    Q_OBJECT

    TQtTexts FTexts;

private slots:
    void initTestCase() { QVERIFY(QApplication::installTranslator(&FTexts)); }

    void messageBoxButtons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("OK and Cancel") << int(QMessageBox::Ok | QMessageBox::Cancel) << QStringList{"OK", "Hủy"};
        // The questions' texts name [Yes] and [No]: the buttons say both.
        QTest::newRow("Yes and No") << int(QMessageBox::Yes | QMessageBox::No)
                                    << QStringList{"&Có (Yes)", "&Không (No)"};
    }
    void messageBoxButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Xác nhận"),
                        QStringLiteral("Bạn có chắc chắn muốn xóa bài học \"Bài 1\" không?"),
                        QMessageBox::StandardButtons(buttons));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QStringList shown;
        for (const QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Cancel,
                                                         QMessageBox::No})
            if (QAbstractButton *b = box.button(button))
                shown << b->text();
        QCOMPARE(shown, texts);
        Save(box, QStringLiteral("messagebox-") + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    }

    // The question box of the program is captioned in Vietnamese too.
    void questionCaption()
    {
        TScriptedMessageBoxes boxes;
        TScopedMessageBoxes scope(boxes);
        boxes.Answers = {TBoxAnswer::Yes};
        QVERIFY(AskYesNo(QStringLiteral("Xóa?")));
        QCOMPARE(boxes.Shown.size(), 1);
        QCOMPARE(boxes.Shown.first().Caption, QStringLiteral("Xác nhận"));
    }

    void fileDialog()
    {
        QTemporaryDir folder;
        QFileDialog dialog(nullptr, QString(), folder.path(), QStringLiteral("Microsoft Excel (*.xls)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Mở file"));
        QStringList labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            labels << label->text();
        for (const QString &text : {QStringLiteral("Tìm trong:"), QStringLiteral("Tên &file:"), QStringLiteral("Kiểu file:")})
            QVERIFY2(labels.contains(text), qPrintable(labels.join(u'|')));
        QStringList buttons;
        for (const QPushButton *button : dialog.findChild<QDialogButtonBox *>()->findChildren<QPushButton *>())
            buttons << button->text();
        QVERIFY2(buttons.contains(QStringLiteral("&Mở")) && buttons.contains(QStringLiteral("Hủy")),
                 qPrintable(buttons.join(u'|')));
        Save(dialog, QStringLiteral("file-dialog"));

        QFileDialog folders(nullptr, QString(), folder.path());
        folders.setOption(QFileDialog::DontUseNativeDialog);
        folders.setFileMode(QFileDialog::Directory);
        QCOMPARE(folders.windowTitle(), QStringLiteral("Chọn thư mục"));
    }

    void colorDialog()
    {
        QColorDialog dialog(Qt::red);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Chọn màu"));
        QStringList labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("Màu &cơ bản")), qPrintable(labels.join(u'|')));
        Save(dialog, QStringLiteral("color-dialog"));
    }

    // A start folder that is not there is never taken for a file name: the
    // dialog opens in the nearest folder above it.
    void startFolder_data()
    {
        QTest::addColumn<QString>("start");    // under the temporary folder
        QTest::addColumn<QString>("expected"); // likewise; "~" the home folder
        QTest::newRow("a folder") << "Documents" << "Documents";
        QTest::newRow("a missing Desktop") << "Desktop" << "";
        QTest::newRow("deeper missing folders") << "Documents/a/b/c" << "Documents";
        QTest::newRow("a file") << "Documents/book.xls" << "Documents";
        QTest::newRow("nothing") << "-" << "~";
    }
    void startFolder()
    {
        QFETCH(QString, start);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("Documents")));
        QFile book(root.filePath(QStringLiteral("Documents/book.xls")));
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.close();
        const QString path = start == u"-" ? QString() : root.filePath(start);
        const QString want = expected == u"~" ? QDir::homePath()
                                              : QDir::cleanPath(expected.isEmpty() ? root.path() : root.filePath(expected));
        QCOMPARE(DialogStartFolder(path), want);
    }
};

QTEST_MAIN(TestQtTexts)
#include "tst_qttexts.moc"
