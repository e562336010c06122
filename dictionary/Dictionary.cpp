#include "Dictionary.h"

#include "DictionaryFile.h"
#include "Jyutping.h"
#include "TextCodec.h"

#include <algorithm>
#include <unordered_map>

namespace voxlinga {

namespace {
// Planes 0 to 3 hold every CJK ideograph: looked up in a direct table, the rest sorted.
constexpr char32_t kFirstIndirect = 0x40000;
} // namespace

Dictionary Dictionary::load(const std::string& path, const std::string& password)
{
    // The same read as readDictionaryRows(), checked as the rows arrive.
    Dictionary dictionary;
    std::vector<PendingRow> pending;
    pending.reserve(1 << 16); // the shipped table holds some 46,000 rows
    std::size_t firstUnknownRow = 0;
    std::string firstUnknownSyllable;
    readDictionaryTable(path, password, kDictionaryTable, {kCharacterColumn, kSyllableColumn},
                        [&](std::vector<std::string>& row) {
                            if (!dictionary.addRow(pending, row[0], row[1]) && firstUnknownRow == 0) {
                                firstUnknownRow = dictionary.m_rowCount;
                                firstUnknownSyllable = row[1];
                            }
                        });
    // The tool writes syllables of the table only: another is a changed one, in a file
    // without a digest (made by Access, say) as much as in one with it.
    if (firstUnknownRow != 0)
        throw DictionaryError("Cannot read " + path + ": the file is damaged (row " + std::to_string(firstUnknownRow) +
                              " of table " + kDictionaryTable + " has " + quotedForMessage(firstUnknownSyllable) +
                              ", which is not a Jyutping syllable)");
    dictionary.buildIndex(pending);
    dictionary.requireReadings(path);
    return dictionary;
}

void Dictionary::requireReadings(const std::string& path) const
{
    if (characterCount() == 0)
        throw DictionaryError("Cannot read " + path + ": table " + kDictionaryTable +
                              " has no row with a character and its syllable");
}

Dictionary Dictionary::fromRows(const std::vector<DictionaryRow>& rows)
{
    Dictionary dictionary;
    std::vector<PendingRow> pending;
    pending.reserve(rows.size());
    for (const auto& row : rows) {
        std::string py = row.py;
        dictionary.addRow(pending, row.hz, py);
    }
    dictionary.buildIndex(pending);
    return dictionary;
}

bool Dictionary::addRow(std::vector<PendingRow>& pending, const std::string& hz, std::string& py)
{
    ++m_rowCount;
    // A lookup asks for one character, so a row whose hz is not exactly one can never answer.
    const auto character = singleCodePoint(hz);
    const bool knownSyllable = py.empty() || jyutping::isSyllable(py);
    if (py.empty() || !character || !knownSyllable) {
        ++m_skippedRows;
        return knownSyllable;
    }
    pending.push_back({*character, std::move(py)});
    return true;
}

void Dictionary::buildIndex(std::vector<PendingRow>& pending)
{
    // First pass: number the characters in order of appearance and count their readings.
    std::vector<std::uint32_t>& direct = m_directCharacters.owned();
    direct.assign(kFirstIndirect, kNoCharacter);
    std::unordered_map<char32_t, std::uint32_t> astral;
    std::vector<std::uint32_t> characterOfRow(pending.size());
    std::vector<std::uint32_t> readingCount;
    std::vector<char32_t>& characters = m_characters.owned();
    for (std::size_t row = 0; row < pending.size(); ++row) {
        const char32_t c = pending[row].character;
        std::uint32_t& slot = c < kFirstIndirect ? direct[c] : astral.try_emplace(c, kNoCharacter).first->second;
        if (slot == kNoCharacter) {
            slot = static_cast<std::uint32_t>(readingCount.size());
            readingCount.push_back(0);
            characters.push_back(c);
        }
        characterOfRow[row] = slot;
        ++readingCount[slot];
    }

    // Second pass: each reading goes to its character's place, rows in store order.
    std::vector<std::uint32_t>& firstReading = m_firstReading.owned();
    firstReading.assign(readingCount.size() + 1, 0);
    for (std::size_t character = 0; character < readingCount.size(); ++character)
        firstReading[character + 1] = firstReading[character] + readingCount[character];
    std::vector<std::uint32_t> next(firstReading.begin(), firstReading.end() - 1);
    std::vector<std::uint32_t> readingOfPlace(pending.size());
    for (std::size_t row = 0; row < pending.size(); ++row)
        readingOfPlace[next[characterOfRow[row]]++] = static_cast<std::uint32_t>(row);
    std::vector<char>& pool = m_syllablePool.owned();
    std::vector<std::uint32_t>& readingStart = m_readingStart.owned();
    readingStart.reserve(pending.size() + 1);
    for (const std::uint32_t row : readingOfPlace) {
        readingStart.push_back(static_cast<std::uint32_t>(pool.size()));
        pool.insert(pool.end(), pending[row].syllable.begin(), pending[row].syllable.end());
    }
    readingStart.push_back(static_cast<std::uint32_t>(pool.size()));

    std::vector<AstralCharacter>& sortedAstral = m_astralCharacters.owned();
    for (const auto& [character, index] : astral)
        sortedAstral.push_back({character, index});
    std::sort(sortedAstral.begin(), sortedAstral.end());
}

std::uint32_t Dictionary::characterIndex(char32_t character) const
{
    if (character < kFirstIndirect)
        return m_directCharacters.empty() ? kNoCharacter : m_directCharacters[character];
    const auto it =
        std::lower_bound(m_astralCharacters.begin(), m_astralCharacters.end(), AstralCharacter{character, 0});
    return it != m_astralCharacters.end() && it->character == character ? it->index : kNoCharacter;
}

Readings Dictionary::readings(char32_t character) const
{
    const std::uint32_t index = characterIndex(character);
    if (index == kNoCharacter)
        return {};
    const std::uint32_t* starts = m_readingStart.data();
    return {m_syllablePool.data(), starts + m_firstReading[index], starts + m_firstReading[index + 1]};
}

} // namespace voxlinga
