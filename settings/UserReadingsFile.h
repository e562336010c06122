#pragma once

#include <QString>

namespace voxlinga {

// Where the learner's corrected readings are kept: "Voxlinga/readings.tsv" in the user's data
// folder (userFolder: an absolute $XDG_DATA_HOME, else ~/.local/share). The window and
// `voxlinga-dict annotate` read the same file.
QString userReadingsFilePath();

} // namespace voxlinga
