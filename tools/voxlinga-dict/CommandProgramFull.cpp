// voxlinga-dict-full's side of CommandProgram.h: every command runs here.
#include "CommandProgram.h"

#include "ExportCommand.h"
#include "ToneCommand.h"

namespace voxlinga {

void runCommandInItsProgram(char**) {}

std::vector<CommandRun> fullProgramCommands()
{
    return {{"export", runExportCommand}, {"tone", nullptr, runToneCommand}};
}

} // namespace voxlinga
