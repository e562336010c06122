#pragma once

// The words' index as Words.cpp builds and reads it; no other target includes it.

#include "FlatArray.h"
#include "Words.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace voxlinga {

// A trie over code points whose edges live in one open-addressing table.
class WordsTrie {
public:
    static constexpr std::uint32_t kRoot = 0;
    static constexpr std::uint32_t kNoNode = ~std::uint32_t{0};
    static constexpr std::uint32_t kNoWord = ~std::uint32_t{0};

    // Per node: the word that ends there, or kNoWord, with its score beside it, so that a
    // look-up reads one place; a float is precise enough for a score and halves the table.
    struct NodeWord {
        std::uint32_t word = kNoWord;
        float logProbability = 0;
    };

    WordsTrie() = default;
    // Starts an empty trie with room for `characters` edges.
    explicit WordsTrie(std::size_t characters);

    // The child of `node` by `c`, added when missing (building only).
    std::uint32_t insertChild(std::uint32_t node, char32_t c);
    // Notes that a word begins with the two characters.
    void addFirstPair(char32_t c1, char32_t c2)
    {
        const std::uint64_t bit = pairBit(c1, c2);
        m_pairFilter.owned()[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
    // Numbers the nodes by use (the highest frequency of a word through each, which the
    // vector gives per node) and rebuilds the edge table to fit. Ends the building.
    void renumberByUse(std::vector<std::uint64_t>& use);
    // Whether there are more nodes than a child's bits can number.
    bool tooManyNodes() const { return m_nodeWords.size() >= (std::size_t{1} << kChildBits); }

    // The nodes' words while the trie is built.
    std::vector<NodeWord>& nodeWords() { return m_nodeWords.owned(); }

    // Calls found(start, length, word, logProbability) for every word of the text
    // [first, last): the places from the last to the first, so that a cut can be scored from
    // the text's end, and at each place the shortest word first. The places are looked up
    // several at a time, so that their reads from memory overlap: the edges of the second
    // character a long way ahead, the second-character nodes and the edges after them a
    // shorter way. `secondNodes` is scratch space, kept by the caller so that a long text
    // allocates it once.
    template <typename Found>
    void forEachWordBackwards(const char32_t* first, const char32_t* last, std::vector<std::uint32_t>& secondNodes,
                              Found found) const
    {
        const auto length = static_cast<std::size_t>(last - first);
        if (length < 2 || m_firstCharacterNode.empty())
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

private:
    void allocateEdges(std::size_t edges);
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

    // Each edge (node, character) -> child is one 64-bit entry of an open-addressing table:
    // the key in the upper 41 bits, then a bit set when the child has children of its own,
    // one set when it ends a word, and the child in the lower 20 (0 marks a free slot: no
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
    friend class CompiledDictionary;
    FlatArray<std::uint64_t> m_edges;
    int m_slotShift = 64;
    std::uint64_t m_edgeMask = 0;
    FlatArray<std::uint32_t> m_firstCharacterNode; // below U+10000: the root's child, or kNoNode
    FlatArray<std::uint64_t> m_pairFilter;         // the first two characters of the words, hashed
    FlatArray<NodeWord> m_nodeWords;
};

// What a Words holds: the trie, and per word its syllables and their positions side by side.
struct Words::Index {
    WordsTrie trie;
    FlatArray<std::uint32_t> firstSyllable; // one extra at the end
    FlatArray<std::uint8_t> readingPositions;
    FlatArray<std::uint64_t> usedReadings; // character and reading position, sorted
    // The word syllables that are none of their character's readings, few or none: their
    // places among readingPositions, rising, and their text.
    FlatArray<std::uint32_t> storedSyllableAt;
    FlatArray<char> syllablePool;
    FlatArray<std::uint32_t> syllableStart; // into the pool; one extra at the end
    double singleLogProbability = 0;        // of a character standing alone
    std::size_t wordCount = 0;
    std::size_t rowCount = 0;
    std::size_t skippedRows = 0;
    std::shared_ptr<const void> storage; // what the views above read, when they are views
};

} // namespace voxlinga
