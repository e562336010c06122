#include "VoxlingaApplication.h"

#include "Fonts.h"
#include "MessageBoxes.h"

#include <exception>

namespace voxlinga {

VoxlingaApplication::VoxlingaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Voxlinga"));
    setApplicationVersion(QStringLiteral(VOXLINGA_VERSION));
    installFontSubstitutions();
    // Every widget gets the window font unless it asks for another, so no other face is
    // opened at start-up.
    setFont(windowFont());
}

bool VoxlingaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showUnexpectedError(QString::fromUtf8(error.what()));
    } catch (...) {
        showUnexpectedError(QStringLiteral("An unknown error occurred"));
    }
    return false;
}

void VoxlingaApplication::showUnexpectedError(const QString& message)
{
    showMessage(activeWindow(),
                {QMessageBox::Critical, QCoreApplication::applicationName(), withClosingFullStop(message)});
}

} // namespace voxlinga
