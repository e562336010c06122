#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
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

// The words of the dictionary file, indexed for cutting text into words: a trie over
// code points whose edges live in one open-addressing table.
class Words {
public:
    // Marks a word syllable that is none of its character's readings in table yy.
    static constexpr std::uint32_t kNotAReading = ~std::uint32_t{0};

    Words() = default;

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

    bool empty() const { return m_wordCount == 0; }
    std::size_t wordCount() const { return m_wordCount; }
    std::size_t rowCount() const { return m_rowCount; }
    std::size_t skippedRowCount() const { return m_skippedRows; }

    // Calls found(start, length, word, logProbability) for every word of the text
    // [first, last): the places from the last to the first, so that a cut can be scored from
    // the text's end, and at each place the shortest word first. The log probability is the
    // word's in the corpus. The places are looked up several at a time, so that their reads
    // from memory overlap: the edges of the second character a long way ahead, the
    // second-character nodes and the edges after them a shorter way. `secondNodes` is scratch
    // space, kept by the caller so that a long text allocates it once.
    template <typename Found>
    void forEachWordBackwards(const char32_t* first, const char32_t* last, std::vector<std::uint32_t>& secondNodes,
                              Found found) const
    {
        const auto length = static_cast<std::size_t>(last - first);
        if (length < 2 || m_wordCount == 0)
            return;
        // No word has one character: every word ends at or below a second-character node.
        secondNodes.resize(length - 1);
        constexpr std::size_t kEdgeDistance = 16;
        for (std::size_t i = 0; i + 1 < length; ++i) {
            if (i + kEdgeDistance + 1 < length && mayBeginWord(first[i + kEdgeDistance], first[i + kEdgeDistance + 1]))
                prefetchEdge(rootChild(first[i + kEdgeDistance]), first[i + kEdgeDistance + 1]);
            const std::uint32_t node = mayBeginWord(first[i], first[i + 1]) ? rootChild(first[i]) : kNoNode;
            secondNodes[i] = node == kNoNode ? kNoNode : child(node & kChildMask, first[i + 1]);
        }
        constexpr std::size_t kNodeDistance = 8;
        for (std::size_t i = length - 1; i-- > 0;) {
            if (i >= kNodeDistance) {
                const std::size_t ahead = i - kNodeDistance;
                if (const std::uint32_t node = secondNodes[ahead]; node != kNoNode) {
                    if (node & kEndsWord)
                        __builtin_prefetch(&m_nodeWords[node & kChildMask]);
                    if (ahead + 2 < length && (node & kHasChildren))
                        prefetchEdge(node, first[ahead + 2]);
                }
            }
            std::uint32_t node = secondNodes[i];
            for (std::size_t size = 2;; ++size) {
                if (node == kNoNode)
                    break;
                if (node & kEndsWord) {
                    const NodeWord& end = m_nodeWords[node & kChildMask];
                    found(i, size, end.word, end.logProbability);
                }
                if (i + size == length || !(node & kHasChildren))
                    break;
                node = child(node & kChildMask, first[i + size]);
            }
        }
    }

    // The log probability of a character standing alone (a character no word covers).
    double singleCharacterLogProbability() const { return m_singleLogProbability; }

    // For each character of the word, the position of its syllable among that
    // character's readings in table yy, or kNotAReading.
    const std::uint32_t* readingPositions(std::uint32_t word) const
    {
        return m_readingPositions.data() + m_firstSyllable[word];
    }
    // True when some word reads `character` by its reading at `position` among its readings
    // in table yy.
    bool usesReading(char32_t character, std::uint32_t position) const;
    // A syllable of the word as stored, for one that is none of the character's readings.
    std::string syllable(std::uint32_t word, std::size_t index) const
    {
        const std::uint32_t at = m_firstSyllable[word] + static_cast<std::uint32_t>(index);
        return m_syllablePool.substr(m_syllableStart[at], m_syllableStart[at + 1] - m_syllableStart[at]);
    }

private:
    static constexpr std::uint32_t kRoot = 0;
    static constexpr std::uint32_t kNoNode = ~std::uint32_t{0};
    static constexpr std::uint32_t kNoWord = ~std::uint32_t{0};

    class Builder;
    static Words build(Builder& builder, const Dictionary& dictionary);
    std::uint32_t insertChild(std::uint32_t node, char32_t c);
    void allocateEdges(std::size_t edges);
    // Numbers the nodes by use (the highest frequency of a word through each, which the
    // vector gives per node) and rebuilds the edge table to fit.
    void renumberByUse(std::vector<std::uint64_t>& use);
    std::uint32_t child(std::uint32_t node, char32_t c) const;
    std::uint32_t rootChild(char32_t c) const
    {
        return c < m_firstCharacterNode.size() ? m_firstCharacterNode[c] : child(kRoot, c);
    }
    // False when no word begins with the two characters; true when one may. One bit per
    // hashed pair, a table small enough to stay in the cache, spares most places a look-up
    // in the large edge table.
    bool mayBeginWord(char32_t c1, char32_t c2) const
    {
        const std::uint64_t bit = pairBit(c1, c2);
        return (m_pairFilter[bit >> 6] >> (bit & 63)) & 1;
    }
    static std::uint64_t pairBit(char32_t c1, char32_t c2)
    {
        return ((std::uint64_t{c1} << kCharacterBits | c2) * 0x9E3779B97F4A7C15ull) >> (64 - kPairFilterBits);
    }
    void prefetchEdge(std::uint32_t node, char32_t c) const
    {
        if (node != kNoNode)
            __builtin_prefetch(&m_edges[firstSlot(edgeKey(node & kChildMask, c))]);
    }
    static std::uint64_t edgeKey(std::uint32_t node, char32_t c) { return (std::uint64_t{node} << kCharacterBits) | c; }
    std::uint64_t firstSlot(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15ull) >> m_slotShift; }

    // The trie: each edge (node, character) -> child is one 64-bit entry of an open-addressing
    // table: the key in the upper 41 bits, then a bit set when the child has children of its
    // own, one set when it ends a word, and the child in the lower 20 (0 marks a free slot: no
    // edge has key 0). Entries are small so that a book's look-ups stay in the cache, and the
    // bits spare a look-up below a leaf and a read of the node's word where none ends. The
    // children of the root are a direct table by code point for the Basic Multilingual Plane.
    // A child as child() returns it carries both bits.
    static constexpr int kChildBits = 20;
    static constexpr std::uint32_t kChildMask = (std::uint32_t{1} << kChildBits) - 1;
    static constexpr std::uint32_t kEndsWord = std::uint32_t{1} << kChildBits;
    static constexpr std::uint32_t kHasChildren = std::uint32_t{1} << (kChildBits + 1);
    static constexpr int kPayloadBits = kChildBits + 2;
    static constexpr std::uint64_t kPayloadMask = (std::uint64_t{1} << kPayloadBits) - 1;
    static constexpr int kCharacterBits = 21;
    static constexpr int kPairFilterBits = 21;
    std::vector<std::uint64_t> m_edges;
    int m_slotShift = 64;
    std::uint64_t m_edgeMask = 0;
    std::vector<std::uint32_t> m_firstCharacterNode; // below U+10000: the root's child, or kNoNode
    std::vector<std::uint64_t> m_pairFilter;         // the first two characters of the words, hashed
    // Per node: the word that ends there, or kNoWord, with its score beside it, so that a
    // look-up reads one place; a float is precise enough for a score and halves the table.
    struct NodeWord {
        std::uint32_t word = kNoWord;
        float logProbability = 0;
    };
    std::vector<NodeWord> m_nodeWords;

    // Per word: its syllables and their positions side by side, and its score.
    std::vector<std::uint32_t> m_firstSyllable; // one extra at the end
    std::vector<std::uint32_t> m_readingPositions;
    std::vector<std::uint64_t> m_usedReadings;  // character and reading position, sorted
    std::string m_syllablePool;                 // every word syllable, one after the other
    std::vector<std::uint32_t> m_syllableStart; // into the pool; one extra at the end
    double m_singleLogProbability = 0;

    std::size_t m_wordCount = 0;
    std::size_t m_rowCount = 0;
    std::size_t m_skippedRows = 0;
};

} // namespace voxlinga
