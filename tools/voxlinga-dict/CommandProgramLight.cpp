// voxlinga-dict's side of CommandProgram.h: export and tone run in voxlinga-dict-full.
#include "CommandProgram.h"

#include "ExportCommand.h"
#include "ProgramFolder.h"
#include "ToneCommand.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace voxlinga {
namespace {

constexpr const char* kFullProgram = "voxlinga-dict-full";

bool runsInFullProgram(const std::string& command)
{
    return command == "export" || command == "tone";
}

[[noreturn]] void notInThisProgram(const char* command)
{
    throw std::logic_error(std::string(command) + " runs in " + kFullProgram + ", not here");
}

} // namespace

void runCommandInItsProgram(char** argv)
{
    if (!argv[0] || !argv[1] || !runsInFullProgram(argv[1]))
        return;
    const std::string path = besideProgram(kFullProgram);
    ::execv(path.c_str(), argv);
    throw std::runtime_error("cannot run " + path + " for " + argv[1] + ": " + std::strerror(errno));
}

// Never reached: runCommandInItsProgram has handed these commands over before any of them runs.
std::string exportReading(const std::string&, const Dictionary&, const Words&, ExportFormat,
                          std::optional<Romanisation>, bool, const ReadingCorrections*)
{
    notInThisProgram("export");
}

void exportStudyCards(const std::string&, const Dictionary&, const Words&, std::optional<Romanisation>,
                      const std::string&, const ReadingCorrections*)
{
    notInThisProgram("export");
}

int runToneCommand(const std::vector<std::string>&)
{
    notInThisProgram("tone");
}

} // namespace voxlinga
