#pragma once

#include "Annotate.h"
#include "ExportCommand.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace voxlinga {

struct LoadedDictionary;
class ReadingCorrections;
enum class Romanisation;

// What the commands of both programs share: a call as read from the command line, its errors
// and the dictionary and corrections it names.

// Bad usage or bad input: exit status 2, as the build and the tests expect.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Invocation {
    std::vector<std::string> arguments; // after the subcommand's name
    std::optional<std::string> password;
    std::optional<std::string> dictionaryFile;        // annotate: --dict FILE.mdb
    std::optional<std::string> userReadingsFile;      // annotate: --user-readings FILE
    std::optional<std::string> outputFile;            // build: --output OUT.mdb
    AnnotateOutput output = AnnotateOutput::Readings; // annotate: --annotated, --read-all
    std::optional<ExportFormat> exportFormat;         // export: --format html|pdf|anki
    std::optional<Romanisation> romanisation;         // export: --romanisation SYSTEM
    bool toneColours = true;                          // export: --no-colours
    bool compiled = true;                             // annotate, export: not --no-cache

    // The --password value, or the installation's password from install.ini beside the tool.
    std::string dictionaryPassword() const;
};

// A command that runs in a program: with the options the tool reads for it (`withInvocation`),
// or with the arguments after its name, its options being its own (`withArguments`).
struct CommandRun {
    const char* name;
    int (*withInvocation)(const Invocation&) = nullptr;
    int (*withArguments)(const std::vector<std::string>&) = nullptr;
};

// Everything the tool prints goes through here, so that output that cannot be written
// (a full disk, say) is an error with its reason instead of a silent success.
void writeOutput(const std::string& text);

// The corrections of --user-readings FILE, or the window's own file; a bad line is named on
// standard error and skipped, the others used.
ReadingCorrections userReadings(const Invocation& call);

// The characters and words of the dictionary the call names, through its compiled form in the
// user's cache unless --no-cache; words that cannot be loaded fail the call, as they would
// leave each character read alone without a word.
LoadedDictionary dictionaryForConversion(const Invocation& call);

} // namespace voxlinga
