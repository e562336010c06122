#include "JetReader.h"

#include "JetError.h"
#include "JetHeader.h"
#include "ReaderProcess.h"
#include "ReaderProtocol.h"
#include "SystemCalls.h"
#include "TextCodec.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace voxlinga::jet {
namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason)
{
    throw ReadError("Cannot read " + path + ": " + reason);
}

// The header and the password, checked on the file's bytes before the helper is started.
// Returns the file's identity.
FileIdentity checkHeader(const std::string& path, const std::string& password)
{
    // The type first: opening a FIFO waits for a writer, and a device may never end.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            fail(path, "the file does not exist");
        fail(path, std::string("the file cannot be opened (") + std::strerror(errno) + ")");
    }
    if (!S_ISREG(info.st_mode))
        fail(path, "it is not a regular file");
    // Without blocking, should it have been swapped for a FIFO since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        fail(path, std::string("the file cannot be opened (") + std::strerror(errno) + ")");
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(path, "it is not a regular file");
    }
    std::uint8_t page[kPageSize];
    const ssize_t read = readFull(fd, page, sizeof page);
    if (read < 0) {
        const int error = errno;
        ::close(fd);
        fail(path, std::string("the file cannot be read (") + std::strerror(error) + ")");
    }
    ::close(fd);
    const auto got = static_cast<std::size_t>(read);

    const HeaderResult header = readHeader(page, got);
    if (!header.fields) {
        switch (header.problem) {
        case HeaderProblem::TooShort:
            fail(path, "the file is too short to be an Access database");
        case HeaderProblem::UnreadableDate:
            fail(path, "the file is damaged (its header cannot be decoded)");
        case HeaderProblem::NotJet:
            break;
        }
        fail(path, "it is not an Access database");
    }
    if (header.fields->version != kVersionJet4) {
        const std::string found =
            header.fields->version == kVersionJet3
                ? "a Jet 3 (Access 97) database"
                : "an Access 2007 or later database (format " + std::to_string(header.fields->version) + ")";
        fail(path, "it is " + found + "; a Jet 4 (Access 2000-2003) database is needed");
    }
    if (got < kPageSize || info.st_size % static_cast<off_t>(kPageSize) != 0)
        fail(path, "the file is damaged (its length is not a whole number of pages)");
    // As Jet does, a database without a password opens whatever password is given.
    if (!header.fields->password.empty() && utf8ToUtf16(password) != header.fields->password)
        fail(path, "the database password is wrong");
    const auto nanoseconds = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
    FileIdentity identity;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.modifiedNanoseconds = nanoseconds(info.st_mtim);
    identity.changedNanoseconds = nanoseconds(info.st_ctim);
    return identity;
}

const char* const kDamaged = "the file is damaged";

// Throws the failure the report or the helper's end tells of; returns the column names otherwise.
std::vector<std::string> conclude(const std::string& path, const std::string& table, const ReaderOutcome& outcome,
                                  const ReportParser& parser)
{
    if (outcome.timedOut)
        fail(path,
             std::string(kDamaged) + " (reading it did not finish in " + std::to_string(kReadTimeout.count()) + " s)");
    if (outcome.stalled)
        fail(path, std::string(kDamaged) + " (reading it stopped for " + std::to_string(kStallTimeout.count()) +
                       " s and did not go on)");
    if (outcome.overlong)
        fail(path, std::string(kDamaged) + " (it reads as far more rows than it can hold)");
    if (parser.malformed())
        fail(path, std::string(kDamaged) + " (the reader's report of table " + table + " does not hold together)");
    if (!WIFEXITED(outcome.status) || WEXITSTATUS(outcome.status) != 0)
        fail(path, std::string(kDamaged) + " (the reader stopped while reading it)");
    if (!parser.finished())
        fail(path, std::string(kDamaged) + " (the reader's report of table " + table + " ended early)");
    const std::string& detail = parser.failureDetail();
    switch (parser.failure()) {
    case 0: {
        // A read that ended early or skipped rows is no read of the table.
        const TableExtent& extent = parser.extent();
        if (extent.pageRows != extent.definedRows)
            fail(path, std::string(kDamaged) + " (table " + table + " should hold " +
                           std::to_string(extent.definedRows) + " rows, its pages hold " +
                           std::to_string(extent.pageRows) + ")");
        if (parser.rowCount() != extent.definedRows)
            fail(path, std::string(kDamaged) + " (table " + table + " holds " + std::to_string(extent.definedRows) +
                           " rows, " + std::to_string(parser.rowCount()) + " could be read)");
        return parser.columns();
    }
    case kNoTable:
        throw MissingTableError("Cannot read " + path + ": it has no table " + table);
    case kNoColumn:
        fail(path, "table " + table + " has no column " + detail);
    case kNotText: {
        const auto cut = detail.find('\n');
        fail(path, "column " + detail.substr(0, cut) + " of table " + table + " is " +
                       detail.substr(cut == std::string::npos ? detail.size() : cut + 1) + ", not Text");
    }
    case kBadText:
        fail(path, std::string(kDamaged) + " (a value of column " + detail + " is unreadable)");
    case kBadPageList:
        fail(path, std::string(kDamaged) + " (the list of the pages of table " + table + " is unreadable)");
    case kPageBeyondEnd:
        fail(path,
             std::string(kDamaged) + " (page " + detail + " of table " + table + " lies beyond the end of the file)");
    case kForeignPage:
        fail(path, std::string(kDamaged) + " (page " + detail + ", listed for table " + table +
                       ", is not one of its data pages)");
    case kBadRow: {
        const auto cut = detail.find(' ');
        fail(path, std::string(kDamaged) + " (row " + detail.substr(0, cut) + " of page " +
                       detail.substr(cut == std::string::npos ? detail.size() : cut + 1) + ", in table " + table +
                       ", cannot be taken apart)");
    }
    case kBadDefinition:
        fail(path, std::string(kDamaged) + " (the definition of table " + table + " gives two columns one place)");
    default:
        fail(path, std::string(kDamaged) + " (it cannot be opened as an Access database)");
    }
}

std::vector<std::string> readReport(const std::string& path, const std::string& password, const std::string& table,
                                    const std::vector<std::string>& textColumns, const RowSink& onRow)
{
    const auto size = static_cast<std::size_t>(checkHeader(path, password).size);
    ReportParser parser(onRow, textColumns);
    const auto outcome = runReaderHelper(path, size, table, textColumns, parser);
    return conclude(path, table, outcome, parser);
}

} // namespace

JetTableContent readTable(const std::string& path, const std::string& password, const std::string& table)
{
    JetTableContent content;
    content.columns = readReport(path, password, table, {},
                                 [&content](std::vector<std::string>& row) { content.rows.push_back(row); });
    return content;
}

FileIdentity checkFile(const std::string& path, const std::string& password)
{
    return checkHeader(path, password);
}

void readTextColumns(const std::string& path, const std::string& password, const std::string& table,
                     const std::vector<std::string>& columns, const RowSink& onRow)
{
    readReport(path, password, table, columns, onRow);
}

} // namespace voxlinga::jet
