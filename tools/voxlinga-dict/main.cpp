// voxlinga-dict: builds, dumps and checks the pronunciation dictionary file.
#include "Annotate.h"
#include "BlockOutput.h"
#include "CommandLine.h"
#include "CommandProgram.h"
#include "CompiledDictionary.h"
#include "Dictionary.h"
#include "DictionaryFile.h"
#include "Files.h"
#include "Help.h"
#include "JetHeader.h"
#include "Jyutping.h"
#include "ReadingCorrections.h"
#include "Romanisation.h"
#include "RomaniseCommand.h"
#include "SystemCalls.h"
#include "TextCodec.h"
#include "ToneCommand.h"
#include "Words.h"

#include <QString>

#include <exception>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace voxlinga {
namespace {

struct Source {
    std::vector<DictionaryRow> rows;
    std::vector<WordRow> words;
    std::map<std::string, std::string> wordPlaces; // each word's first line, "FILE:LINE"
};

// Lines "hz<TAB>py" are readings of one character (a UTF-8 byte-order mark starting the file is dropped); a line whose
// first field has several characters is a word: "cy<TAB>py py ...[<TAB>frequency]".
void readSource(const std::string& path, Source& source)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError("cannot open " + path);
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        // A byte-order mark, as some editors begin a UTF-8 file with, is no part of the first line.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const auto where = path + ":" + std::to_string(number) + ": ";
        const auto utf16 = utf8ToUtf16(line);
        if (!utf16)
            throw UsageError(where + "the line is not valid UTF-8");
        std::vector<std::string> fields;
        for (std::size_t start = 0;;) {
            const auto tab = line.find('\t', start);
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        if (fields.size() < 2)
            throw UsageError(where + "expected a character, a tab and a syllable");
        const auto first = utf8ToUtf16(fields[0]);
        std::size_t characters = 0;
        for (std::size_t pos = 0; pos < first->size(); ++characters)
            nextUtf16CodePoint(*first, pos);
        if (characters > 1) {
            if (fields.size() > 3)
                throw UsageError(where + "expected a word, a tab and its syllables, optionally a tab and a frequency");
            if (!isWordSyllables(fields[1], characters))
                throw UsageError(where + quotedForMessage(fields[1]) + " is not one syllable per character of " +
                                 quotedForMessage(fields[0]) + ", separated by single spaces");
            std::string frequency = fields.size() == 3 ? fields[2] : "0";
            if (frequency.empty() || frequency.find_first_not_of("0123456789") != std::string::npos)
                throw UsageError(where + quotedForMessage(frequency) + " is not a frequency (a whole number)");
            // The program reads only what wordFrequency() takes: the same check, not a second one.
            if (!wordFrequency(frequency))
                throw UsageError(where + quotedForMessage(frequency) + " is too large a frequency (the largest is " +
                                 std::to_string(std::numeric_limits<std::uint64_t>::max()) + ")");
            // The program takes a repeated word for damage.
            const auto [earlier, isNew] = source.wordPlaces.try_emplace(fields[0], where.substr(0, where.size() - 2));
            if (!isNew)
                throw UsageError(where + quotedForMessage(fields[0]) + " is listed already, on " + earlier->second);
            source.words.push_back({fields[0], fields[1], frequency});
            continue;
        }
        if (fields.size() != 2)
            throw UsageError(where + "expected a character, a tab and a syllable");
        DictionaryRow row{fields[0], fields[1]};
        if (!singleCodePoint(row.hz))
            throw UsageError(where + quotedForMessage(row.hz) + " is not one character");
        if (!jyutping::isSyllable(row.py))
            throw UsageError(where + quotedForMessage(row.py) + " is not a Jyutping syllable with its tone digit 1-6");
        source.rows.push_back(std::move(row));
    }
    if (in.bad())
        throw UsageError("cannot read " + path);
}

// The file's device and inode, when it exists.
std::optional<std::pair<dev_t, ino_t>> identityOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

// True when the file starts with a Jet 4 header: a dictionary file, or another Access
// database that build could have written. Anything else is someone's data.
bool isJet4Database(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    std::uint8_t page[jet::kPageSize];
    ssize_t got = -1;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        got = readFull(fd, page, sizeof page);
    ::close(fd);
    if (got <= 0)
        return false;
    const jet::HeaderResult header = jet::readHeader(page, static_cast<std::size_t>(got));
    return header.fields && header.fields->version == jet::kVersionJet4;
}

// build replaces its output whole: it must not be one of the sources, nor a file that
// holds anything but an Access database (a text table named last by mistake, say).
void checkSourcesAndOutput(const std::vector<std::string>& sources, const std::string& output)
{
    std::vector<std::pair<dev_t, ino_t>> seen;
    for (const auto& source : sources) {
        const auto identity = identityOf(source);
        if (!identity)
            continue; // reading it says why
        for (const auto& other : seen)
            if (other == *identity)
                throw UsageError(source + " is named twice as a source");
        seen.push_back(*identity);
    }
    const auto outputIdentity = identityOf(output);
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i] == output || (outputIdentity && identityOf(sources[i]) == outputIdentity))
            throw UsageError(output + " is named both as a source and as the dictionary file to write");
    const auto suffix = output.size() >= 4 ? QString::fromStdString(output.substr(output.size() - 4)).toLower() : "";
    if (suffix == ".tsv")
        throw UsageError("will not write the dictionary file " + output +
                         ": the name of a text table; name the dictionary file last, or with --output, as OUT.mdb");
    if (outputIdentity && !isJet4Database(output))
        throw UsageError("will not replace " + output +
                         ": it is not an Access database; name the dictionary file last, or with --output, as "
                         "OUT.mdb (a new file, or a dictionary file to replace)");
}

int build(const Invocation& call)
{
    std::vector<std::string> sources = call.arguments;
    std::string output;
    if (call.outputFile) {
        output = *call.outputFile;
    } else {
        output = sources.back();
        sources.pop_back();
    }
    checkSourcesAndOutput(sources, output);
    Source source;
    for (const auto& path : sources)
        readSource(path, source);
    // The program refuses a dictionary without a single reading of a character.
    if (Dictionary::fromRows(source.rows).characterCount() == 0)
        throw UsageError("no line of the sources is a character with its syllable (one character, a tab and one "
                         "syllable): the program would refuse the dictionary file, so " +
                         output + " is not written");
    const auto password = call.dictionaryPassword();
    try {
        writeDictionaryFile(output, source.rows, source.words, password);
    } catch (const std::invalid_argument& e) {
        throw UsageError(sources[0] + ": " + e.what());
    }
    return 0;
}

// The file's words, none for a file without table cy.
std::vector<WordRow> wordRowsOf(const std::string& path, const std::string& password)
{
    try {
        return readWordRows(path, password);
    } catch (const MissingTableError&) {
        return {};
    }
}

int dump(const Invocation& call)
{
    std::string out;
    const auto password = call.dictionaryPassword();
    for (const auto& row : readDictionaryRows(call.arguments[0], password))
        out += row.hz + '\t' + row.py + '\n';
    for (const auto& word : wordRowsOf(call.arguments[0], password))
        out += word.cy + '\t' + word.py + '\t' + word.fq + '\n';
    writeOutput(out);
    return 0;
}

int check(const Invocation& call)
{
    const auto password = call.dictionaryPassword();
    // As the window loads them: what the window refuses, or does without, is refused here.
    const auto dictionary = Dictionary::load(call.arguments[0], password);
    const auto rows = readDictionaryRows(call.arguments[0], password);
    const auto words = Words::load(call.arguments[0], password, dictionary);
    std::set<std::string> syllables;
    for (const auto& row : rows)
        if (!row.py.empty())
            syllables.insert(row.py);
    std::ostringstream line;
    line << call.arguments[0] << ": " << dictionary.rowCount() << " rows, " << dictionary.characterCount()
         << " characters, " << syllables.size() << " syllables, " << dictionary.skippedRowCount() << " skipped rows, "
         << words.wordCount() << " words, " << words.skippedRowCount() << " skipped word rows\n";
    writeOutput(line.str());
    return 0;
}

int annotateText(const Invocation& call)
{
    const LoadedDictionary loaded = dictionaryForConversion(call);
    bool allRead = true;
    const std::string input = readInputs(call.arguments, allRead);
    BlockOutput out(STDOUT_FILENO);
    const ReadingCorrections corrections = userReadings(call);
    annotate(input, out, loaded.dictionary, loaded.words, corrections, call.output);
    out.flush();
    return allRead ? 0 : kExitFailure;
}

// The argument count of a command that takes any number of arguments.
constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

// A command that takes the tool's options (--password, --dict...), as its usage and help show it.
struct Subcommand {
    const char* name;
    const char* arguments;     // as the usage line shows them
    std::size_t argumentCount; // or kAnyNumber
};

// One line per such command, in both programs, even those only voxlinga-dict-full runs, so
// that both list them alike: a new one needs its entry here and in a table of CommandRun.
const Subcommand kSubcommands[] = {
    {"build", "SOURCE.tsv... OUT.mdb", 2},
    {"dump", "FILE.mdb", 1},
    {"check", "FILE.mdb", 1},
    {"annotate", "[--dict FILE.mdb] [--no-cache] [--user-readings FILE] [--annotated | --read-all] [FILE...]",
     kAnyNumber},
    {"export",
     "--format html|pdf|anki [--romanisation SYSTEM] [--no-colours] [--dict FILE.mdb] [--no-cache] [--user-readings "
     "FILE] [-o FILE] < TEXT",
     0},
};

// The commands both programs run; voxlinga-dict-full adds its own (fullProgramCommands()).
const CommandRun kCommandsOfBothPrograms[] = {
    {"build", build},
    {"dump", dump},
    {"check", check},
    {"annotate", annotateText},
    {"romanise", nullptr, runRomaniseCommand},
};

// How this program runs the command `name`, if it runs it.
std::optional<CommandRun> commandRun(const std::string& name)
{
    for (const auto& command : kCommandsOfBothPrograms)
        if (name == command.name)
            return command;
    for (const auto& command : fullProgramCommands())
        if (name == command.name)
            return command;
    return std::nullopt;
}

// One command's usage line, as its help and its bad usage show it.
std::string commandUsage(const Subcommand& s)
{
    return std::string("voxlinga-dict ") + s.name + " [--password P] " + s.arguments;
}

struct ListedCommand {
    std::string name;
    std::string usage;
};

// Every command, in the order the help lists them: the one list that the usage line of a
// wrong call and --help both show.
std::vector<ListedCommand> everyCommand()
{
    std::vector<ListedCommand> commands;
    for (const auto& s : kSubcommands)
        commands.push_back({s.name, commandUsage(s)});
    commands.push_back({"tone", toneCommandUsage()});
    commands.push_back({"romanise", romaniseCommandUsage()});
    return commands;
}

std::string usage()
{
    std::string text;
    for (const auto& command : everyCommand())
        text += (text.empty() ? "usage: " : " | ") + command.usage;
    return text;
}

std::string commandHelp(const Subcommand& s)
{
    return "usage: " + commandUsage(s) + "\n\n" + std::string(commandDetails(s.name)) + "\n" +
           std::string(commonOptionsAndExitStatus());
}

std::string toolHelp()
{
    std::string text = "usage: voxlinga-dict COMMAND [--password P] ARGUMENTS\n"
                       "       voxlinga-dict help [COMMAND] | --help | --version\n\n";
    text += toolIntroduction();
    text += "\nCommands:\n";
    for (const auto& command : everyCommand())
        text += "  " + command.usage + "\n      " + std::string(commandSummary(command.name)) + "\n";
    text += "\n";
    text += commonOptionsAndExitStatus();
    return text;
}

// Help and version go to standard output with status 0, so they can be paged or piped.
int print(const std::string& text)
{
    writeOutput(text);
    return 0;
}

// The text that --help, --version or "help [COMMAND]" asks for; nothing for any other call.
std::optional<std::string> toolHelpOrVersion(int argc, char** argv)
{
    if (argc < 2)
        return std::nullopt;
    const std::string first = argv[1];
    if (argc == 2 && first == "--version")
        return toolVersionText();
    if (argc == 2 && (first == "--help" || first == "-h" || first == "help"))
        return toolHelp();
    if (first != "help")
        return std::nullopt;
    if (argc > 3)
        throw UsageError("usage: voxlinga-dict help [COMMAND]");
    for (const auto& s : kSubcommands)
        if (argv[2] == std::string(s.name))
            return commandHelp(s);
    throw UsageError("unknown command " + quotedForMessage(argv[2]) + "; " + usage());
}

int run(int argc, char** argv)
{
    runCommandInItsProgram(argv);
    // tone reads recordings and romanise text, not the dictionary: their options and help are their own.
    if (argc >= 2)
        if (const auto command = commandRun(argv[1]); command && command->withArguments)
            return command->withArguments(std::vector<std::string>(argv + 2, argv + argc));
    if (argc == 3 && std::string(argv[1]) == "help" && std::string(argv[2]) == "tone")
        return print(toneCommandHelp());
    if (argc == 3 && std::string(argv[1]) == "help" && std::string(argv[2]) == "romanise")
        return print(romaniseCommandHelp());
    if (const auto text = toolHelpOrVersion(argc, argv))
        return print(*text);
    if (argc < 2)
        throw UsageError(usage());
    const std::string name = argv[1];
    const Subcommand* command = nullptr;
    for (const auto& s : kSubcommands)
        if (name == s.name)
            command = &s;
    const auto runner = commandRun(name);
    if (!command || !runner || !runner->withInvocation)
        throw UsageError("unknown command " + quotedForMessage(name) + "; " + usage());
    const bool builds = name == "build";
    const bool annotates = name == "annotate";
    const bool exports = name == "export";

    Invocation call;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
            return print(commandHelp(*command));
        if (arg == "--password") {
            if (i + 1 >= argc)
                throw UsageError("--password needs a value");
            call.password = argv[++i];
        } else if (arg.rfind("--password=", 0) == 0) {
            call.password = arg.substr(11);
        } else if (arg == "--format" && exports) {
            if (i + 1 >= argc)
                throw UsageError("--format needs html, pdf or anki");
            const std::string format = argv[++i];
            if (format != "html" && format != "pdf" && format != "anki")
                throw UsageError("unknown format " + quotedForMessage(format) + "; the formats are html, pdf, anki");
            call.exportFormat = format == "html"  ? ExportFormat::Html
                                : format == "pdf" ? ExportFormat::Pdf
                                                  : ExportFormat::Anki;
        } else if (arg == "--romanisation" && exports) {
            if (i + 1 >= argc)
                throw UsageError("--romanisation needs a system: " + keyList().toStdString());
            const std::string key = argv[++i];
            call.romanisation = fromKey(QString::fromStdString(key));
            if (!call.romanisation)
                throw UsageError("unknown system " + quotedForMessage(key) + "; the systems are " +
                                 keyList().toStdString());
        } else if (arg == "--no-colours" && exports) {
            call.toneColours = false;
        } else if (arg == "--dict" && (annotates || exports)) {
            if (i + 1 >= argc)
                throw UsageError("--dict needs a file");
            call.dictionaryFile = argv[++i];
        } else if (arg == "--no-cache" && (annotates || exports)) {
            call.compiled = false;
        } else if ((arg == "--output" || arg == "-o") && (builds || exports)) {
            if (i + 1 >= argc)
                throw UsageError(arg + " needs a file");
            call.outputFile = argv[++i];
        } else if (arg == "--user-readings" && (annotates || exports)) {
            if (i + 1 >= argc)
                throw UsageError("--user-readings needs a file");
            call.userReadingsFile = argv[++i];
        } else if (arg == "--annotated" && annotates) {
            call.output = AnnotateOutput::AnnotatedText;
        } else if (arg == "--read-all" && annotates) {
            call.output = AnnotateOutput::ReadAll;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else {
            call.arguments.push_back(arg);
        }
    }
    const bool countFits =
        builds ? call.arguments.size() >= command->argumentCount - (call.outputFile ? 1 : 0)
               : command->argumentCount == kAnyNumber || call.arguments.size() == command->argumentCount;
    if (!countFits)
        throw UsageError("usage: " + commandUsage(*command));
    return runner->withInvocation(call);
}

} // namespace
} // namespace voxlinga

int main(int argc, char** argv)
{
    try {
        return voxlinga::run(argc, argv);
    } catch (const voxlinga::OutputClosed&) {
        return 0; // the reader of the output has all it wanted
    } catch (const voxlinga::UsageError& e) {
        std::cerr << "voxlinga-dict: " << e.what() << '\n';
        return voxlinga::kExitUsage;
    } catch (const voxlinga::DictionaryError& e) {
        std::cerr << "voxlinga-dict: " << e.what() << '\n';
        return voxlinga::kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "voxlinga-dict: " << e.what() << '\n';
        return voxlinga::kExitFailure;
    }
}
