#pragma once

#include <QStandardPaths>
#include <QString>

namespace voxlinga {

// The user's cache, data or configuration folder (GenericCacheLocation, GenericDataLocation,
// GenericConfigLocation): $XDG_CACHE_HOME, $XDG_DATA_HOME or $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.cache, ~/.local/share or ~/.config. A relative path in one of them is
// not valid by the XDG base directory rules and is ignored, wherever the program was started.
// Empty for any other location.
QString userFolder(QStandardPaths::StandardLocation location);

// Where the compiled form of the dictionary file at `dictionaryPath` is kept: in the user's
// cache folder, one file per dictionary file, however its path is written.
QString compiledDictionaryPath(const QString& dictionaryPath);

} // namespace voxlinga
