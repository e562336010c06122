#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace voxlinga {

// Every failure to open or read a dictionary file: the message names the file and the reason.
class DictionaryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One row of table yy: a character and one of its syllables, both UTF-8.
struct DictionaryRow {
    std::string hz;
    std::string py;
};

// The pronunciation dictionary held in memory: character -> readings in store order,
// the first being the character's main reading.
class Dictionary {
public:
    Dictionary() = default;

    // Opens a Jet 4 dictionary file, checks its database password and loads table yy.
    // Throws DictionaryError on any failure (missing file, wrong password, damage, ...).
    static Dictionary load(const std::string& path, const std::string& password);

    // Builds the index from rows in store order; rows without a syllable, or whose hz is not
    // exactly one character (a lookup could never find them), are skipped and counted.
    static Dictionary fromRows(const std::vector<DictionaryRow>& rows);

    // The readings of one character (a Unicode code point), empty when the dictionary has none.
    const std::vector<std::string>& readings(char32_t character) const;

    // Rows of table yy, skipped ones included.
    std::size_t rowCount() const { return m_rowCount; }
    std::size_t characterCount() const { return m_readings.size(); }
    std::size_t skippedRowCount() const { return m_skippedRows; }

private:
    void addRow(const std::string& hz, const std::string& py);

    std::unordered_map<char32_t, std::vector<std::string>> m_readings;
    std::size_t m_rowCount = 0;
    std::size_t m_skippedRows = 0;
};

} // namespace voxlinga
