// The floor for the time to the first window: a small Qt Widgets program that shows
// a window of a label and a button in a layout, run on the same display as the program.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Hello"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Hello, world"), &window));
    auto *close = new QPushButton(QStringLiteral("Close"), &window);
    layout->addWidget(close);
    QObject::connect(close, &QPushButton::clicked, &app, &QApplication::quit);
    window.resize(240, 100);
    window.show();
    return app.exec();
}
