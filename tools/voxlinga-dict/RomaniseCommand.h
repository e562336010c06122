#pragma once

#include <string>
#include <vector>

namespace voxlinga {

// `voxlinga-dict romanise --to SYSTEM [TEXT...]`: the Jyutping syllables of the TEXT arguments,
// or of standard input, written in another romanisation, the rest of the text as it is.
// `arguments` are those after "romanise". Returns the exit status: 0 done, 1 the output could
// not be written, 2 bad usage or input that is not UTF-8.
int runRomaniseCommand(const std::vector<std::string>& arguments);

// The command's usage line, as the tool's usage and list of commands show it; its own help.
std::string romaniseCommandUsage();
std::string romaniseCommandHelp();

} // namespace voxlinga
