#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace voxlinga {

class Dictionary;
class Words;

// Makes the elements that resize() adds without zeroing them. A book's outputs are sized
// first and then filled on several threads: zeroing some 20 MB beforehand, on one thread,
// would be wasted work.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <typename U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Arguments> void construct(U* place, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
};

// A vector of a conversion's output: resize() leaves its new elements to be written.
template <typename T> using OutputVector = std::vector<T, UninitialisedAllocator<T>>;

// One reading found in the text: one entry of the pronunciation list. No member
// initializers: a trivial type lets a book's list of hundreds of thousands be sized
// without touching it (`Pronunciation{}` is still all zero).
struct Pronunciation {
    char32_t character;
    std::uint32_t syllable; // index into ReadAllPlaces::syllables
    bool inContext;         // the reading this occurrence takes in its word, or alone
    // A reading after the character's main one that no word of the dictionary uses, shown
    // muted (never when it is the reading in context).
    bool rare;
};

// What read-all and a Ctrl+click on the annotated text need of a conversion: the play
// list (each found character's reading in context) and where each reading's annotation
// lies. The window keeps it once the text and the pronunciation list have gone to their
// boxes.
struct ReadAllPlaces {
    QStringList syllables;                // every syllable used, as the dictionary stores it
    OutputVector<std::uint32_t> playList; // indices into syllables
    // Per play list entry: the pronunciation read-all speaks there (the character's first
    // one when its reading in context is none of its buttons).
    OutputVector<std::uint32_t> playedPronunciations;
    // Per play list entry: the character's first pronunciation (its readings follow it).
    OutputVector<std::uint32_t> firstPronunciations;
    // Per pronunciation: where its annotation starts in the annotated text.
    OutputVector<std::uint32_t> annotationStarts;
    // Per play list entry: where its character stands in the text converted.
    OutputVector<std::uint32_t> textPositions;
    // Per play list entry: 1 when its character begins a word or is read alone, 0 when it
    // goes on the word of the entry before.
    OutputVector<std::uint8_t> wordStarts;
    qsizetype annotatedSize = 0; // the annotated text's length, kept when the text is handed on

    // The play list as the names the sound bank is asked for.
    QStringList playListNames() const;
    // The play list entry of the character that a pronunciation belongs to.
    std::size_t playListIndexOf(std::uint32_t pronunciation) const;
    // The play list entries [first, end) of the word that entry `entry` belongs to.
    std::pair<std::size_t, std::size_t> wordAround(std::size_t entry) const;
    // The play list entries [first, end) whose characters stand in [from, to) of the text converted.
    std::pair<std::size_t, std::size_t> entriesInText(qsizetype from, qsizetype to) const;
    // The play list entries [first, end) whose annotations meet [from, to) of the annotated text.
    std::pair<std::size_t, std::size_t> entriesInAnnotations(qsizetype from, qsizetype to) const;
    // The pronunciation whose annotation holds position `at` of the annotated text, or -1.
    qsizetype pronunciationAt(qsizetype at) const;
};

// What converting a text produces: the annotated text, the pronunciation list (one
// entry per reading) and the places read-all needs. Syllables are held once each and
// referred to by index: a book has hundreds of thousands of readings but only a few
// thousand different syllables.
struct ConversionResult {
    QString annotatedText;
    OutputVector<Pronunciation> pronunciations; // in text order, a character's readings in store order
    ReadAllPlaces places;

    const QString& syllableOf(const Pronunciation& pronunciation) const
    {
        return places.syllables[pronunciation.syllable];
    }
    // The character followed by its syllable in parentheses, e.g. "字(zi6)".
    QString annotationOf(const Pronunciation& pronunciation) const;
};

// The character followed by the syllable in parentheses.
QString annotation(char32_t character, const QString& syllable);

// Scans the text: what code page 936 writes as a single byte is skipped, every other
// character is looked up, and every reading found is annotated in store order. Adjacent
// characters are cut into the most probable words; a character of a word is read as in
// that word, a character standing alone by its main reading. Without words every
// character stands alone.
ConversionResult convertText(const QString& text, const Dictionary& dictionary, const Words& words);
ConversionResult convertText(const QString& text, const Dictionary& dictionary);
// The same, cut into at most `parts` pieces converted side by side on threads of their own;
// 0 lets a large text use the machine's cores. The result does not depend on it.
ConversionResult convertText(const QString& text, const Dictionary& dictionary, const Words& words, std::size_t parts);

} // namespace voxlinga
