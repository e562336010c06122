#pragma once

#include "FlatArray.h"
#include "JetError.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
// that dictionary lives. Each reading is a run of the dictionary's syllable pool.
class Readings {
public:
    class Iterator {
    public:
        Iterator(const char* pool, const std::uint32_t* start) : m_pool(pool), m_start(start) {}
        std::string_view operator*() const { return {m_pool + m_start[0], m_start[1] - m_start[0]}; }
        Iterator& operator++()
        {
            ++m_start;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_start != other.m_start; }

    private:
        const char* m_pool;
        const std::uint32_t* m_start;
    };

    Readings() = default;
    // The readings whose starts in `pool` are [first, last), each ending where the next begins.
    Readings(const char* pool, const std::uint32_t* first, const std::uint32_t* last)
        : m_pool(pool), m_first(first), m_last(last)
    {
    }

    Iterator begin() const { return {m_pool, m_first}; }
    Iterator end() const { return {m_pool, m_last}; }
    std::size_t size() const { return static_cast<std::size_t>(m_last - m_first); }
    bool empty() const { return m_first == m_last; }
    std::string_view operator[](std::size_t i) const { return *Iterator(m_pool, m_first + i); }
    std::vector<std::string> toVector() const
    {
        std::vector<std::string> readings;
        for (const std::string_view reading : *this)
            readings.emplace_back(reading);
        return readings;
    }

private:
    const char* m_pool = nullptr;
    const std::uint32_t* m_first = nullptr;
    const std::uint32_t* m_last = nullptr;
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
    // Groups the rows by character, keeping store order within each: a few flat arrays
    // instead of a container per character, so loading allocates almost nothing.
    void buildIndex(std::vector<PendingRow>& pending);
    std::uint32_t characterIndex(char32_t character) const;

    static constexpr std::uint32_t kNoCharacter = ~std::uint32_t{0};

    // A character and its place among the characters, for those above the direct table.
    struct AstralCharacter {
        char32_t character;
        std::uint32_t index;
        bool operator<(const AstralCharacter& other) const { return character < other.character; }
    };

    friend class CompiledDictionary;

    FlatArray<char> m_syllablePool;                // every reading's syllable, one after the other
    FlatArray<std::uint32_t> m_readingStart;       // per reading, into the pool; one extra at the end
    FlatArray<std::uint32_t> m_firstReading;       // per character, into the readings; one extra at the end
    FlatArray<char32_t> m_characters;              // per character, its code point
    FlatArray<std::uint32_t> m_directCharacters;   // code point below U+40000 -> character, or kNoCharacter
    FlatArray<AstralCharacter> m_astralCharacters; // above it, sorted by code point
    std::shared_ptr<const void> m_storage;         // what the views above read, when they are views
    std::size_t m_rowCount = 0;
    std::size_t m_skippedRows = 0;
};

} // namespace voxlinga
