// libFuzzer target: whatever bytes a reader helper sends, the program's side of the report
// either takes them or calls them malformed, and every row it hands on has one value for
// each column asked for. The first byte chooses how the bytes are cut into reads, as a
// pipe cuts them anywhere; the second whether named columns or all of them were asked for.
#include "ReaderProtocol.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t piece = data[0] == 0 ? size : data[0];
    std::vector<std::string> asked;
    if (data[1] % 2 == 0)
        asked = {"Character", "Syllable"};
    data += 2;
    size -= 2;

    const voxlinga::jet::ReportParser* parser = nullptr;
    const voxlinga::jet::RowSink sink = [&](std::vector<std::string>& row) {
        // What the dictionary does with a row: take each value of the columns it asked for.
        const auto& columns = asked.empty() ? parser->columns() : asked;
        if (columns.empty() || row.size() != columns.size() || parser->columns() != columns)
            std::abort();
        for (auto& value : row)
            std::string taken = std::move(value);
    };
    voxlinga::jet::ReportParser report(sink, asked);
    parser = &report;
    for (std::size_t at = 0; at < size; at += piece)
        if (!report.feed(reinterpret_cast<const char*>(data + at), std::min(piece, size - at)))
            break;
    return 0;
}
