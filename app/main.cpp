#include "MainWindow.h"
#include "VoxlingaApplication.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (const auto answer = voxlinga::VoxlingaApplication::commandLineAnswer(argc, argv)) {
        std::cout << *answer << std::flush;
        return std::cout ? 0 : 1;
    }
    voxlinga::VoxlingaApplication application(argc, argv);
    // The dictionary loads while the window is built. Not while Qt starts: mapping and checking
    // the compiled dictionary then slows Qt's own start (its libraries and plugins being mapped)
    // by more than the load takes.
    const QString programDir = voxlinga::Installation::defaultProgramDir();
    auto installation =
        voxlinga::Installation::startLoading(programDir, voxlinga::Installation::defaultDictionaryCache(programDir));
    voxlinga::MainWindow form1(std::move(installation), programDir);
    if (form1.startupFailed())
        return 1;
    form1.show();
    return application.exec();
}
