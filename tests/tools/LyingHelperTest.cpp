// voxlinga-dict with a reader helper that lies: whatever the helper sends or fails to send,
// the tool ends with the damaged-file answer within the reader's time limits, and the
// helper does not outlive it.
#include "DictionaryFile.h"
#include "ReaderProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace voxlinga::test {
namespace {

class LyingHelper : public testing::TestWithParam<const char*> {};

TEST_P(LyingHelper, EndsTheReadAsDamagedAndEndsTheHelper)
{
    namespace fs = std::filesystem;
    TempDir dir;
    const auto mdb = dir.path("tongue.mdb");
    writeDictionaryFile(mdb, {{"\xe4\xb8\x87", "maan6"}}, "739");
    fs::copy_file(VOXLINGA_TOOL, dir.path("voxlinga-dict"));
    fs::copy_file(VOXLINGA_LYING_HELPER, dir.path(jet::kReaderHelperName));
    const auto pidFile = dir.path("helper.pid");

    // A cache folder of its own, so every read goes to the helper.
    const auto started = std::chrono::steady_clock::now();
    const auto result =
        run("XDG_CACHE_HOME=" + shellQuote(dir.path("cache")) + " VOXLINGA_LYING_MODE=" + std::string(GetParam()) +
            " VOXLINGA_LYING_PID_FILE=" + shellQuote(pidFile) + " " + shellQuote(dir.path("voxlinga-dict")) +
            " check --password 739 " + shellQuote(mdb));
    const auto took = std::chrono::steady_clock::now() - started;

    EXPECT_EQ(result.status, 2) << result.err; // as for every DictionaryError
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("voxlinga-dict: Cannot read " + mdb + ": the file is damaged (", 0), 0u) << result.err;
    // A bound on hanging, not a speed figure: the stall limit and the grace to end, with room.
    EXPECT_LT(took, jet::kStallTimeout + jet::kExitTimeout + std::chrono::seconds(5));
    pid_t helper = 0;
    std::ifstream(pidFile) >> helper;
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(::kill(helper, 0) != 0 && errno == ESRCH) << "the helper still runs";
}

INSTANTIATE_TEST_SUITE_P(Modes, LyingHelper,
                         testing::Values("zero-columns", "wrong-column-count", "wrong-names", "short-row", "long-row",
                                         "closes-pipe-and-runs", "stops-mid-way", "garbage-frame", "exits-early",
                                         "done-before-columns"),
                         [](const testing::TestParamInfo<const char*>& mode) {
                             std::string name = mode.param;
                             for (auto& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace voxlinga::test
