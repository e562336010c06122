// A bare Qt main window: shown, then the process ends. The yardstick for start-up.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QPlainTextEdit);
    window.resize(577, 479);
    window.show();
    return QTest::qWaitForWindowExposed(&window) ? 0 : 1;
}
