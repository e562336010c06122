#include "WordsTrie.h"

#include <algorithm>

namespace voxlinga {

WordsTrie::WordsTrie(std::size_t characters)
{
    m_nodeWords.owned().assign(1, NodeWord{});
    m_pairFilter.owned().assign((std::size_t{1} << kPairFilterBits) / 64, 0);
    allocateEdges(characters);
}

void WordsTrie::allocateEdges(std::size_t edges)
{
    // At most three quarters full, so that a probe for a missing edge ends soon.
    std::size_t capacity = 1024;
    int shift = 64 - 10;
    while (capacity * 3 < edges * 4) {
        capacity *= 2;
        --shift;
    }
    m_edges.owned().assign(capacity, 0);
    m_edgeMask = capacity - 1;
    m_slotShift = shift;
}

void WordsTrie::renumberByUse(std::vector<std::uint64_t>& use)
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
    m_nodeWords.owned().swap(nodeWords);

    // The edge table, sized to the edges there are, between the new numbers.
    std::vector<std::uint64_t> edges;
    edges.swap(m_edges.owned());
    allocateEdges(nodes - 1);
    for (const std::uint64_t entry : edges) {
        if (entry == 0)
            continue;
        const auto oldParent = static_cast<std::uint32_t>(entry >> kPayloadBits >> kCharacterBits);
        const auto character = static_cast<char32_t>((entry >> kPayloadBits) & ((1u << kCharacterBits) - 1));
        const std::uint32_t newChild = newId[entry & kChildMask];
        const std::uint64_t key = edgeKey(newId[oldParent], character);
        std::uint64_t slot = firstSlot(key);
        std::vector<std::uint64_t>& newEdges = m_edges.owned();
        while (newEdges[slot] != 0)
            slot = (slot + 1) & m_edgeMask;
        const std::uint32_t endsWord = m_nodeWords[newChild].word != kNoWord ? kEndsWord : 0;
        const std::uint32_t parentOfOthers = hasChildren[entry & kChildMask] ? kHasChildren : 0;
        newEdges[slot] = (key << kPayloadBits) | parentOfOthers | endsWord | newChild;
    }
    std::vector<std::uint32_t>& firstCharacterNode = m_firstCharacterNode.owned();
    firstCharacterNode.assign(0x10000, kNoNode);
    for (char32_t c = 1; c < 0x10000; ++c)
        firstCharacterNode[c] = child(kRoot, c);
}

std::uint32_t WordsTrie::insertChild(std::uint32_t node, char32_t c)
{
    const std::uint64_t key = edgeKey(node, c);
    std::vector<std::uint64_t>& edges = m_edges.owned();
    for (std::uint64_t slot = firstSlot(key);; slot = (slot + 1) & m_edgeMask) {
        const std::uint64_t entry = edges[slot];
        if (entry == 0) {
            const auto added = static_cast<std::uint32_t>(m_nodeWords.size());
            edges[slot] = (key << kPayloadBits) | (added & kChildMask);
            m_nodeWords.owned().emplace_back();
            return added;
        }
        if ((entry >> kPayloadBits) == key)
            return static_cast<std::uint32_t>(entry & kChildMask);
    }
}

std::uint32_t WordsTrie::child(std::uint32_t node, char32_t c) const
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
