#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace voxlinga {

// Page 0 of a Jet database: the fields this program writes and checks. Jet hides the
// region 0x18..0x97 behind a fixed RC4 keystream; these functions take care of it.
namespace jet {

constexpr std::size_t kPageSize = 4096;
constexpr std::uint8_t kVersionJet3 = 0;
constexpr std::uint8_t kVersionJet4 = 1;
// Jet 4 keeps at most 20 UTF-16 code units of database password.
constexpr std::size_t kMaxPasswordLength = 20;

// Throws std::invalid_argument when the password is longer than Jet 4 keeps.
void checkPasswordLength(const std::u16string& password);

struct HeaderFields {
    std::uint8_t version = 0;
    double creationDate = 0; // OLE Automation date: days since 1899-12-30
    std::u16string password; // empty when the database has none
};

// Fills a zeroed page with a Jet 4 header holding the password and creation date.
void writeHeader(std::uint8_t* page, const std::u16string& password, double creationDate);

// Why a page is not a readable Jet header; nullopt when it is one.
enum class HeaderProblem { TooShort, NotJet, UnreadableDate };

struct HeaderResult {
    std::optional<HeaderFields> fields;
    HeaderProblem problem = HeaderProblem::NotJet;
};

// Decodes the header from the first `size` bytes of a file (bounds checked).
// The password is only decoded for Jet 4; Jet 3 files report their version only.
HeaderResult readHeader(const std::uint8_t* data, std::size_t size);

// The current time as an OLE Automation date, as Access stamps a new database.
double oleDateNow();

} // namespace jet
} // namespace voxlinga
