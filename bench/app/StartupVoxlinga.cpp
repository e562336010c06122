// The program's own start-up, as in app/main.cpp, until the window is shown and ready
// (dictionary loaded); then the process ends.
#include "Fonts.h"
#include "MainWindow.h"
#include "StartupProbe.h"
#include "VoxlingaApplication.h"

#include <QTemporaryDir>

#include <clocale>

int main(int argc, char** argv)
{
    // The locale Qt's application sets, set before any thread starts: fontconfig reads
    // numbers by the locale, and a change of locale races with every such read.
    std::setlocale(LC_ALL, "");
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
