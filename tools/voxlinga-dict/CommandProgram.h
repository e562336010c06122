#pragma once

#include "CommandLine.h"

#include <vector>

namespace voxlinga {

// The commands that need what reading the dictionary does not (export: Qt Gui, PDF, SQLite,
// libzip, libsndfile; tone: aubio) run in voxlinga-dict-full, a program beside voxlinga-dict,
// so that voxlinga-dict itself starts with few libraries to load and resolve. When `argv`
// names such a command and this is not the program that runs it, the process becomes that
// program with the same arguments (as git runs its subcommands); otherwise this returns.
// Throws std::runtime_error when the program cannot be started.
void runCommandInItsProgram(char** argv);

// The commands only voxlinga-dict-full runs, beside those of both programs: none in
// voxlinga-dict, which hands them over in runCommandInItsProgram before they would be looked for.
std::vector<CommandRun> fullProgramCommands();

} // namespace voxlinga
