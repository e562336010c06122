#pragma once

#include "JetReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace voxlinga::jet {

// The report the reader helper (voxlinga-mdb-reader) writes to the program: one tagged
// frame after the other; lengths are 16-bit little-endian, row counts 32-bit.
enum ReportTag : char {
    kColumnsTag = 'C', // count, then each name
    kRowTag = 'R',     // count, then one value per column
    kDoneTag = 'D',    // the table was read to its end; then its row counts (TableExtent)
    kFailTag = 'F',    // failure code, then a detail text
};

enum ReportFailure : std::uint8_t {
    kCannotOpen = 1,
    kNoTable = 2,
    kNoColumn = 3,
    kNotText = 4,
    kBadText = 5,
    kBadPageList = 6,    // the usage map cannot be walked
    kPageBeyondEnd = 7,  // detail: the page number
    kForeignPage = 8,    // detail: the page number
    kBadRow = 9,         // detail: "ROW PAGE", the row's index on its page and the page
    kBadDefinition = 10, // two columns share a place in the rows
};

// What the file says a table holds: the row count of its definition, and the rows (deleted
// ones aside) on the pages its usage map names. libmdb passes over a page it cannot read
// or that belongs elsewhere, and over a row it cannot take apart, without a word; these
// numbers are what a complete read must match.
struct TableExtent {
    std::uint32_t definedRows = 0;
    std::uint32_t pageRows = 0;
};

// The helper's side: frames buffered and written to a descriptor.
class ReportWriter {
public:
    explicit ReportWriter(int fd) : m_fd(fd) {}

    void tag(ReportTag t) { put(static_cast<std::uint8_t>(t)); }
    void put(std::uint8_t b)
    {
        if (m_used == sizeof m_buffer)
            flush();
        m_buffer[m_used++] = b;
    }
    void count(std::size_t n);
    void text(const char* data, std::size_t length);
    void text(const std::string& s) { text(s.data(), s.size()); }
    void number(std::uint32_t n);
    // Ends the helper when the program no longer listens.
    void flush();
    // Sends a failure frame and ends the helper.
    [[noreturn]] void failAndExit(ReportFailure code, const std::string& detail);

private:
    int m_fd;
    std::uint8_t m_buffer[1 << 16];
    std::size_t m_used = 0;
};

// The program's side: reads the report as it arrives, so the index is built while libmdb
// is still reading, and hands each row on. Nothing the helper sends is taken on trust: the
// columns must be those asked for (at least one, when all were asked for), and a row
// reaches the sink only with one value for each of them.
class ReportParser {
public:
    // askedColumns: the columns the helper was asked for, empty for all of them.
    ReportParser(const RowSink& onRow, std::vector<std::string> askedColumns)
        : m_onRow(onRow), m_askedColumns(std::move(askedColumns))
    {
    }

    // Takes the next bytes; false once the report is malformed.
    bool feed(const char* data, std::size_t size);

    bool malformed() const { return m_malformed; }
    // The report ended with its last frame and nothing after it.
    bool finished() const { return (m_done || m_failure != 0) && m_pending.empty(); }
    bool done() const { return m_done; }
    std::uint8_t failure() const { return m_failure; }
    const std::string& failureDetail() const { return m_detail; }
    const std::vector<std::string>& columns() const { return m_columns; }
    std::uint64_t rowCount() const { return m_rowCount; }
    const TableExtent& extent() const { return m_extent; }

private:
    enum class Step { Complete, NeedMore, Bad };

    bool number(std::size_t& pos, std::size_t& n) const;
    std::uint32_t number32(std::size_t& pos) const;
    bool text(std::size_t& pos, std::string& s) const;
    // Parses the frame at pos, moving pos past it when it is complete.
    Step frame(std::size_t& pos);

    const RowSink& m_onRow;
    const std::vector<std::string> m_askedColumns;
    std::string m_pending;
    std::vector<std::string> m_columns;
    std::vector<std::string> m_row;
    bool m_haveColumns = false;
    std::uint64_t m_rowCount = 0;
    TableExtent m_extent;
    bool m_done = false;
    bool m_malformed = false;
    std::uint8_t m_failure = 0;
    std::string m_detail;
};

} // namespace voxlinga::jet
