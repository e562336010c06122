// The program's own start-up, as in app/main.cpp, until the window is shown and ready
// (dictionary loaded); then the process ends.
#include "Fonts.h"
#include "MainWindow.h"
#include "StartupProbe.h"
#include "VoxlingaApplication.h"

#include <QTemporaryDir>

int main(int argc, char** argv)
{
    voxlinga::FontConfigurationLoad fontConfiguration;
    const QString programDir = voxlinga::Installation::defaultProgramDir();
    auto installation =
        voxlinga::Installation::startLoading(programDir, voxlinga::Installation::defaultDictionaryCache(programDir));
    voxlinga::VoxlingaApplication application(argc, argv);
    fontConfiguration.finish();
    const QTemporaryDir settings;
    voxlinga::MainWindow form1(std::move(installation), programDir, settings.filePath(QStringLiteral("Voxlinga.ini")));
    if (form1.startupFailed())
        return 1;
    form1.show();
    return voxlinga::bench::reportWhenExposed(form1);
}
