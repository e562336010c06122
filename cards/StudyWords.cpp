/*
 * Walks the play list word by word and collects each distinct pair of characters and reading in
 * order of first appearance. The entries of a range select words, not characters.
 */
#include "StudyWords.h"

#include <QSet>

namespace voxlinga {

std::vector<StudyWord> studyWords(const ConversionResult& result, IndexRange entries)
{
    std::vector<StudyWord> words;
    QSet<QString> seen;
    const std::size_t end = std::min(entries.second, result.playListSize());
    std::size_t entry = entries.first;
    while (entry < end) {
        const IndexRange word = result.wordAround(entry);
        StudyWord studied;
        for (std::size_t i = word.first; i < word.second; ++i) {
            const char32_t character = result.pronunciation(result.playedPronunciation(i)).character;
            studied.characters += QString::fromUcs4(&character, 1);
            studied.syllables += result.playedSyllable(i);
        }
        // A word and its reading together: 行 hang4 and 行 hong4 are two cards.
        const QString key = studied.characters + QLatin1Char('\t') + studied.syllables.join(QLatin1Char(' '));
        if (!seen.contains(key)) {
            seen.insert(key);
            words.push_back(std::move(studied));
        }
        // Goes on after the whole word, and by at least one entry, so the loop ends. With entries
        // 1 to 3 and a word at 0 to 2, the next entry is 2.
        entry = std::max(word.second, entry + 1);
    }
    return words;
}

std::vector<StudyWord> studyWords(const ConversionResult& result)
{
    return studyWords(result, {0, result.playListSize()});
}

} // namespace voxlinga
