#include "Words.h"

#include "Dictionary.h"
#include "DictionaryFile.h"
#include "Jyutping.h"
#include "TextCodec.h"
#include "WordsTrie.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace voxlinga {
namespace {

bool sameSyllable(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::uint64_t> wordFrequency(std::string_view fq)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(fq.data(), fq.data() + fq.size(), value);
    if (fq.empty() || error != std::errc() || end != fq.data() + fq.size())
        return std::nullopt;
    return value;
}

bool isWordSyllables(std::string_view py, std::size_t characters)
{
    std::size_t count = 0;
    for (std::size_t start = 0;; ++count) {
        const std::size_t space = std::min(py.find(' ', start), py.size());
        if (!jyutping::isSyllable(py.substr(start, space - start)))
            return false;
        if (space == py.size())
            return count + 1 == characters;
        start = space + 1;
    }
}

// Gathers the rows as they are read, each word flat in a few shared arrays: a word table
// holds hundreds of thousands of rows, and a string per value would cost several times the
// index itself.
class Words::Builder {
public:
    void add(const std::string& cy, const std::string& py, const std::string& fq)
    {
        ++rows;
        const auto utf16 = utf8ToUtf16(cy);
        const auto frequency = wordFrequency(fq);
        if (!utf16 || !frequency) {
            skip();
            return;
        }
        const std::size_t firstCharacter = characters.size();
        for (std::size_t pos = 0; pos < utf16->size();)
            characters.push_back(nextUtf16CodePoint(*utf16, pos));
        const std::size_t length = characters.size() - firstCharacter;
        if (length < 2 || !isWordSyllables(py, length)) {
            characters.resize(firstCharacter);
            skip();
            return;
        }
        wordStarts.push_back(static_cast<std::uint32_t>(firstCharacter));
        for (std::size_t start = 0; start <= py.size();) {
            const std::size_t space = std::min(py.find(' ', start), py.size());
            syllableStarts.push_back(static_cast<std::uint32_t>(pool.size()));
            pool.append(py, start, space - start);
            start = space + 1;
        }
        frequencies.push_back(static_cast<double>(*frequency));
    }

    std::vector<char32_t> characters; // every word's characters, one word after the other
    std::vector<std::uint32_t> wordStarts;
    std::string pool; // every word's syllables, one after the other
    std::vector<std::uint32_t> syllableStarts;
    std::vector<double> frequencies;
    std::size_t rows = 0;
    std::size_t skipped = 0;
    std::size_t firstSkipped = 0; // the first row that is no word, counted from 1
    std::size_t firstRepeat = 0;  // the first word that an earlier one repeats, counted from 1

private:
    void skip()
    {
        if (skipped++ == 0)
            firstSkipped = rows;
    }
};

Words Words::load(const std::string& path, const std::string& password, const Dictionary& dictionary,
                  const std::atomic<bool>* cancelled)
{
    const auto checkCancelled = [cancelled] {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            throw LoadCancelled();
    };
    Builder builder;
    try {
        // Thrown from a row, the cancel also ends the reader helper.
        readDictionaryTable(path, password, kWordTable, {kWordColumn, kWordSyllablesColumn, kWordFrequencyColumn},
                            [&builder, &checkCancelled](std::vector<std::string>& row) {
                                checkCancelled();
                                builder.add(row[0], row[1], row[2]);
                            });
    } catch (const MissingTableError&) {
        return {}; // a dictionary of characters only
    }
    checkCancelled();
    if (builder.skipped != 0)
        throw DictionaryError("Cannot read " + path + ": the file is damaged (row " +
                              std::to_string(builder.firstSkipped) + " of table " + kWordTable +
                              " is not a word with one syllable per character and a frequency; " +
                              std::to_string(builder.skipped) + " such rows in all)");
    Words words = build(builder, dictionary);
    // The tool never writes a word twice: a repeat is a word changed into another.
    if (builder.firstRepeat != 0)
        throw DictionaryError("Cannot read " + path + ": the file is damaged (row " +
                              std::to_string(builder.firstRepeat) + " of table " + kWordTable +
                              " repeats the word of an earlier row)");
    return words;
}

Words Words::fromRows(const std::vector<WordRow>& rows, const Dictionary& dictionary)
{
    Builder builder;
    for (const auto& row : rows)
        builder.add(row.cy, row.py, row.fq);
    return build(builder, dictionary);
}

namespace {

std::uint64_t readingKey(char32_t character, std::uint32_t position)
{
    return (std::uint64_t{character} << 32) | position;
}

} // namespace

Words Words::build(Builder& builder, const Dictionary& dictionary)
{
    auto index = std::make_unique<Index>();
    index->rowCount = builder.rows;
    index->skippedRows = builder.skipped;
    index->firstSyllable.owned().assign(1, 0);
    // Every character of every word could be an edge: the trie is sized for that, then
    // shrunk to the edges there are.
    WordsTrie& trie = index->trie;
    trie = WordsTrie(builder.characters.size());
    std::vector<WordsTrie::NodeWord>& nodeWords = trie.nodeWords();

    double total = 0;
    for (const double frequency : builder.frequencies)
        total += frequency + 1;
    const double logTotal = std::log(total + 1);
    index->singleLogProbability = -logTotal;

    builder.wordStarts.push_back(static_cast<std::uint32_t>(builder.characters.size()));
    builder.syllableStarts.push_back(static_cast<std::uint32_t>(builder.pool.size()));
    std::vector<std::uint64_t> use(1, 0); // per node: the highest frequency of a word through it
    for (std::size_t w = 0; w + 1 < builder.wordStarts.size(); ++w) {
        const std::uint32_t first = builder.wordStarts[w];
        const std::uint32_t last = builder.wordStarts[w + 1];
        std::uint32_t node = WordsTrie::kRoot;
        for (std::uint32_t c = first; c < last; ++c)
            node = trie.insertChild(node, builder.characters[c]);
        use.resize(nodeWords.size(), 0);
        WordsTrie::NodeWord& end = nodeWords[node];
        if (end.word != WordsTrie::kNoWord) {
            ++index->skippedRows; // the same word twice: the first row holds
            if (builder.firstRepeat == 0)
                builder.firstRepeat = w + 1;
            continue;
        }
        end.word = static_cast<std::uint32_t>(w); // the row for now: words are numbered below
        end.logProbability = static_cast<float>(std::log(builder.frequencies[w] + 1) - logTotal);
        use[node] = static_cast<std::uint64_t>(builder.frequencies[w]) + 1;
        trie.addFirstPair(builder.characters[first], builder.characters[first + 1]);
    }
    if (trie.tooManyNodes())
        throw DictionaryError("Cannot index the words: there are too many");
    trie.renumberByUse(use);

    // The words in the order of their nodes: frequent words first.
    index->syllableStart.owned().push_back(0);
    for (WordsTrie::NodeWord& end : nodeWords) {
        if (end.word == WordsTrie::kNoWord)
            continue;
        const std::uint32_t row = end.word;
        end.word = static_cast<std::uint32_t>(index->wordCount++);
        for (std::uint32_t c = builder.wordStarts[row]; c < builder.wordStarts[row + 1]; ++c) {
            // The word's syllables are numbered like its characters, from the word's first.
            const std::string_view syllable(builder.pool.data() + builder.syllableStarts[c],
                                            builder.syllableStarts[c + 1] - builder.syllableStarts[c]);
            const Readings readings = dictionary.readings(builder.characters[c]);
            std::uint8_t position = kNotAReading;
            for (std::size_t r = 0; r < readings.size() && r < kNotAReading && position == kNotAReading; ++r)
                if (sameSyllable(readings[r], syllable))
                    position = static_cast<std::uint8_t>(r);
            if (position != kNotAReading) {
                index->usedReadings.owned().push_back(readingKey(builder.characters[c], position));
            } else {
                index->storedSyllableAt.owned().push_back(static_cast<std::uint32_t>(index->readingPositions.size()));
                index->syllablePool.owned().insert(index->syllablePool.owned().end(), syllable.begin(), syllable.end());
                index->syllableStart.owned().push_back(static_cast<std::uint32_t>(index->syllablePool.size()));
            }
            index->readingPositions.owned().push_back(position);
        }
        index->firstSyllable.owned().push_back(static_cast<std::uint32_t>(index->readingPositions.size()));
    }
    std::vector<std::uint64_t>& used = index->usedReadings.owned();
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    used.shrink_to_fit();
    Words words;
    words.m_index = std::move(index);
    return words;
}

Words::Words() = default;
Words::~Words() = default;
Words::Words(Words&&) noexcept = default;
Words& Words::operator=(Words&&) noexcept = default;

std::size_t Words::wordCount() const
{
    return m_index ? m_index->wordCount : 0;
}

std::size_t Words::rowCount() const
{
    return m_index ? m_index->rowCount : 0;
}

std::size_t Words::skippedRowCount() const
{
    return m_index ? m_index->skippedRows : 0;
}

const std::uint8_t* Words::readingPositions(std::uint32_t word) const
{
    return m_index->readingPositions.data() + m_index->firstSyllable[word];
}

bool Words::usesReading(char32_t character, std::uint32_t position) const
{
    return m_index && std::binary_search(m_index->usedReadings.begin(), m_index->usedReadings.end(),
                                         readingKey(character, position));
}

std::string_view Words::syllable(std::uint32_t word, std::size_t index) const
{
    const std::uint32_t at = m_index->firstSyllable[word] + static_cast<std::uint32_t>(index);
    const FlatArray<std::uint32_t>& stored = m_index->storedSyllableAt;
    const auto found = std::lower_bound(stored.begin(), stored.end(), at);
    if (found == stored.end() || *found != at)
        return {};
    const auto k = static_cast<std::size_t>(found - stored.begin());
    return {m_index->syllablePool.data() + m_index->syllableStart[k],
            m_index->syllableStart[k + 1] - m_index->syllableStart[k]};
}

namespace {

// Two characters that the grammar puts together, which no word of a cut parts: a verb and the
// phase particle of attainment after it (見到 "see": 會見到 is 會 "will" and 見到, not 會見
// "meet"), and a demonstrative and the classifier after it (嗰個位 "that place": 嗰個 and 位, not
// 個位 "the units digit"). See "Cutting" in dictionary/data/README.md.
constexpr std::u32string_view kKeptPairs[] = {U"見到", U"呢個", U"嗰個", U"這個", U"那個", U"哪個", U"邊個"};

bool keptPairAt(std::u32string_view text, std::size_t boundary)
{
    if (boundary == 0 || boundary >= text.size())
        return false;
    const std::u32string_view pair = text.substr(boundary - 1, 2);
    return std::find(std::begin(kKeptPairs), std::end(kKeptPairs), pair) != std::end(kKeptPairs);
}

} // namespace

bool partsAKeptPair(std::u32string_view text, std::size_t start, std::size_t size)
{
    return keptPairAt(text, start) || keptPairAt(text, start + size);
}

const std::vector<CutWord>& WordCutter::cut(const char32_t* first, const char32_t* last)
{
    m_cut.clear();
    const auto length = static_cast<std::size_t>(last - first);
    if (m_words.empty() || length < 2)
        return m_cut;
    const Words::Index& index = *m_words.m_index;
    constexpr std::uint32_t kAlone = WordsTrie::kNoWord;
    m_best.resize(length + 1);
    m_choice.resize(length + 1);
    m_size.resize(length + 1);
    // From the end: the best cut of the text from each place on. A place is settled (its
    // score as a character alone) just before the words that start there are weighed.
    const double alone = index.singleLogProbability;
    m_best[length] = 0;
    std::size_t settled = length;
    const auto settleDownTo = [&](std::size_t place) {
        for (; settled > place; --settled) {
            m_best[settled - 1] = alone + m_best[settled];
            m_choice[settled - 1] = kAlone;
        }
    };
    index.trie.forEachWordBackwards(
        first, last, m_secondNodes,
        [&](std::size_t start, std::size_t size, std::uint32_t word, double logProbability) {
            settleDownTo(start);
            if (partsAKeptPair({first, length}, start, size))
                return;
            const double score = logProbability + m_best[start + size];
            if (score > m_best[start]) {
                m_best[start] = score;
                m_choice[start] = word;
                m_size[start] = size;
            }
        });
    settleDownTo(0);
    for (std::size_t i = 0; i < length;) {
        if (m_choice[i] == kAlone) {
            ++i;
            continue;
        }
        m_cut.push_back({i, m_size[i], m_choice[i]});
        i += m_size[i];
    }
    return m_cut;
}

} // namespace voxlinga
