#include "VoxlingaApplication.h"

#include "DeferredIconStyle.h"
#include "Fonts.h"
#include "InterfaceLanguage.h"
#include "MessageBoxes.h"
#include "PositionSettings.h"

#include <QTranslator>

#include <cstring>
#include <exception>

namespace voxlinga {

VoxlingaApplication::VoxlingaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Voxlinga"));
    setApplicationVersion(QStringLiteral(VOXLINGA_VERSION));
    installFontSubstitutions();
    setStyle(new DeferredIconStyle(style()->name()));
    // The program's texts and Qt's own (message box buttons, the text boxes' menus) in the
    // learner's language: only that language's translations are read.
    installTranslations(this, chosenLanguage(PositionSettings::defaultFilePath()));
}

bool VoxlingaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showUnexpectedError(QString::fromUtf8(error.what()));
    } catch (...) {
        showUnexpectedError(translate("voxlinga::VoxlingaApplication", "发生了未知错误"));
    }
    return false;
}

void VoxlingaApplication::showUnexpectedError(const QString& message)
{
    showMessage(activeWindow(),
                {QMessageBox::Critical, QCoreApplication::applicationName(), withClosingFullStop(message)});
}

std::optional<std::string> VoxlingaApplication::commandLineAnswer(int argc, const char* const* argv)
{
    if (argc != 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--version") == 0)
        return std::string("voxlinga ") + VOXLINGA_VERSION + "\n";
    if (std::strcmp(argv[1], "--help") == 0) {
        const char* const help =
            QT_TRANSLATE_NOOP("voxlinga::VoxlingaApplication",
                              "usage: voxlinga [--help | --version]\n"
                              "\n"
                              "Teaches Cantonese pronunciation: paste Chinese text, press F2 to see every\n"
                              "character with its Jyutping syllables, press a button to hear a reading,\n"
                              "press F5 to hear the whole text. Without options it opens its window.\n"
                              "\n"
                              "  --help     print this help and exit\n"
                              "  --version  print the version and exit\n"
                              "\n"
                              "The manual: man voxlinga\n");
        // In the learner's language too, read straight from the translation: no application object.
        QTranslator translator;
        if (loadTranslation(translator, chosenLanguage(PositionSettings::defaultFilePath()))) {
            const QString translated = translator.translate("voxlinga::VoxlingaApplication", help);
            if (!translated.isEmpty())
                return translated.toStdString();
        }
        return help;
    }
    return std::nullopt;
}

} // namespace voxlinga
