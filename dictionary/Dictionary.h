#pragma once

#include "JetError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace voxlinga {

// Every failure to open or read a dictionary file: the message names the file and the reason.
// The file's own failures (JetError.h) and the dictionary's (a table without a usable row,
// a row that is no word) are one type, so one catch covers them all.
using DictionaryError = jet::ReadError;

// A file that lacks a table it was asked for (a dictionary without words, say).
using MissingTableError = jet::MissingTableError;

// One row of table yy: a character and one of its syllables, both UTF-8.
struct DictionaryRow {
    std::string hz;
    std::string py;
};

// The readings of one character in store order: a view into its dictionary, valid while
// that dictionary lives.
class Readings {
public:
    Readings() = default;
    Readings(const std::string* first, const std::string* last) : m_first(first), m_last(last) {}

    const std::string* begin() const { return m_first; }
    const std::string* end() const { return m_last; }
    std::size_t size() const { return static_cast<std::size_t>(m_last - m_first); }
    bool empty() const { return m_first == m_last; }
    const std::string& operator[](std::size_t i) const { return m_first[i]; }
    std::vector<std::string> toVector() const { return {m_first, m_last}; }

private:
    const std::string* m_first = nullptr;
    const std::string* m_last = nullptr;
};

// The pronunciation dictionary held in memory: character -> readings in store order,
// the first being the character's main reading.
class Dictionary {
public:
    Dictionary() = default;

    // Opens a Jet 4 dictionary file, checks its database password and loads table yy.
    // Throws DictionaryError on any failure (missing file, wrong password, damage, no
    // usable row, ...).
    static Dictionary load(const std::string& path, const std::string& password);
    // The same, kept in a cache file: while the dictionary file is the very file (the same
    // identity) that the cache was made from, its rows come from the cache and the reader
    // helper is not started. The header and password are checked either way. A missing,
    // stale or damaged cache is rewritten after a full load; failing to write it is no error.
    static Dictionary load(const std::string& path, const std::string& password, const std::string& cachePath);

    // A cache made but not yet written: start-up hands the dictionary over first and writes
    // the cache afterwards, as replacing a file durably costs a few milliseconds.
    struct CacheWrite {
        std::string path;
        std::string bytes;
        // Writes the cache, if there is one to write; failing to write it is no error.
        void operator()() const;
    };
    // The same as the load above, except that a cache to be rewritten is left in `later`.
    static Dictionary load(const std::string& path, const std::string& password, const std::string& cachePath,
                           CacheWrite& later);

    // Builds the index from rows in store order; rows without a syllable, with one that is not
    // a Jyutping syllable, or whose hz is not exactly one character (a lookup could never find
    // them), are skipped and counted. load() refuses a file with a syllable that is not one.
    static Dictionary fromRows(const std::vector<DictionaryRow>& rows);

    // Throws DictionaryError naming the file read from path when no row gave a reading:
    // such a dictionary would leave every character unannotated.
    void requireReadings(const std::string& path) const;

    // The readings of one character (a Unicode code point), empty when the dictionary has none.
    Readings readings(char32_t character) const;

    // Rows of table yy, skipped ones included.
    std::size_t rowCount() const { return m_rowCount; }
    std::size_t characterCount() const { return m_firstReading.empty() ? 0 : m_firstReading.size() - 1; }
    std::size_t skippedRowCount() const { return m_skippedRows; }

private:
    // A row that passed the checks, waiting for the index to be built.
    struct PendingRow {
        char32_t character;
        std::string syllable;
    };

    // False for a row whose syllable is none of the syllable table's (skipped, as others are).
    // A syllable taken is moved out of py.
    bool addRow(std::vector<PendingRow>& pending, const std::string& hz, std::string& py);
    // The cache file's rows, when it was made from the file of this path and identity.
    static std::optional<Dictionary> fromCache(const std::string& cachePath, const std::string& path,
                                               const std::string& identity);
    std::string cacheBytes(const std::string& path, const std::string& identity) const;
    // Groups the rows by character, keeping store order within each: a few flat arrays
    // instead of a container per character, so loading allocates almost nothing.
    void buildIndex(std::vector<PendingRow>& pending);
    std::uint32_t characterIndex(char32_t character) const;

    static constexpr std::uint32_t kNoCharacter = ~std::uint32_t{0};

    std::vector<std::string> m_readings;           // a character's readings side by side
    std::vector<std::uint32_t> m_firstReading;     // per character, into m_readings; one extra at the end
    std::vector<char32_t> m_characters;            // per character, its code point
    std::vector<std::uint32_t> m_directCharacters; // code point below U+40000 -> character, or kNoCharacter
    std::vector<std::pair<char32_t, std::uint32_t>> m_astralCharacters; // above it, sorted by code point
    std::size_t m_rowCount = 0;
    std::size_t m_skippedRows = 0;
};

} // namespace voxlinga
