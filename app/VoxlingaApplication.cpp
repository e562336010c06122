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
