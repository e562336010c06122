// voxlinga-dict's help and version: on standard output with status 0, for the whole tool
// and for each command, however the user asks.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace voxlinga::test {
namespace {

CommandResult tool(const std::string& arguments)
{
    return run(shellQuote(VOXLINGA_TOOL) + " " + arguments);
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

struct ListedCommand {
    std::string name;
    std::string usage;   // without "usage: "
    std::string summary; // the line under it
};

// The commands that --help lists: "  voxlinga-dict NAME ..." under "Commands:", a summary under each.
std::vector<ListedCommand> listedCommands(const std::string& help)
{
    std::vector<ListedCommand> commands;
    const std::string prefix = "  voxlinga-dict ";
    const auto all = lines(help);
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].rfind(prefix, 0) == 0)
            commands.push_back({all[i].substr(prefix.size(), all[i].find(' ', prefix.size()) - prefix.size()),
                                all[i].substr(2), all[i + 1]});
    return commands;
}

std::vector<std::string> names(const std::vector<ListedCommand>& commands)
{
    std::vector<std::string> result;
    for (const auto& c : commands)
        result.push_back(c.name);
    return result;
}

TEST(ToolHelp, EveryWayOfAskingPrintsTheSameHelpOnStandardOutput)
{
    const auto help = tool("--help");
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(lines(help.out).front(), "usage: voxlinga-dict COMMAND [--password P] ARGUMENTS");
    EXPECT_EQ(names(listedCommands(help.out)),
              (std::vector<std::string>{"build", "dump", "check", "annotate", "export", "tone", "romanise"}));
    for (const char* other : {"-h", "help"}) {
        const auto again = tool(other);
        EXPECT_EQ(again.status, 0) << other;
        EXPECT_EQ(again.out, help.out) << other;
    }

    const auto annotate = tool("help annotate");
    ASSERT_EQ(annotate.status, 0) << annotate.err;
    EXPECT_EQ(annotate.err, "");
    EXPECT_NE(annotate.out.find("--read-all"), std::string::npos);
    // The option wins wherever it stands, and an option's value is not taken for it.
    for (const char* other : {"annotate --help", "annotate -h", "annotate --dict x.mdb --help"}) {
        const auto again = tool(other);
        EXPECT_EQ(again.status, 0) << other;
        EXPECT_EQ(again.out, annotate.out) << other;
    }
    EXPECT_EQ(tool("check --password --help /nonexistent.mdb").status, 2);
}

// voxlinga-dict-full runs export and tone, which voxlinga-dict hands it, but both list every
// command alike: in the help, the usage line of a wrong call and each command's own help.
TEST(ToolHelp, BothProgramsListEveryCommandAlike)
{
    const std::string fullProgram = std::string(VOXLINGA_BUILD_DIR) + "/voxlinga-dict-full";
    for (const std::string arguments : {"--help", "", "nosuch", "help export", "help tone", "help romanise"}) {
        const auto light = tool(arguments);
        const auto full = run(shellQuote(fullProgram) + " " + arguments);
        EXPECT_EQ(full.status, light.status) << arguments;
        EXPECT_EQ(full.out, light.out) << arguments;
        EXPECT_EQ(full.err, light.err) << arguments;
    }
}

TEST(ToolHelp, EachCommandHasItsUsageLineSummaryAndDetails)
{
    for (const auto& command : listedCommands(tool("--help").out)) {
        SCOPED_TRACE(command.name);
        EXPECT_GT(command.summary.size(), 8u) << "no summary under the usage line";
        EXPECT_EQ(command.summary.rfind("      ", 0), 0u);

        const auto own = tool("help " + command.name);
        ASSERT_EQ(own.status, 0) << own.err;
        const auto ownLines = lines(own.out);
        ASSERT_GT(ownLines.size(), 4u);
        EXPECT_EQ(ownLines[0], "usage: " + command.usage);
        EXPECT_EQ(ownLines[1], "");
        EXPECT_NE(ownLines[2], "") << "no details under the usage line";
        EXPECT_NE(own.out.find("\nExit status: "), std::string::npos);
    }
}

TEST(ToolHelp, VersionIsTheProjectsVersion)
{
    const auto version = tool("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("voxlinga-dict ") + VOXLINGA_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(ToolHelp, HelpForNoSuchCommandIsBadUsage)
{
    const auto unknown = tool("help convert");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(lines(unknown.err).size(), 1u);
    EXPECT_EQ(unknown.err.rfind("voxlinga-dict: unknown command \"convert\"; usage: voxlinga-dict build ", 0), 0u)
        << unknown.err;
    // The usage line of a wrong call names every command the help lists, as the help shows it.
    for (const auto& command : listedCommands(tool("--help").out))
        EXPECT_NE(unknown.err.find(command.usage), std::string::npos) << command.name;

    const auto twoCommands = tool("help dump check");
    EXPECT_EQ(twoCommands.status, 2);
    EXPECT_EQ(twoCommands.out, "");
    EXPECT_EQ(twoCommands.err, "voxlinga-dict: usage: voxlinga-dict help [COMMAND]\n");
}

} // namespace
} // namespace voxlinga::test
