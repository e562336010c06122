// The program's side of the reader helper's report: what it takes, what it refuses, and
// that it reads the same however the pipe cuts the bytes.
#include "ReaderProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace voxlinga::jet {
namespace {

// Puts the length before the text as two bytes, low byte first, so "maan6" becomes 05 00 and its
// five letters. The length counts bytes, not characters: the one Chinese character in kRow has
// length 3. It must fit in 16 bits.
std::string text(const std::string& s)
{
    return std::string{static_cast<char>(s.size() & 0xFF), static_cast<char>(s.size() >> 8)} + s;
}

// The braces build a string of exactly two chars, so zero bytes are kept: 2 gives 02 00 and 256
// gives 00 01.
std::string count(std::size_t n)
{
    return {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
}

const std::string kColumns = "C" + count(2) + text("Character") + text("Syllable");
const std::string kRow = "R" + count(2) + text("\xe4\xb8\x87") + text("maan6");
// The length is given because the literal contains zero bytes; without it the string would end
// after D and 01.
const std::string kDone = std::string("D\x01\x00\x00\x00\x01\x00\x00\x00", 9);

// A report can be neither malformed nor finished: one that merely stops early breaks no rule, yet
// its end never came. That is why the two flags are separate.
struct ReportCase {
    const char* name;
    std::string report;
    bool allColumns; // the helper was asked for every column, not Character and Syllable
    bool malformed;
    std::size_t rows; // the rows handed on
    bool finished;
};

class Report : public testing::TestWithParam<ReportCase> {};

TEST_P(Report, IsTakenOrRefusedWholeHoweverItArrives)
{
    const ReportCase& c = GetParam();
    const std::vector<std::string> asked =
        c.allColumns ? std::vector<std::string>{} : std::vector<std::string>{"Character", "Syllable"};
    // The first size exceeds the report, so everything arrives in one read. Single bytes split
    // every two-byte count, and fives cut at shifting places inside names and values. The parser
    // must therefore keep a partly read frame between calls.
    for (const std::size_t piece : {c.report.size() + 1, std::size_t{1}, std::size_t{5}}) {
        SCOPED_TRACE(piece);
        std::vector<std::vector<std::string>> rows;
        const RowSink sink = [&](std::vector<std::string>& row) { rows.push_back(std::move(row)); };
        ReportParser parser(sink, asked);
        bool taken = true;
        for (std::size_t at = 0; at < c.report.size() && taken; at += piece)
            taken = parser.feed(c.report.data() + at, std::min(piece, c.report.size() - at));
        EXPECT_EQ(parser.malformed(), c.malformed);
        // The result of feed and malformed() must agree, since a caller may stop on either. The
        // loop above feeds nothing more after the first refusal.
        EXPECT_EQ(taken, !c.malformed);
        EXPECT_EQ(rows.size(), c.rows);
        for (const auto& row : rows)
            EXPECT_EQ(row, (std::vector<std::string>{"\xe4\xb8\x87", "maan6"}));
        EXPECT_EQ(parser.finished(), c.finished);
    }
}

// CutShort ends inside the second row: its six bytes are R, the count 02 00, the length 03 00 and
// one byte of a three-byte character, so only the first row is handed on. NoColumns and the
// 256-column case ask for all columns, so a mismatch with the asked names cannot be what refuses
// them; 256 is refused on the count alone, as no names follow.
INSTANTIATE_TEST_SUITE_P(
    Frames, Report,
    testing::Values(
        ReportCase{"Whole", kColumns + kRow + kRow + kDone, false, false, 2, true},
        ReportCase{"AllColumnsAsTheTableHasThem", kColumns + kRow + kDone, true, false, 1, true},
        ReportCase{"Failure", std::string("F\x02", 2) + text("cy"), false, false, 0, true},
        ReportCase{"CutShort", kColumns + kRow + kRow.substr(0, 6), false, false, 1, false},
        ReportCase{"NoColumns", "C" + count(0) + "R" + count(0) + kDone, true, true, 0, false},
        ReportCase{"OneColumnOfTwo", "C" + count(1) + text("Character") + "R" + count(1) + text("x"), false, true, 0,
                   false},
        ReportCase{"OtherNames", "C" + count(2) + text("Word") + text("Syllable") + kRow, false, true, 0, false},
        ReportCase{"MoreColumnsThanATableHolds", "C" + count(256), true, true, 0, false},
        ReportCase{"ShortRow", kColumns + "R" + count(1) + text("x") + kDone, false, true, 0, false},
        ReportCase{"LongRow", kColumns + "R" + count(3) + text("x") + text("y") + text("z"), false, true, 0, false},
        ReportCase{"RowBeforeColumns", kRow + kDone, false, true, 0, false},
        ReportCase{"DoneBeforeColumns", kDone, false, true, 0, false},
        ReportCase{"ColumnsTwice", kColumns + kColumns, false, true, 0, false},
        ReportCase{"UnknownFrame", kColumns + "?" + kRow, false, true, 0, false},
        ReportCase{"AnythingAfterTheEnd", kColumns + kDone + kRow, false, true, 0, false}),
    [](const testing::TestParamInfo<ReportCase>& report) { return std::string(report.param.name); });

} // namespace
} // namespace voxlinga::jet
