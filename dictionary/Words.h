#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace voxlinga {

class Dictionary;

// One row of table cy: a word of several characters, its syllables separated by single
// spaces, and its frequency in a corpus as decimal text; all UTF-8.
struct WordRow {
    std::string cy;
    std::string py;
    std::string fq;
};

// What a row of table cy holds, as the tool that writes rows and the load that reads them
// both check it: the frequency, a whole number in decimal that fits 64 bits (nullopt for any
// other text), and the syllables, one of the syllable table per character, `characters` of
// them, separated by single spaces.
std::optional<std::uint64_t> wordFrequency(std::string_view fq);
bool isWordSyllables(std::string_view py, std::size_t characters);

// The words of the dictionary file, indexed for cutting text into words (WordCutter).
class Words {
public:
    // Marks a word syllable that is none of its character's first 255 readings in table yy.
    // A byte a syllable: the words' positions are most of what the compiled dictionary maps.
    static constexpr std::uint8_t kNotAReading = 0xFF;

    // Loads table cy of a dictionary file. A file without the table (an Access-made one,
    // say) has no words. Any other failure throws DictionaryError, a row that is no word
    // (not two or more characters, one syllable each and a whole-number frequency) or that
    // repeats an earlier word among them: the tool never writes one, so it is damage, and
    // the words would be incomplete.
    // The characters still serve without words: the window says so with kUnusableMessage.
    // `cancelled`, when given and set, ends the load early with LoadCancelled.
    static Words load(const std::string& path, const std::string& password, const Dictionary& dictionary,
                      const std::atomic<bool>* cancelled = nullptr);
    // A load given up on request: no failure of the file.
    class LoadCancelled : public std::runtime_error {
    public:
        LoadCancelled() : std::runtime_error("the words were not loaded: the load was cancelled") {}
    };

    // What the window shows, in its status bar or a message, when load() throws: each
    // character is then read alone. UTF-8.
    static constexpr char kUnusableMessage[] = "系统数据库文件的词语表损坏，现逐字注音和朗读，请重新安装软件！";

    // Rows whose word is not at least two characters with one syllable each, or whose
    // frequency is not a whole number, are skipped and counted.
    static Words fromRows(const std::vector<WordRow>& rows, const Dictionary& dictionary);

    Words();
    ~Words();
    Words(Words&&) noexcept;
    Words& operator=(Words&&) noexcept;

    bool empty() const { return wordCount() == 0; }
    std::size_t wordCount() const;
    std::size_t rowCount() const;
    std::size_t skippedRowCount() const;

    // For each character of the word, the position of its syllable among that
    // character's readings in table yy, or kNotAReading.
    const std::uint8_t* readingPositions(std::uint32_t word) const;
    // True when some word reads `character` by its reading at `position` among its readings
    // in table yy.
    bool usesReading(char32_t character, std::uint32_t position) const;
    // A syllable of the word as stored, for one that is none of the character's readings
    // (kNotAReading); empty for any other, whose syllable is its character's reading.
    std::string_view syllable(std::uint32_t word, std::size_t index) const;

private:
    friend class WordCutter;
    friend class CompiledDictionary;
    struct Index;
    class Builder;
    static Words build(Builder& builder, const Dictionary& dictionary);

    std::unique_ptr<const Index> m_index; // none for no words
};

// True when the word [start, start + size) of `text` would hold one character of a pair that the
// grammar keeps together and not the other (見到, 嗰個): a cut leaves such a word out.
bool partsAKeptPair(std::u32string_view text, std::size_t start, std::size_t size);

// A word of the table where a cut puts it: the characters [start, start + size) of the text.
struct CutWord {
    std::size_t start;
    std::size_t size;
    std::uint32_t word;
};

// Cuts texts into the most probable sequence of words and characters standing alone, as
// established segmenters do: a word scores the log of its probability in the corpus (its
// frequency plus one, over all the words'), a character alone that of a word of frequency 0,
// and the cut whose scores add up highest wins. Keeps its working space from one text to
// the next, so that a book's many runs allocate it once; one per thread.
class WordCutter {
public:
    explicit WordCutter(const Words& words) : m_words(words) {}

    // The words of the best cut of [first, last), in text order; every other character
    // stands alone. Where the cuts from a place score the same, a character alone there wins
    // over a word and a shorter word over a longer one. Valid until the next cut.
    const std::vector<CutWord>& cut(const char32_t* first, const char32_t* last);

private:
    const Words& m_words;
    std::vector<double> m_best;          // per place: the score of the best cut of the text from there
    std::vector<std::uint32_t> m_choice; // per place: the word that starts the best cut there
    std::vector<std::size_t> m_size;     // per place: that word's length
    std::vector<std::uint32_t> m_secondNodes;
    std::vector<CutWord> m_cut;
};

} // namespace voxlinga
