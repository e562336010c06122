#pragma once

#include "Words.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace voxlinga::test {

// The rows of a words table as the dictionary tool reads its source: "word<TAB>syllables",
// optionally a tab and a frequency (0 when there is none).
std::vector<WordRow> readWordTable(const std::string& path);

// The text as code points.
std::u32string codePoints(const std::string& utf8);

// Cuts text into words the plain way, to check WordCutter against: the words in a hash map,
// the graph of every word that starts at each place, then a dynamic programme from the
// text's end. The scoring is WordCutter's, to the last bit:
// - T is the sum of frequency + 1 over the rows, added in table order;
// - a word scores log(frequency + 1) - log(T + 1), rounded to a float (as the trie keeps it),
//   a character alone -log(T + 1) as a double;
// - best(i) = the highest of alone + best(i + 1) and score(w) + best(i + length of w) over
//   the words w at i, with best(end) = 0;
// - where two are equal the one weighed first holds: the character alone, then the words
//   from the shortest. So of "AB C" and "A BC" with AB and BC equally frequent, "A BC" wins.
class ReferenceCutter {
public:
    explicit ReferenceCutter(const std::vector<WordRow>& rows);

    // The words of the best cut, each as (start, length), in text order.
    std::vector<std::pair<std::size_t, std::size_t>> cut(std::u32string_view text) const;

private:
    std::vector<std::u32string> m_words;
    std::unordered_map<std::u32string_view, double> m_scores; // views into m_words
    std::size_t m_longest = 0;
    double m_alone = 0;
};

} // namespace voxlinga::test
