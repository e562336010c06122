#include "ReaderProcess.h"

#include "JetError.h"
#include "ProgramFolder.h"
#include "ReaderProtocol.h"
#include "SystemCalls.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

namespace voxlinga::jet {
namespace {

// The report's descriptor in the helper.
constexpr int kReportFd = 3;

[[noreturn]] void failToStart(const std::string& path, const std::string& reason)
{
    throw ReadError("Cannot read " + path + ": " + reason);
}

// Starts the helper with the report pipe as its descriptor 3.
pid_t spawnReaderHelper(int reportFd, const std::string& path, const std::string& table,
                        const std::vector<std::string>& textColumns)
{
    std::string helper;
    try {
        helper = besideProgram(kReaderHelperName);
    } catch (const std::runtime_error& error) {
        failToStart(path, std::string("the reader helper cannot be found (") + error.what() + ")");
    }
    // A dup2 onto itself would leave the close-on-exec flag, and the helper without its pipe.
    int source = reportFd;
    if (source == kReportFd) {
        source = ::fcntl(reportFd, F_DUPFD_CLOEXEC, kReportFd + 1);
        if (source < 0)
            failToStart(path, std::string("cannot start the reader (") + std::strerror(errno) + ")");
    }
    std::vector<std::string> arguments{helper, path, table};
    arguments.insert(arguments.end(), textColumns.begin(), textColumns.end());
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, source, kReportFd);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (source != reportFd)
        ::close(source);
    if (error == ENOENT)
        failToStart(path, "the reader helper " + helper + " is missing (the installation is incomplete)");
    if (error != 0)
        failToStart(path, "the reader helper " + helper + " cannot be started (" + std::strerror(error) + ")");
    return pid;
}

} // namespace

ReaderOutcome runReaderHelper(const std::string& path, std::size_t fileSize, const std::string& table,
                              const std::vector<std::string>& textColumns, ReportParser& parser)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        failToStart(path, std::string("cannot start the reader (") + std::strerror(errno) + ")");
    pid_t pid = 0;
    try {
        pid = spawnReaderHelper(fds[1], path, table, textColumns);
    } catch (...) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw;
    }
    ::close(fds[1]);

    ReaderOutcome outcome;
    // The report is about as long as the file; one far longer can only come from a reader
    // going round in circles through damaged pages.
    const std::size_t longestReport = 16 * fileSize + (1 << 20);
    std::size_t received = 0;
    const auto deadline = std::chrono::steady_clock::now() + kReadTimeout;
    bool ended = false; // the helper closed its end of the pipe
    const auto stopHelper = [&] {
        ::close(fds[0]);
        // Whatever stopped the reading, the helper must not outlive it: only one that has
        // sent its whole report is given a moment to end by itself.
        bool exited = false;
        if (ended && parser.finished()) {
            // A descriptor that turns readable when the helper ends (glibc's wrapper is not C++-ready).
            const int exitWatch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
            if (exitWatch >= 0) {
                exited = waitReadable(exitWatch, std::chrono::steady_clock::now() + kExitTimeout) == 1;
                ::close(exitWatch);
            }
        }
        if (!exited)
            ::kill(pid, SIGKILL);
        waitForChild(pid, outcome.status);
    };
    try {
        char buffer[1 << 16];
        for (;;) {
            const auto stallDeadline = std::chrono::steady_clock::now() + kStallTimeout;
            const int ready = waitReadable(fds[0], std::min(deadline, stallDeadline));
            if (ready <= 0) {
                outcome.timedOut = ready == 0 && stallDeadline >= deadline;
                outcome.stalled = ready == 0 && !outcome.timedOut;
                break;
            }
            const ssize_t n = readSome(fds[0], buffer, sizeof buffer);
            if (n <= 0) {
                ended = n == 0;
                break;
            }
            received += static_cast<std::size_t>(n);
            if (received > longestReport) {
                outcome.overlong = true;
                break;
            }
            if (!parser.feed(buffer, static_cast<std::size_t>(n)))
                break;
        }
    } catch (...) {
        // The receiver of the rows failed (out of memory, say): end the helper, then pass it on.
        stopHelper();
        throw;
    }
    stopHelper();
    return outcome;
}

} // namespace voxlinga::jet
