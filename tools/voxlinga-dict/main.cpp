// voxlinga-dict: builds, dumps and checks the pronunciation dictionary file.
#include "Annotate.h"
#include "Dictionary.h"
#include "DictionaryFile.h"
#include "InstallationSettings.h"
#include "TextCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace voxlinga {
namespace {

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
    std::optional<std::string> dictionaryFile; // annotate: --dict FILE.mdb
    bool annotatedText = false;                // annotate: --annotated

    // The --password value, or the installation's password from install.ini beside the tool.
    std::string dictionaryPassword() const
    {
        if (password)
            return *password;
        return InstallationSettings::load(InstallationSettings::pathBesideProgram()).dictionaryPassword.toStdString();
    }
};

bool isSyllable(const std::string& py)
{
    // Letters, then one tone digit 1 to 6.
    if (py.size() < 2 || py.back() < '1' || py.back() > '6')
        return false;
    for (std::size_t i = 0; i + 1 < py.size(); ++i) {
        const char c = py[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

std::vector<DictionaryRow> readSource(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw UsageError("cannot open " + path);
    std::vector<DictionaryRow> rows;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const auto where = path + ":" + std::to_string(number) + ": ";
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos)
            throw UsageError(where + "expected a character, a tab and a syllable");
        DictionaryRow row{line.substr(0, tab), line.substr(tab + 1)};
        if (!utf8ToUtf16(line))
            throw UsageError(where + "the line is not valid UTF-8");
        if (!singleCodePoint(row.hz))
            throw UsageError(where + "\"" + row.hz + "\" is not one character");
        if (!isSyllable(row.py))
            throw UsageError(where + "\"" + row.py + "\" is not a syllable (letters and a tone digit 1-6)");
        rows.push_back(std::move(row));
    }
    if (in.bad())
        throw UsageError("cannot read " + path);
    return rows;
}

int build(const Invocation& call)
{
    const auto rows = readSource(call.arguments[0]);
    const auto password = call.dictionaryPassword();
    try {
        writeDictionaryFile(call.arguments[1], rows, password);
    } catch (const std::invalid_argument& e) {
        throw UsageError(call.arguments[0] + ": " + e.what());
    }
    return 0;
}

int dump(const Invocation& call)
{
    std::string out;
    for (const auto& row : readDictionaryRows(call.arguments[0], call.dictionaryPassword()))
        out += row.hz + '\t' + row.py + '\n';
    std::cout << out << std::flush;
    return std::cout ? 0 : kExitFailure;
}

int check(const Invocation& call)
{
    const auto rows = readDictionaryRows(call.arguments[0], call.dictionaryPassword());
    const auto dictionary = Dictionary::fromRows(rows);
    std::set<std::string> syllables;
    for (const auto& row : rows)
        if (!row.py.empty())
            syllables.insert(row.py);
    std::cout << call.arguments[0] << ": " << dictionary.rowCount() << " rows, " << dictionary.characterCount()
              << " characters, " << syllables.size() << " syllables, " << dictionary.skippedRowCount()
              << " skipped rows\n";
    return 0;
}

// The dictionary beside the tool, as the program uses it.
std::string dictionaryBesideTool()
{
    const QString settings = InstallationSettings::pathBesideProgram();
    return QFileInfo(settings).dir().filePath(QStringLiteral("tongue.mdb")).toStdString();
}

int annotateText(const Invocation& call)
{
    const Dictionary dictionary
        = Dictionary::load(call.dictionaryFile.value_or(dictionaryBesideTool()), call.dictionaryPassword());
    annotate(std::cin, std::cout, dictionary, call.annotatedText);
    std::cout.flush();
    return std::cout ? 0 : kExitFailure;
}

struct Subcommand {
    const char* name;
    const char* arguments; // as the usage line shows them
    std::size_t argumentCount;
    int (*run)(const Invocation&);
};

// One line per subcommand: a new one needs its function and an entry here.
const Subcommand kSubcommands[] = {
    {"build", "SOURCE.tsv OUT.mdb", 2, build},
    {"dump", "FILE.mdb", 1, dump},
    {"check", "FILE.mdb", 1, check},
    {"annotate", "[--dict FILE.mdb] [--annotated] < TEXT", 0, annotateText},
};

std::string usage()
{
    std::string text = "usage:";
    for (const auto& s : kSubcommands)
        text += std::string(" voxlinga-dict ") + s.name + " [--password P] " + s.arguments + " |";
    text.pop_back();
    text.pop_back();
    return text;
}

int run(int argc, char** argv)
{
    if (argc < 2)
        throw UsageError(usage());
    const std::string name = argv[1];
    const Subcommand* command = nullptr;
    for (const auto& s : kSubcommands)
        if (name == s.name)
            command = &s;
    if (!command)
        throw UsageError("unknown command \"" + name + "\"; " + usage());

    Invocation call;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--password") {
            if (i + 1 >= argc)
                throw UsageError("--password needs a value");
            call.password = argv[++i];
        } else if (arg.rfind("--password=", 0) == 0) {
            call.password = arg.substr(11);
        } else if (arg == "--dict" && command->run == annotateText) {
            if (i + 1 >= argc)
                throw UsageError("--dict needs a file");
            call.dictionaryFile = argv[++i];
        } else if (arg == "--annotated" && command->run == annotateText) {
            call.annotatedText = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else {
            call.arguments.push_back(arg);
        }
    }
    if (call.arguments.size() != command->argumentCount)
        throw UsageError(std::string("usage: voxlinga-dict ") + command->name + " [--password P] " +
                         command->arguments);
    return command->run(call);
}

} // namespace
} // namespace voxlinga

int main(int argc, char** argv)
{
    try {
        return voxlinga::run(argc, argv);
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
