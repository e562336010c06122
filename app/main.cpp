#include "Fonts.h"
#include "MainWindow.h"
#include "VoxlingaApplication.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (const auto answer = voxlinga::VoxlingaApplication::commandLineAnswer(argc, argv)) {
        std::cout << *answer << std::flush;
        return std::cout ? 0 : 1;
    }
    // The dictionary and the font configuration load while Qt starts, a compiled dictionary
    // while the window is built.
    voxlinga::FontConfigurationLoad fontConfiguration;
    const QString programDir = voxlinga::Installation::defaultProgramDir();
    auto installation =
        voxlinga::Installation::startLoading(programDir, voxlinga::Installation::defaultDictionaryCache(programDir));
    voxlinga::VoxlingaApplication application(argc, argv);
    fontConfiguration.finish();
    voxlinga::MainWindow form1(std::move(installation), programDir);
    if (form1.startupFailed())
        return 1;
    form1.show();
    return application.exec();
}
