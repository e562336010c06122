#include "UserFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace voxlinga {

QString userFolder(QStandardPaths::StandardLocation location)
{
    QString below;
    switch (location) {
    case QStandardPaths::GenericCacheLocation:
        below = QStringLiteral("/.cache");
        break;
    case QStandardPaths::GenericDataLocation:
        below = QStringLiteral("/.local/share");
        break;
    case QStandardPaths::GenericConfigLocation:
        below = QStringLiteral("/.config");
        break;
    default:
        return QString();
    }
    // Qt hands a relative variable on as it is.
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder))
        return folder;
    return QDir::homePath() + below;
}

QString compiledDictionaryPath(const QString& dictionaryPath)
{
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(QDir::cleanPath(QDir().absoluteFilePath(dictionaryPath))),
                                 QCryptographicHash::Sha1)
            .toHex();
    return userFolder(QStandardPaths::GenericCacheLocation) + QStringLiteral("/voxlinga/tongue-") +
           QString::fromLatin1(key.left(16)) + QStringLiteral(".cache");
}

} // namespace voxlinga
