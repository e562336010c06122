#pragma once

#include <string>
#include <vector>

namespace voxlinga {

// `voxlinga-dict tone`: the tone of recorded syllables, judged as the practice window does.
// `arguments` are those after "tone". Returns the exit status: 0 every file judged,
// 2 bad usage or a file that could not be judged (the others are judged all the same).
int runToneCommand(const std::vector<std::string>& arguments);

// The command's usage line, as the tool's usage and list of commands show it; its own help.
std::string toneCommandUsage();
std::string toneCommandHelp();

} // namespace voxlinga
