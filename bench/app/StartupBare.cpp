// A bare Qt main window: shown, then the process ends. The yardstick for start-up.
#include "StartupProbe.h"

#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QPlainTextEdit);
    window.resize(577, 479);
    window.show();
    return voxlinga::bench::reportWhenExposed(window);
}
