#include "Words.h"

#include "Dictionary.h"
#include "DictionaryFile.h"
#include "JetReader.h"
#include "TextCodec.h"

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

std::optional<double> parseFrequency(const std::string& fq)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(fq.data(), fq.data() + fq.size(), value);
    if (fq.empty() || error != std::errc() || end != fq.data() + fq.size())
        return std::nullopt;
    return static_cast<double>(value);
}

} // namespace

// Gathers the rows as they are read, each word flat in a few shared arrays: a word table
// holds hundreds of thousands of rows, and a string per value would cost several times the
// index itself.
class Words::Builder {
public:
    void add(const std::string& cy, const std::string& py, const std::string& fq)
    {
        ++rows;
        const auto utf16 = utf8ToUtf16(cy);
        const auto frequency = parseFrequency(fq);
        if (!utf16 || !frequency) {
            skip();
            return;
        }
        const std::size_t firstCharacter = characters.size();
        for (std::size_t pos = 0; pos < utf16->size();)
            characters.push_back(nextUtf16CodePoint(*utf16, pos));
        const std::size_t length = characters.size() - firstCharacter;
        // One syllable per character, separated by single spaces.
        std::size_t syllables = 0;
        bool wellFormed = !py.empty();
        for (std::size_t start = 0; wellFormed && start <= py.size(); ++syllables) {
            const std::size_t space = std::min(py.find(' ', start), py.size());
            wellFormed = space > start;
            start = space + 1;
        }
        if (length < 2 || !wellFormed || syllables != length) {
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
        frequencies.push_back(*frequency);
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
        jet::readTextColumns(path, password, kWordTable, {kWordColumn, kWordSyllablesColumn, kWordFrequencyColumn},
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

Words Words::build(Builder& builder, const Dictionary& dictionary)
{
    Words words;
    words.m_rowCount = builder.rows;
    words.m_skippedRows = builder.skipped;
    words.m_nodeWords.assign(1, NodeWord{});
    words.m_pairFilter.assign((std::size_t{1} << kPairFilterBits) / 64, 0);
    words.m_firstSyllable.assign(1, 0);
    // Every character of every word could be an edge: size the table for that, then
    // shrink it to the edges there are.
    words.allocateEdges(builder.characters.size());

    double total = 0;
    for (const double frequency : builder.frequencies)
        total += frequency + 1;
    const double logTotal = std::log(total + 1);
    words.m_singleLogProbability = -logTotal;

    builder.wordStarts.push_back(static_cast<std::uint32_t>(builder.characters.size()));
    builder.syllableStarts.push_back(static_cast<std::uint32_t>(builder.pool.size()));
    std::vector<std::uint64_t> use(1, 0); // per node: the highest frequency of a word through it
    for (std::size_t w = 0; w + 1 < builder.wordStarts.size(); ++w) {
        const std::uint32_t first = builder.wordStarts[w];
        const std::uint32_t last = builder.wordStarts[w + 1];
        std::uint32_t node = kRoot;
        for (std::uint32_t c = first; c < last; ++c)
            node = words.insertChild(node, builder.characters[c]);
        use.resize(words.m_nodeWords.size(), 0);
        NodeWord& end = words.m_nodeWords[node];
        if (end.word != kNoWord) {
            ++words.m_skippedRows; // the same word twice: the first row holds
            if (builder.firstRepeat == 0)
                builder.firstRepeat = w + 1;
            continue;
        }
        end.word = static_cast<std::uint32_t>(w); // the row for now: words are numbered below
        end.logProbability = static_cast<float>(std::log(builder.frequencies[w] + 1) - logTotal);
        use[node] = static_cast<std::uint64_t>(builder.frequencies[w]) + 1;
        const std::uint64_t bit = pairBit(builder.characters[first], builder.characters[first + 1]);
        words.m_pairFilter[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
    if (words.m_nodeWords.size() >= (std::size_t{1} << kChildBits))
        throw DictionaryError("Cannot index the words: there are too many");
    words.renumberByUse(use);

    // The words in the order of their nodes: frequent words first.
    words.m_syllableStart.push_back(0);
    for (NodeWord& end : words.m_nodeWords) {
        if (end.word == kNoWord)
            continue;
        const std::uint32_t row = end.word;
        end.word = static_cast<std::uint32_t>(words.m_wordCount++);
        for (std::uint32_t c = builder.wordStarts[row]; c < builder.wordStarts[row + 1]; ++c) {
            // The word's syllables are numbered like its characters, from the word's first.
            const std::string_view syllable(builder.pool.data() + builder.syllableStarts[c],
                                            builder.syllableStarts[c + 1] - builder.syllableStarts[c]);
            const Readings readings = dictionary.readings(builder.characters[c]);
            std::uint32_t position = kNotAReading;
            for (std::size_t r = 0; r < readings.size() && position == kNotAReading; ++r)
                if (sameSyllable(readings[r], syllable))
                    position = static_cast<std::uint32_t>(r);
            words.m_readingPositions.push_back(position);
            words.m_syllablePool.append(syllable);
            words.m_syllableStart.push_back(static_cast<std::uint32_t>(words.m_syllablePool.size()));
        }
        words.m_firstSyllable.push_back(static_cast<std::uint32_t>(words.m_readingPositions.size()));
    }
    return words;
}

void Words::allocateEdges(std::size_t edges)
{
    // At most three quarters full, so that a probe for a missing edge ends soon.
    std::size_t capacity = 1024;
    int shift = 64 - 10;
    while (capacity * 3 < edges * 4) {
        capacity *= 2;
        --shift;
    }
    m_edges.assign(capacity, 0);
    m_edgeMask = capacity - 1;
    m_slotShift = shift;
}

void Words::renumberByUse(std::vector<std::uint64_t>& use)
{
    // A node is used as often as the most frequent word through it. A child is always
    // numbered after its parent, so one pass from the last node up carries that to the root.
    const std::size_t nodes = m_nodeWords.size();
    std::vector<std::uint32_t> parent(nodes, kRoot);
    for (const std::uint64_t entry : m_edges)
        if (entry != 0)
            parent[entry & kChildMask] = static_cast<std::uint32_t>(entry >> kPayloadBits >> kCharacterBits);
    std::vector<bool> hasChildren(nodes, false);
    for (std::size_t node = nodes; node-- > 1;) {
        use[parent[node]] = std::max(use[parent[node]], use[node]);
        hasChildren[parent[node]] = true;
    }

    // Most used first, in insertion order among equals; the root stays node 0.
    std::vector<std::uint64_t> order;
    order.reserve(nodes - 1);
    for (std::size_t node = 1; node < nodes; ++node)
        order.push_back((~std::min<std::uint64_t>(use[node], 0xFFFFFFFFu) << 32) | node);
    std::sort(order.begin(), order.end());
    std::vector<std::uint32_t> newId(nodes, kRoot);
    std::vector<NodeWord> nodeWords(nodes);
    nodeWords[kRoot] = m_nodeWords[kRoot];
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto node = static_cast<std::uint32_t>(order[i]);
        newId[node] = static_cast<std::uint32_t>(i + 1);
        nodeWords[i + 1] = m_nodeWords[node];
    }
    m_nodeWords.swap(nodeWords);

    // The edge table, sized to the edges there are, between the new numbers.
    std::vector<std::uint64_t> edges;
    edges.swap(m_edges);
    allocateEdges(nodes - 1);
    for (const std::uint64_t entry : edges) {
        if (entry == 0)
            continue;
        const auto oldParent = static_cast<std::uint32_t>(entry >> kPayloadBits >> kCharacterBits);
        const auto character = static_cast<char32_t>((entry >> kPayloadBits) & ((1u << kCharacterBits) - 1));
        const std::uint32_t newChild = newId[entry & kChildMask];
        const std::uint64_t key = edgeKey(newId[oldParent], character);
        std::uint64_t slot = firstSlot(key);
        while (m_edges[slot] != 0)
            slot = (slot + 1) & m_edgeMask;
        const std::uint32_t endsWord = m_nodeWords[newChild].word != kNoWord ? kEndsWord : 0;
        const std::uint32_t parentOfOthers = hasChildren[entry & kChildMask] ? kHasChildren : 0;
        m_edges[slot] = (key << kPayloadBits) | parentOfOthers | endsWord | newChild;
    }
    m_firstCharacterNode.assign(0x10000, kNoNode);
    for (char32_t c = 1; c < 0x10000; ++c)
        m_firstCharacterNode[c] = child(kRoot, c);
}

std::uint32_t Words::insertChild(std::uint32_t node, char32_t c)
{
    const std::uint64_t key = edgeKey(node, c);
    for (std::uint64_t slot = firstSlot(key);; slot = (slot + 1) & m_edgeMask) {
        const std::uint64_t entry = m_edges[slot];
        if (entry == 0) {
            const auto added = static_cast<std::uint32_t>(m_nodeWords.size());
            m_edges[slot] = (key << kPayloadBits) | (added & kChildMask);
            m_nodeWords.emplace_back();
            return added;
        }
        if ((entry >> kPayloadBits) == key)
            return static_cast<std::uint32_t>(entry & kChildMask);
    }
}

std::uint32_t Words::child(std::uint32_t node, char32_t c) const
{
    if (m_edges.empty())
        return kNoNode;
    const std::uint64_t key = edgeKey(node, c);
    for (std::uint64_t slot = firstSlot(key);; slot = (slot + 1) & m_edgeMask) {
        const std::uint64_t entry = m_edges[slot];
        if (entry == 0)
            return kNoNode;
        if ((entry >> kPayloadBits) == key)
            return static_cast<std::uint32_t>(entry & kPayloadMask);
    }
}

} // namespace voxlinga
