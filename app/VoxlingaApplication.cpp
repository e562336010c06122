#include "VoxlingaApplication.h"

#include "MessageBoxes.h"

#include <QFont>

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

void VoxlingaApplication::installFontSubstitutions()
{
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
}

} // namespace voxlinga
