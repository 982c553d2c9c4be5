// The floor for the time to the first window: the smallest Qt Widgets program that
// shows a window, run on the same display as the program.

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello"));
    label.resize(200, 80);
    label.show();
    return app.exec();
}
