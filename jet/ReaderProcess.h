#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace voxlinga::jet {

class ReportParser;

// The program's file name of the reader helper, installed beside the program.
constexpr const char* kReaderHelperName = "voxlinga-mdb-reader";

// A healthy file reads in milliseconds; a helper still busy after this is looping.
constexpr auto kReadTimeout = std::chrono::seconds(10);
// A working helper sends its report in a steady stream; one silent this long is stuck.
constexpr auto kStallTimeout = std::chrono::seconds(5);
// How long a helper that has sent its whole report may take to end.
constexpr auto kExitTimeout = std::chrono::seconds(2);

// How the helper's run ended.
struct ReaderOutcome {
    bool timedOut = false;
    bool stalled = false;  // it sent nothing for kStallTimeout
    bool overlong = false; // its report grew far beyond what the file can hold
    int status = 0;        // as waitpid gives it
};

// Runs the reader helper beside the program (posix_spawn: the program's threads are not
// copied) on one table of the file at path, feeding its report to parser as it arrives.
// The helper never outlives the call: it is killed after kReadTimeout, after kStallTimeout
// without a byte, on an overlong or malformed report, when its report ends unfinished, when
// it lingers after its report, and when the parser's receiver throws (that exception is
// passed on); it is always reaped.
// Throws ReadError naming the helper when it is missing or cannot be started.
ReaderOutcome runReaderHelper(const std::string& path, std::size_t fileSize, const std::string& table,
                              const std::vector<std::string>& textColumns, ReportParser& parser);

} // namespace voxlinga::jet
