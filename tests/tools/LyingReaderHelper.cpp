// A reader helper that breaks the report protocol the way the environment variable
// VOXLINGA_LYING_MODE names, to show the program survives each lie. It writes its process
// id to VOXLINGA_LYING_PID_FILE first, so a test can see it was ended.
#include "ReaderProtocol.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace voxlinga::jet;

namespace {

// The first descriptor after standard input, output and error; the program that starts the helper
// has to read its report from this same number.
constexpr int kReportFd = 3;

// The count always matches the names that follow, so the frame is well formed and a lie lies in
// which names the caller passes.
void columns(ReportWriter& out, const std::vector<std::string>& names)
{
    out.tag(kColumnsTag);
    out.count(names.size());
    for (const auto& name : names)
        out.text(name);
}

// Well formed in itself too; it is wrong only when fields differs from the columns announced
// before.
void row(ReportWriter& out, std::size_t fields)
{
    out.tag(kRowTag);
    out.count(fields);
    for (std::size_t i = 0; i < fields; ++i)
        out.text("\xe4\xb8\x87");
}

void done(ReportWriter& out, std::uint32_t rows)
{
    out.tag(kDoneTag);
    out.number(rows);
    out.number(rows);
}

// Stays alive far longer than a reader should wait, so the helper goes away in time only if it is
// ended from outside.
[[noreturn]] void linger()
{
    std::this_thread::sleep_for(std::chrono::minutes(5));
    _exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    // The temporary stream closes at the end of this statement, so the id is on disk before any
    // report and survives a kill.
    if (const char* pidFile = std::getenv("VOXLINGA_LYING_PID_FILE"))
        std::ofstream(pidFile) << ::getpid() << '\n';
    const std::string mode = std::getenv("VOXLINGA_LYING_MODE") ? std::getenv("VOXLINGA_LYING_MODE") : "";
    // The column names asked for start at the fourth argument; min() keeps the start within argv
    // when there are fewer, which gives an empty list.
    const std::vector<std::string> asked(argv + std::min(argc, 3), argv + argc);
    ReportWriter out(kReportFd);
    if (mode == "zero-columns") {
        columns(out, {});
        row(out, 0);
        done(out, 1);
    } else if (mode == "wrong-column-count") {
        columns(out, {asked.at(0)});
        row(out, 1);
        done(out, 1);
    } else if (mode == "wrong-names") {
        std::vector<std::string> names(asked.size(), "Other");
        columns(out, names);
        row(out, names.size());
        done(out, 1);
    } else if (mode == "short-row" || mode == "long-row") {
        columns(out, asked);
        // With four columns asked for, the row has three fields or five.
        row(out, mode == "short-row" ? asked.size() - 1 : asked.size() + 1);
        done(out, 1);
    } else if (mode == "closes-pipe-and-runs") {
        columns(out, asked);
        row(out, asked.size());
        // Sends what is buffered before the descriptor closes; the reader then sees the end of the
        // report while the process still runs.
        out.flush();
        ::close(kReportFd);
        linger();
    } else if (mode == "stops-mid-way") {
        columns(out, asked);
        row(out, asked.size());
        // Here the descriptor stays open, so the reader gets neither more data nor an end and has
        // only its time limit.
        out.flush();
        linger();
    } else if (mode == "garbage-frame") {
        columns(out, asked);
        out.tag(static_cast<ReportTag>('?'));
        out.text("garbage");
        out.flush();
        linger();
    } else if (mode == "exits-early") {
        columns(out, asked);
        row(out, asked.size());
        out.flush();
        // The report ends after a row without the done frame.
        _exit(0);
    } else if (mode == "done-before-columns") {
        done(out, 0);
    }
    // _exit() runs no destructors, so anything still buffered has to be sent here. An unknown mode
    // arrives with nothing written.
    out.flush();
    _exit(0);
}
