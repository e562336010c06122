#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace voxlinga {

class Dictionary;
class ReadingCorrections;
class Words;

// One reading found in the text: one entry of the pronunciation list. No member
// initializers: a trivial type lets a book's list of hundreds of thousands be sized
// without touching it (`Pronunciation{}` is still all zero).
struct Pronunciation {
    char32_t character;
    std::uint32_t syllable; // index into ConversionResult::syllables()
    bool inContext;         // the reading this occurrence takes in its word, or alone
    // A reading after the character's main one that no word of the dictionary uses, shown
    // muted (never when it is the reading in context).
    bool rare;
};

// Where an annotation lies in the annotated text: [start, end).
struct AnnotationSpan {
    qsizetype start;
    qsizetype end;
    qsizetype length() const { return end - start; }
};

// Entries [first, end) of the play list, or rows [first, end) of the pronunciation list.
using IndexRange = std::pair<std::size_t, std::size_t>;

// What a place in the annotated text stands for.
struct AnnotationHit {
    qsizetype pronunciation = -1; // the row whose annotation holds the place; -1 for none
    std::size_t entry = 0;        // the play list entry of that row's character
    bool onCharacter = false;     // on the character, not on the syllable in parentheses
};

// What a reader does after a play list entry's character, from the marks and line breaks
// between it and the next entry's: reads straight on, pauses at a clause (，、；：), at a
// sentence's end (。！？…) or a line break, or longer at a blank line.
enum class PauseAfter : std::uint8_t { None, Clause, Sentence, Paragraph };

// What converting a text gives, apart from the annotated text itself: the pronunciation
// list (one row per reading), where each row's annotation lies in the annotated text, and
// the play list (each found character's reading in context), with the look-ups between
// them. Made once by convertText and never changed, so the boxes and the list share it.
// Syllables are held once each and referred to by index: a book has hundreds of thousands
// of readings but only a few thousand different syllables.
class ConversionResult {
public:
    // Nothing converted: no rows, no entries.
    ConversionResult();
    ~ConversionResult();
    ConversionResult(const ConversionResult&) = delete;
    ConversionResult& operator=(const ConversionResult&) = delete;

    // Every syllable used, as the dictionary stores it.
    const QStringList& syllables() const;

    // The pronunciation list, in text order, a character's readings in store order.
    std::size_t pronunciationCount() const;
    const Pronunciation& pronunciation(std::size_t row) const;
    const QString& syllableOf(const Pronunciation& pronunciation) const { return syllables()[pronunciation.syllable]; }
    // The character followed by its syllable in parentheses, e.g. "字(zi6)".
    QString annotationOf(const Pronunciation& pronunciation) const;
    AnnotationSpan annotationSpan(std::size_t row) const;
    qsizetype annotatedSize() const;
    // The rows whose annotations meet [from, to) of the annotated text.
    IndexRange pronunciationsInAnnotations(qsizetype from, qsizetype to) const;
    // The row whose annotation holds position `at` of the annotated text, or -1.
    qsizetype pronunciationAt(qsizetype at) const;
    AnnotationHit hitTest(qsizetype at) const;

    // The play list: one entry per character found.
    std::size_t playListSize() const;
    const QString& playedSyllable(std::size_t entry) const;
    // The same as an index into syllables().
    std::uint32_t playedSyllableIndex(std::size_t entry) const;
    // The row read-all speaks at an entry (the character's first one when its reading in
    // context is none of its buttons).
    std::uint32_t playedPronunciation(std::size_t entry) const;
    // The row of the character's first reading (its others follow it).
    std::uint32_t firstPronunciation(std::size_t entry) const;
    // Where the entry's character stands in the text converted.
    std::uint32_t textPosition(std::size_t entry) const;
    // True when the entry's character begins a word or is read alone, false when it goes on
    // the word of the entry before.
    bool startsWord(std::size_t entry) const;
    // How a reader goes on after the entry's character, from the text up to the next entry's
    // (for the last entry, up to the end of the text).
    PauseAfter pauseAfter(std::size_t entry) const;
    // Entries [first, end) as the names the sound bank is asked for; all of them without.
    QStringList playListNames(IndexRange entries) const;
    QStringList playListNames() const;
    // The play list entry of the character that a row belongs to.
    std::size_t playListIndexOf(std::uint32_t pronunciation) const;
    // The entries of the word that `entry` belongs to.
    IndexRange wordAround(std::size_t entry) const;
    // The entries whose characters stand in [from, to) of the text converted.
    IndexRange entriesInText(qsizetype from, qsizetype to) const;
    // The entries whose annotations (all their readings) meet [from, to) of the annotated text.
    IndexRange entriesInAnnotations(qsizetype from, qsizetype to) const;

    // What convertText fills; nothing else can name its parts.
    struct Storage;
    explicit ConversionResult(std::unique_ptr<const Storage> storage);

private:
    std::unique_ptr<const Storage> m_storage;
};

// A conversion: the annotated text, which goes on to the box that shows it, and all else.
struct ConvertedText {
    QString annotatedText;
    std::shared_ptr<const ConversionResult> result;
};

// Scans the text: what code page 936 writes as a single byte is skipped, every other
// character is looked up, and every reading found is annotated in store order. Adjacent
// characters are cut into the most probable words; a character of a word is read as in
// that word, a character standing alone by its main reading. Without words every
// character stands alone.
ConvertedText convertText(const QString& text, const Dictionary& dictionary, const Words& words);
ConvertedText convertText(const QString& text, const Dictionary& dictionary);
// The same, cut into at most `parts` pieces converted side by side on threads of their own;
// 0 lets a large text use the machine's cores. The result does not depend on it.
ConvertedText convertText(const QString& text, const Dictionary& dictionary, const Words& words, std::size_t parts);

// How the annotated text writes a syllable, for a learner who reads another romanisation; the
// result's syllables, its play list and annotationOf stay as the dictionary writes them, and
// the annotations' spans are those of the annotated text as written. The learner's corrections,
// when given, win over the words: a corrected word wherever it stands, a corrected character
// wherever it stands alone.
// A caller that reads only the result (the command line's lists, the exports) may skip the
// annotated text, sparing a book megabytes written and never read: annotatedText is then
// empty, and the result's spans still say where each annotation would lie.
using SyllableWriting = std::function<QString(const QString& syllable)>;
enum class AnnotatedTextOutput { Written, Skipped };
ConvertedText convertText(const QString& text, const Dictionary& dictionary, const Words& words, std::size_t parts,
                          const SyllableWriting& writing, const ReadingCorrections* corrections = nullptr,
                          AnnotatedTextOutput annotatedText = AnnotatedTextOutput::Written);

} // namespace voxlinga
