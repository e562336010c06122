#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace voxlinga {

// Why a correction is refused: what() says what is wrong, in English; a caller that speaks to the
// learner in another language builds its own text from fault() and subject().
class CorrectionError : public std::runtime_error {
public:
    enum class Fault {
        Fields,        // not a word, a tab and its syllables, optionally a tab and a frequency
        Frequency,     // the third field is not a whole number: subject() is the field
        NotUtf8,       // the word is empty or not UTF-8
        SyllableCount, // not one syllable per character: subject() is the word
        NotASyllable,  // subject() is not a Jyutping syllable with its tone
    };
    CorrectionError(const std::string& message, Fault fault, std::string subject = {})
        : std::runtime_error(message), m_fault(fault), m_subject(std::move(subject))
    {
    }
    Fault fault() const noexcept { return m_fault; }
    const std::string& subject() const noexcept { return m_subject; }

private:
    Fault m_fault;
    std::string m_subject;
};

// A learner's own readings, which win over the dictionary's: a word of several characters read
// as given wherever it stands, a single character read as given wherever it stands alone. Kept as
// lines of the words table's source form, "word<TAB>syllables[<TAB>frequency]" (the frequency is
// read and ignored), UTF-8. Every line is kept as it was read: a change rewrites only its own
// line, so that a file edited by hand keeps its comments, its order and even its bad lines.
class ReadingCorrections {
public:
    struct Correction {
        std::string word;                   // UTF-8, one character or more
        std::vector<std::string> syllables; // one per character, lower case
    };
    // A line that is no correction: its number, counted from 1, and what is wrong with it.
    struct BadLine {
        std::size_t number;
        std::string reason; // in English
        CorrectionError::Fault fault;
        std::string subject;
    };
    // A corrected word found in a text: its length in characters (0 for none) and its syllables.
    struct Match {
        std::size_t length = 0;
        const std::vector<std::string>* syllables = nullptr;
    };

    ReadingCorrections() = default;

    // The lines of a file's text; a bad line is kept and listed in badLines(), its reading unused.
    // A later line of the same word wins over an earlier one.
    static ReadingCorrections parse(std::string_view text);
    // The file's corrections; none when there is no file. Throws FileError when it cannot be read.
    static ReadingCorrections readFile(const std::string& path);
    // Replaces the file atomically, its other lines as they were read. Throws FileError.
    void writeFile(const std::string& path) const;
    std::string text() const;

    const std::vector<BadLine>& badLines() const { return m_badLines; }
    bool empty() const { return m_byWord.empty(); }
    // The corrections in the order of their lines.
    std::vector<Correction> list() const;
    // The syllables given to `word`, or nullptr.
    const std::vector<std::string>* find(const std::string& word) const;

    // Reads `word` (UTF-8) by `syllables`, one per character, from now on: its line rewritten, or
    // a new line at the end. Throws CorrectionError when the word is empty or not UTF-8, when the
    // syllables do not match its characters one for one, or when one is not a Jyutping syllable.
    void set(const std::string& word, const std::vector<std::string>& syllables);
    // Undoes the correction of `word`: its lines go. False when there was none.
    bool remove(const std::string& word);
    // Takes every correction of `other` (a list a teacher hands out), each as set() would.
    void merge(const ReadingCorrections& other);

    // For the cut: the longest corrected word of two or more characters that [first, last) begins with.
    Match longestWordAt(const char32_t* first, const char32_t* last) const;
    // For the cut: the corrected syllable of a character standing alone, or nullptr.
    const std::string* alone(char32_t character) const;

private:
    struct Entry {
        std::size_t line; // into m_lines
        std::string word;
        std::vector<std::string> syllables;
    };
    // Reads one line; throws CorrectionError saying what is wrong with it.
    static Correction parseLine(std::string_view line);
    // The word's characters; nullopt for an empty word or one that is not UTF-8.
    static std::optional<std::u32string> codePoints(const std::string& word);
    // The same; throws CorrectionError for such a word.
    static std::u32string wordCharacters(const std::string& word);
    void index(const std::u32string& word, Entry entry);
    void reindex();

    std::vector<std::string> m_lines; // every line as read or written, without its line break
    std::vector<BadLine> m_badLines;
    std::unordered_map<std::u32string, Entry> m_byWord;
    // Per first character of a corrected word of two or more: the longest such word's length.
    std::unordered_map<char32_t, std::size_t> m_longestFrom;
    // The syllable of each character corrected alone, by code point: the cut asks at most places.
    std::unordered_map<char32_t, std::string> m_aloneSyllable;
    // What spares most places of a text a look-up in the maps above: a bit per character below
    // U+10000 that begins a corrected word, or is corrected alone, and one per hashed pair of
    // characters that begins a word (bits for characters above are always set).
    static constexpr std::size_t kFilterBits = 65536;
    static std::size_t pairBit(char32_t first, char32_t second);
    std::bitset<kFilterBits> m_beginsWord;
    std::bitset<kFilterBits> m_standsAlone;
    std::bitset<kFilterBits> m_beginsWordPair;
};

} // namespace voxlinga
