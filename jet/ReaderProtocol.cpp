#include "ReaderProtocol.h"

#include "SystemCalls.h"

#include <unistd.h>

namespace voxlinga::jet {

namespace {

constexpr std::size_t kMaxColumns = 255;

} // namespace

void ReportWriter::count(std::size_t n)
{
    put(static_cast<std::uint8_t>(n));
    put(static_cast<std::uint8_t>(n >> 8));
}

void ReportWriter::text(const char* data, std::size_t length)
{
    const std::size_t n = length > 0xFFFF ? 0xFFFF : length;
    count(n);
    for (std::size_t i = 0; i < n; ++i)
        put(static_cast<std::uint8_t>(data[i]));
}

void ReportWriter::number(std::uint32_t n)
{
    for (int shift = 0; shift < 32; shift += 8)
        put(static_cast<std::uint8_t>(n >> shift));
}

void ReportWriter::flush()
{
    if (!writeAll(m_fd, m_buffer, m_used))
        _exit(3); // the program is gone or gave up
    m_used = 0;
}

void ReportWriter::failAndExit(ReportFailure code, const std::string& detail)
{
    tag(kFailTag);
    put(code);
    text(detail);
    flush();
    _exit(0);
}

bool ReportParser::feed(const char* data, std::size_t size)
{
    m_pending.append(data, size);
    std::size_t pos = 0;
    for (;;) {
        std::size_t next = pos;
        const Step step = frame(next);
        if (step == Step::NeedMore)
            break;
        if (step == Step::Bad) {
            m_malformed = true;
            return false;
        }
        pos = next;
    }
    m_pending.erase(0, pos);
    return true;
}

bool ReportParser::number(std::size_t& pos, std::size_t& n) const
{
    if (m_pending.size() - pos < 2)
        return false;
    n = static_cast<std::uint8_t>(m_pending[pos]) | (std::size_t{static_cast<std::uint8_t>(m_pending[pos + 1])} << 8);
    pos += 2;
    return true;
}

std::uint32_t ReportParser::number32(std::size_t& pos) const
{
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i)
        n = (n << 8) | static_cast<std::uint8_t>(m_pending[pos + static_cast<std::size_t>(i)]);
    pos += 4;
    return n;
}

bool ReportParser::text(std::size_t& pos, std::string& s) const
{
    std::size_t n = 0;
    if (!number(pos, n) || m_pending.size() - pos < n)
        return false;
    s.assign(m_pending, pos, n);
    pos += n;
    return true;
}

ReportParser::Step ReportParser::frame(std::size_t& pos)
{
    if (pos >= m_pending.size())
        return Step::NeedMore;
    if (m_done || m_failure != 0)
        return Step::Bad; // nothing may follow the last frame
    const char tag = m_pending[pos++];
    switch (tag) {
    case kColumnsTag: {
        if (m_haveColumns)
            return Step::Bad;
        std::size_t count = 0;
        if (!number(pos, count))
            return Step::NeedMore;
        // Checked before anything is made for them: a Jet table has at most 255 columns.
        if (count == 0 || count > kMaxColumns || (!m_askedColumns.empty() && count != m_askedColumns.size()))
            return Step::Bad;
        std::vector<std::string> names(count);
        for (auto& name : names)
            if (!text(pos, name))
                return Step::NeedMore;
        if (!m_askedColumns.empty() && names != m_askedColumns)
            return Step::Bad;
        m_columns = std::move(names);
        m_haveColumns = true;
        m_row.resize(m_columns.size());
        return Step::Complete;
    }
    case kRowTag: {
        if (!m_haveColumns)
            return Step::Bad;
        std::size_t count = 0;
        if (!number(pos, count))
            return Step::NeedMore;
        if (count != m_columns.size())
            return Step::Bad;
        // The sink may have moved the values out, or resized the row.
        m_row.resize(m_columns.size());
        for (auto& value : m_row)
            if (!text(pos, value))
                return Step::NeedMore;
        ++m_rowCount;
        m_onRow(m_row);
        return Step::Complete;
    }
    case kDoneTag:
        if (!m_haveColumns)
            return Step::Bad;
        if (m_pending.size() - pos < 8)
            return Step::NeedMore;
        m_extent.definedRows = number32(pos);
        m_extent.pageRows = number32(pos);
        m_done = true;
        return Step::Complete;
    case kFailTag: {
        if (pos >= m_pending.size())
            return Step::NeedMore;
        const auto code = static_cast<std::uint8_t>(m_pending[pos++]);
        if (!text(pos, m_detail))
            return Step::NeedMore;
        m_failure = code == 0 ? std::uint8_t{kCannotOpen} : code;
        return Step::Complete;
    }
    default:
        return Step::Bad;
    }
}

} // namespace voxlinga::jet
