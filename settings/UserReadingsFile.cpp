#include "UserReadingsFile.h"

#include "UserFolders.h"

#include <QDir>

namespace voxlinga {

QString userReadingsFilePath()
{
    return QDir(userFolder(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("Voxlinga/readings.tsv"));
}

} // namespace voxlinga
