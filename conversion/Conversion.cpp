#include "Conversion.h"

#include "Annotation.h"
#include "Dictionary.h"
#include "Gbk.h"
#include "OutputVector.h"
#include "ReadingCorrections.h"
#include "SideBySide.h"
#include "Words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace voxlinga {

// The parts of a conversion's result, sized first and then filled by the text's parts.
struct ConversionResult::Storage {
    QStringList syllables;
    OutputVector<Pronunciation> pronunciations;
    OutputVector<std::uint32_t> annotationStarts; // per row
    qsizetype annotatedSize = 0;
    // Per play list entry:
    OutputVector<std::uint32_t> playList; // indices into syllables
    OutputVector<std::uint32_t> playedPronunciations;
    OutputVector<std::uint32_t> firstPronunciations;
    OutputVector<std::uint32_t> textPositions;
    OutputVector<std::uint8_t> wordStarts; // 1 or 0
    OutputVector<PauseAfter> pausesAfter;
};

namespace {

// Copies a short text (an annotation, some ten units) into place. In steps of four units
// the compiler writes inline: a library call per annotation cost a book more than the copying.
void copyShort(const QString& text, QChar* out)
{
    const QChar* from = text.constData();
    qsizetype left = text.size();
    for (; left >= 4; left -= 4, from += 4, out += 4)
        std::memcpy(out, from, 4 * sizeof(QChar));
    for (; left > 0; --left)
        *out++ = *from++;
}

// What one character contributes, worked out once per conversion however often it
// occurs: a book repeats a few thousand characters hundreds of thousands of times.
struct CharacterResult {
    char32_t character = 0;
    QString annotations; // all its annotations, in store order
    std::vector<std::uint32_t> syllables;
    std::vector<bool> rare; // per reading: one after the main reading that no word uses
};

class CharacterCache {
public:
    CharacterCache(const Dictionary& dictionary, QStringList& syllables)
        : m_dictionary(dictionary), m_syllables(syllables)
    {
    }

    // The words that tell a rare reading from one in use; none marks no reading rare.
    void setWords(const Words& words) { m_words = &words; }
    // How the annotations write the syllables; none: as the dictionary does.
    void setWriting(const SyllableWriting& writing) { m_writing = writing ? &writing : nullptr; }

    // The character's contribution, or nullptr when it has no readings.
    const CharacterResult* lookup(char32_t character)
    {
        if (character < 0x10000) {
            std::unique_ptr<SlotBlock>& block = m_slots[character >> 8];
            if (!block) {
                block = std::make_unique<SlotBlock>();
                block->fill(unknown());
            }
            const CharacterResult*& slot = (*block)[character & 0xFF];
            if (slot == unknown())
                slot = resolve(character);
            return slot;
        }
        const auto [it, added] = m_astral.try_emplace(character, nullptr);
        if (added)
            it->second = resolve(character);
        return it->second;
    }

    std::uint32_t syllableIndex(std::string_view syllable)
    {
        const auto [it, added] =
            m_syllableIndex.try_emplace(std::string(syllable), static_cast<std::uint32_t>(m_syllables.size()));
        if (added)
            m_syllables.append(QString::fromUtf8(syllable.data(), static_cast<qsizetype>(syllable.size())));
        return it->second;
    }

private:
    // Marks a character not looked up yet; nullptr marks one without readings.
    const CharacterResult* unknown() const { return &m_notLookedUp; }

    const CharacterResult* resolve(char32_t character)
    {
        const Readings readings = m_dictionary.readings(character);
        if (readings.empty())
            return nullptr;
        CharacterResult result;
        result.character = character;
        for (const std::string_view reading : readings) {
            const auto position = static_cast<std::uint32_t>(result.syllables.size());
            result.rare.push_back(position > 0 && m_words && !m_words->empty() &&
                                  !m_words->usesReading(character, position));
            result.syllables.push_back(syllableIndex(reading));
            const QString& syllable = m_syllables[result.syllables.back()];
            appendAnnotation(result.annotations, character, m_writing ? (*m_writing)(syllable) : syllable);
        }
        m_results.push_back(std::move(result));
        return &m_results.back();
    }

    const Dictionary& m_dictionary;
    const Words* m_words = nullptr;
    const SyllableWriting* m_writing = nullptr;
    QStringList& m_syllables;
    std::unordered_map<std::string, std::uint32_t> m_syllableIndex;
    // A member, not a function-local static, which would be checked for its initialisation
    // at every look-up.
    const CharacterResult m_notLookedUp;
    // By code point below U+10000, in blocks of 256 made as the text needs them: a line
    // touches a few, where one table for all would be half a megabyte to clear.
    using SlotBlock = std::array<const CharacterResult*, 256>;
    std::array<std::unique_ptr<SlotBlock>, 256> m_slots;
    std::unordered_map<char32_t, const CharacterResult*> m_astral;
    std::deque<CharacterResult> m_results; // keeps addresses while it grows
};

// One character of the text that has readings. The flags go last, packed: a book finds
// hundreds of thousands, and every byte less is memory the system need not hand over.
struct FoundCharacter {
    const CharacterResult* character;
    const QChar* at;                   // where it stands in the text
    std::uint32_t contextSyllable = 0; // its reading in context, into the part's syllables
    bool followsPrevious = false;      // nothing stands between it and the found character before it
    bool startsWord = true;            // the first character of its word, or one read alone
    bool corrected = false;            // read as the learner corrected it: no rule changes it
};

// Every character of text that has readings, in text order. What code page 936 writes as
// one byte (letters, digits, line breaks, the euro sign) is passed over and parts words;
// every other character, the ones the code page cannot encode included, is looked up.
std::vector<FoundCharacter> findCharacters(const QChar* const begin, const QChar* const end, CharacterCache& cache)
{
    const std::array<bool, 65536>& passedOver = gbk::oneByteCharacters();
    std::vector<FoundCharacter> found;
    // Room for every character: pages that stay unused cost nothing, and the vector never moves.
    found.reserve(static_cast<std::size_t>(end - begin));
    const QChar* previousEnd = nullptr;
    for (const QChar* c = begin; c != end;) {
        const QChar* const start = c;
        char32_t character = c->unicode();
        ++c;
        if (passedOver[character])
            continue;
        if (QChar::isHighSurrogate(character) && c != end && c->isLowSurrogate())
            character = QChar::surrogateToUcs4(static_cast<char16_t>(character), (c++)->unicode());
        if (const CharacterResult* result = cache.lookup(character)) {
            found.push_back({result, start, 0, start == previousEnd});
            previousEnd = c;
        }
    }
    return found;
}

// Cuts a run of adjacent characters into the most probable sequence of words and single
// characters (each word scored by its corpus frequency, as established segmenters do)
// and gives every character of the run its reading in context. The learner's corrections come
// first: a corrected word is cut out wherever it stands, and the dictionary's words cut the rest;
// a corrected character standing alone after that takes its correction.
class ContextReader {
public:
    ContextReader(const Words& words, const ReadingCorrections* corrections, CharacterCache& cache)
        : m_words(words), m_corrections(corrections), m_cache(cache), m_cutter(words)
    {
    }

    void read(FoundCharacter* run, std::size_t length)
    {
        m_text.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            m_text[i] = run[i].character->character;
        if (!m_corrections) {
            readByWords(run, 0, length);
            return;
        }
        std::size_t uncorrected = 0; // where the text after the last corrected word begins
        for (std::size_t i = 0; i < length;) {
            const ReadingCorrections::Match match =
                m_corrections->longestWordAt(m_text.data() + i, m_text.data() + length);
            if (match.length == 0) {
                ++i;
                continue;
            }
            readByWords(run, uncorrected, i);
            for (std::size_t k = 0; k < match.length; ++k) {
                run[i + k].contextSyllable = m_cache.syllableIndex((*match.syllables)[k]);
                run[i + k].startsWord = k == 0;
                run[i + k].corrected = true;
            }
            i += match.length;
            uncorrected = i;
        }
        readByWords(run, uncorrected, length);
    }

private:
    // Characters [from, to) of the run, as the dictionary's words cut them.
    void readByWords(FoundCharacter* run, std::size_t from, std::size_t to)
    {
        std::size_t alone = from; // the first character not yet passed that may stand alone
        for (const CutWord& cut : m_cutter.cut(m_text.data() + from, m_text.data() + to)) {
            for (; alone < from + cut.start; ++alone)
                readAlone(run[alone]);
            const std::uint8_t* positions = m_words.readingPositions(cut.word);
            for (std::size_t k = 0; k < cut.size; ++k) {
                FoundCharacter& found = run[from + cut.start + k];
                const std::vector<std::uint32_t>& syllables = found.character->syllables;
                // kNotAReading is past every character's readings, as is any position a
                // damaged compiled dictionary could hold; such a file may also lack the
                // syllable, and the main reading stands.
                if (positions[k] < syllables.size()) {
                    found.contextSyllable = syllables[positions[k]];
                } else {
                    const std::string_view stored = m_words.syllable(cut.word, k);
                    found.contextSyllable = stored.empty() ? syllables.front() : m_cache.syllableIndex(stored);
                }
                found.startsWord = k == 0;
            }
            alone = from + cut.start + cut.size;
        }
        for (; alone < to; ++alone)
            readAlone(run[alone]);
    }

    // A character alone keeps its main reading, unless the learner corrected it.
    void readAlone(FoundCharacter& found)
    {
        if (m_corrections)
            if (const std::string* syllable = m_corrections->alone(found.character->character)) {
                found.contextSyllable = m_cache.syllableIndex(*syllable);
                found.corrected = true;
            }
    }

    const Words& m_words;
    const ReadingCorrections* m_corrections; // none: the dictionary's words alone
    CharacterCache& m_cache;
    WordCutter m_cutter;
    std::vector<char32_t> m_text;
};

void readInContext(std::vector<FoundCharacter>& found, const Words& words, const ReadingCorrections* corrections,
                   CharacterCache& cache)
{
    for (FoundCharacter& f : found)
        f.contextSyllable = f.character->syllables.front();
    if (corrections && corrections->empty())
        corrections = nullptr;
    if (words.empty() && !corrections)
        return;
    ContextReader reader(words, corrections, cache);
    for (std::size_t start = 0; start < found.size();) {
        std::size_t end = start + 1;
        while (end < found.size() && found[end].followsPrevious)
            ++end;
        // A character alone in its run needs no cut, only its correction if any.
        if (end - start > 1 || corrections)
            reader.read(found.data() + start, end - start);
        start = end;
    }
}

// Readings that the grammar gives a character standing alone by what stands beside it:
// after a numeral (一, 兩, 3), 第 and a numeral, or 每 "each", it is a classifier, and a
// classifier takes its measure reading. (See "Readings by the grammar" in dictionary/data/README.md.)
struct ReadingByTheGrammar {
    char32_t character;
    const char* syllable;
};
constexpr ReadingByTheGrammar kMeasureReadings[] = {
    {U'行', "hong4"}, // a row, a line: 第二行, 每行; the verb "walk" and the trade read otherwise
};
constexpr std::u32string_view kBeforeAClassifier = U"一二三四五六七八九十百千萬兩幾每";

// Before an aspect marker a character is a verb (the markers 咗, 緊, 晒 follow verbs and never
// nouns), and a character that is a noun in its main reading takes its verb reading.
constexpr ReadingByTheGrammar kVerbReadings[] = {
    {U'數', "sou2"},  // to count (數咗三次); the noun "number, sum" is sou3
    {U'種', "zung3"}, // to plant (種咗棵樹); the noun "kind, seed" is zung2
};
constexpr std::u32string_view kAspectMarkers = U"咗緊晒";

bool precedesAnAspectMarker(const std::vector<FoundCharacter>& found, std::size_t i)
{
    return i + 1 < found.size() && found[i + 1].followsPrevious &&
           kAspectMarkers.find(found[i + 1].character->character) != std::u32string_view::npos;
}

// Gives found the syllable if it is one of the character's readings.
void takeReading(FoundCharacter& found, const char* syllable, CharacterCache& cache)
{
    const std::uint32_t index = cache.syllableIndex(syllable);
    const auto& readings = found.character->syllables;
    if (std::find(readings.begin(), readings.end(), index) != readings.end())
        found.contextSyllable = index;
}

// True when a numeral or 每 stands right before found[i]: the character found before it,
// or Arabic digits before it with at most spaces between.
bool followsANumeral(const std::vector<FoundCharacter>& found, std::size_t i, const QChar* textOrigin)
{
    if (found[i].followsPrevious)
        return kBeforeAClassifier.find(found[i - 1].character->character) != std::u32string_view::npos;
    const QChar* before = found[i].at;
    while (before != textOrigin && before[-1] == u' ')
        --before;
    return before != textOrigin && before[-1].isDigit() && before[-1].unicode() < 0x80;
}

void readByTheGrammar(std::vector<FoundCharacter>& found, const QChar* textOrigin, CharacterCache& cache)
{
    for (std::size_t i = 0; i < found.size(); ++i) {
        FoundCharacter& f = found[i];
        const bool inAWord = !f.startsWord || (i + 1 < found.size() && !found[i + 1].startsWord);
        if (inAWord || f.corrected)
            continue;
        for (const ReadingByTheGrammar& rule : kMeasureReadings)
            if (rule.character == f.character->character && followsANumeral(found, i, textOrigin))
                takeReading(f, rule.syllable, cache);
        for (const ReadingByTheGrammar& rule : kVerbReadings)
            if (rule.character == f.character->character && precedesAnAspectMarker(found, i))
                takeReading(f, rule.syllable, cache);
    }
}

// The marks after which a reader pauses at a clause or at a sentence's end: the full-width
// and ideographic ones, their small and half-width forms, and the ASCII ones (which end a
// clause only when no letter or digit follows, unlike "3.5" or "1,000").
PauseAfter pauseAtMark(QStringView text, qsizetype at)
{
    PauseAfter ascii = PauseAfter::None;
    switch (text[at].unicode()) {
    case u'，':
    case u'、':
    case u'；':
    case u'：':
    case u'､':
    case u'﹐':
    case u'﹑':
    case u'﹔':
    case u'﹕':
        return PauseAfter::Clause;
    case u'。':
    case u'！':
    case u'？':
    case u'…':
    case u'⋯':
    case u'｡':
    case u'．':
    case u'﹒':
    case u'﹖':
    case u'﹗':
    case u'‼':
    case u'⁇':
    case u'⁈':
    case u'⁉':
        return PauseAfter::Sentence;
    case u',':
    case u';':
    case u':':
        ascii = PauseAfter::Clause;
        break;
    case u'.':
    case u'!':
    case u'?':
        ascii = PauseAfter::Sentence;
        break;
    default:
        return PauseAfter::None;
    }
    if (at + 1 < text.size() && text[at + 1].unicode() < 0x80 && text[at + 1].isLetterOrNumber())
        return PauseAfter::None;
    return ascii;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The strongest pause the marks and line breaks of `between` call for.
// Every mark, line break and space lies in these ranges, and no ideograph: most characters of a
// text are passed at once, which a book's conversion notices.
bool mayPause(char16_t c)
{
    return c < 0x100 || (c >= 0x2000 && c <= 0x3002) || c >= 0xFE50;
}

PauseAfter pauseIn(QStringView between)
{
    PauseAfter pause = PauseAfter::None;
    bool lineEmpty = false; // since the last line break, nothing but white space
    for (qsizetype at = 0; at < between.size(); ++at) {
        const QChar c = between[at];
        if (!mayPause(c.unicode())) {
            lineEmpty = false;
            continue;
        }
        if (isLineBreak(c)) {
            if (c == u'\r' && at + 1 < between.size() && between[at + 1] == u'\n')
                ++at;
            if (lineEmpty)
                return PauseAfter::Paragraph;
            lineEmpty = true;
            pause = std::max(pause, PauseAfter::Sentence);
            continue;
        }
        if (!c.isSpace())
            lineEmpty = false;
        pause = std::max(pause, pauseAtMark(between, at));
    }
    return pause;
}

// A part of the text that no word crosses, converted on its own (on a thread of its own
// for a large text): its characters found and read in context, its syllables numbered
// within the part until it is written into the result.
struct TextPart {
    TextPart(const QChar* origin, const QChar* begin, const QChar* end, const Dictionary& dictionary)
        : textOrigin(origin), textBegin(begin), textEnd(end), cache(dictionary, syllables)
    {
    }

    void read(const Words& words, const ReadingCorrections* corrections, const SyllableWriting& writing)
    {
        cache.setWords(words);
        cache.setWriting(writing);
        found = findCharacters(textBegin, textEnd, cache);
        readInContext(found, words, corrections, cache);
        readByTheGrammar(found, textOrigin, cache);
        for (const FoundCharacter& f : found) {
            pronunciationCount += f.character->syllables.size();
            annotatedLength += f.character->annotations.size();
        }
        writtenSizes.reserve(std::size_t(syllables.size()));
        for (const QString& syllable : std::as_const(syllables))
            writtenSizes.push_back(writing ? writing(syllable).size() : syllable.size());
    }

    // Fills the part's place in the result, and in the annotated text unless that is null.
    void write(QChar* annotatedText, ConversionResult::Storage& places) const
    {
        qsizetype out = firstAnnotated;
        std::size_t pronunciation = firstPronunciation;
        std::size_t entry = firstFound;
        for (const FoundCharacter& f : found) {
            const CharacterResult& character = *f.character;
            const auto first = static_cast<std::uint32_t>(pronunciation);
            std::uint32_t played = first;
            if (annotatedText)
                copyShort(character.annotations, annotatedText + out);
            for (std::size_t reading = 0; reading < character.syllables.size(); ++reading) {
                const std::uint32_t syllable = character.syllables[reading];
                const bool inContext = syllable == f.contextSyllable;
                if (inContext)
                    played = static_cast<std::uint32_t>(pronunciation);
                places.annotationStarts[pronunciation] = static_cast<std::uint32_t>(out);
                out += annotationLength(character.character, writtenSizes[syllable]);
                places.pronunciations[pronunciation] = {character.character, syllableNumbers[syllable], inContext,
                                                        character.rare[reading] && !inContext};
                ++pronunciation;
            }
            places.playList[entry] = syllableNumbers[f.contextSyllable];
            places.playedPronunciations[entry] = played;
            places.firstPronunciations[entry] = first;
            places.textPositions[entry] = static_cast<std::uint32_t>(f.at - textOrigin);
            places.wordStarts[entry] = f.startsWord;
            // The entry's own character counts too: a mark the dictionary gives a reading still ends its clause.
            const QChar* const next = &f != &found.back() ? (&f + 1)->at : nextFound;
            places.pausesAfter[entry] = next == f.at + 1 && !mayPause(f.at->unicode())
                                            ? PauseAfter::None // the next character follows at once
                                            : pauseIn(QStringView(f.at, next));
            ++entry;
        }
    }

    const QChar* textOrigin; // the start of the whole text
    const QChar* textBegin;
    const QChar* textEnd;
    QStringList syllables;               // numbered within the part
    std::vector<qsizetype> writtenSizes; // each one's length as the annotations write it
    CharacterCache cache;
    std::vector<FoundCharacter> found;
    std::size_t pronunciationCount = 0;
    qsizetype annotatedLength = 0;
    // Where the part goes in the result, and its syllables' numbers there.
    std::size_t firstPronunciation = 0;
    std::size_t firstFound = 0;
    qsizetype firstAnnotated = 0;
    std::vector<std::uint32_t> syllableNumbers;
    const QChar* nextFound = nullptr; // the next part's first character found, or the text's end
};

// Cuts the text into at most `parts` pieces of about equal length. Each cut is put on a
// character that code page 936 writes as one byte (an ASCII one): such a character ends
// every word, so no word is cut.
std::vector<std::pair<const QChar*, const QChar*>> splitAtSingleBytes(const QString& text, std::size_t parts)
{
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    std::vector<std::pair<const QChar*, const QChar*>> pieces;
    const QChar* first = begin;
    for (std::size_t k = 1; k < parts; ++k) {
        const QChar* cut =
            std::max(first, begin + text.size() * static_cast<qsizetype>(k) / static_cast<qsizetype>(parts));
        while (cut != end && cut->unicode() >= 0x80)
            ++cut;
        if (cut == end)
            break;
        pieces.emplace_back(first, cut);
        first = cut;
    }
    pieces.emplace_back(first, end);
    return pieces;
}

const Words& noWords()
{
    static const Words empty;
    return empty;
}

} // namespace

ConversionResult::ConversionResult() : m_storage(std::make_unique<const Storage>()) {}

ConversionResult::ConversionResult(std::unique_ptr<const Storage> storage) : m_storage(std::move(storage)) {}

ConversionResult::~ConversionResult() = default;

const QStringList& ConversionResult::syllables() const
{
    return m_storage->syllables;
}

std::size_t ConversionResult::pronunciationCount() const
{
    return m_storage->pronunciations.size();
}

const Pronunciation& ConversionResult::pronunciation(std::size_t row) const
{
    return m_storage->pronunciations[row];
}

QString ConversionResult::annotationOf(const Pronunciation& pronunciation) const
{
    return annotation(pronunciation.character, syllableOf(pronunciation));
}

AnnotationSpan ConversionResult::annotationSpan(std::size_t row) const
{
    const auto& starts = m_storage->annotationStarts;
    return {qsizetype(starts[row]), row + 1 < starts.size() ? qsizetype(starts[row + 1]) : m_storage->annotatedSize};
}

qsizetype ConversionResult::annotatedSize() const
{
    return m_storage->annotatedSize;
}

IndexRange ConversionResult::pronunciationsInAnnotations(qsizetype from, qsizetype to) const
{
    const auto& starts = m_storage->annotationStarts;
    if (to <= from || starts.empty())
        return {0, 0};
    const auto startingBefore = [&starts](qsizetype position) {
        return static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(),
                                                         static_cast<std::uint32_t>(std::max<qsizetype>(position, 0))) -
                                        starts.begin());
    };
    // The last row that starts at or before `from`, up to the first that starts at or after `to`.
    std::size_t first = static_cast<std::size_t>(
        std::upper_bound(starts.begin(), starts.end(), static_cast<std::uint32_t>(std::max<qsizetype>(from, 0))) -
        starts.begin());
    first = first > 0 ? first - 1 : 0;
    const std::size_t end = std::max(first, startingBefore(to));
    if (first < end && annotationSpan(first).end <= from)
        ++first;
    return {first, end};
}

qsizetype ConversionResult::pronunciationAt(qsizetype at) const
{
    const auto& starts = m_storage->annotationStarts;
    if (at < 0 || starts.empty())
        return -1;
    const auto after = std::upper_bound(starts.begin(), starts.end(), static_cast<std::uint32_t>(at));
    if (after == starts.begin())
        return -1;
    const auto row = static_cast<qsizetype>(after - starts.begin()) - 1;
    return at < annotationSpan(static_cast<std::size_t>(row)).end ? row : -1;
}

AnnotationHit ConversionResult::hitTest(qsizetype at) const
{
    AnnotationHit hit;
    hit.pronunciation = pronunciationAt(at);
    if (hit.pronunciation < 0)
        return hit;
    const auto row = static_cast<std::size_t>(hit.pronunciation);
    hit.entry = playListIndexOf(static_cast<std::uint32_t>(row));
    hit.onCharacter = at < annotationSpan(row).start + annotatedCharacterLength(pronunciation(row).character);
    return hit;
}

std::size_t ConversionResult::playListSize() const
{
    return m_storage->playList.size();
}

const QString& ConversionResult::playedSyllable(std::size_t entry) const
{
    return m_storage->syllables[m_storage->playList[entry]];
}

std::uint32_t ConversionResult::playedSyllableIndex(std::size_t entry) const
{
    return m_storage->playList[entry];
}

std::uint32_t ConversionResult::playedPronunciation(std::size_t entry) const
{
    return m_storage->playedPronunciations[entry];
}

std::uint32_t ConversionResult::firstPronunciation(std::size_t entry) const
{
    return m_storage->firstPronunciations[entry];
}

std::uint32_t ConversionResult::textPosition(std::size_t entry) const
{
    return m_storage->textPositions[entry];
}

bool ConversionResult::startsWord(std::size_t entry) const
{
    return m_storage->wordStarts[entry] != 0;
}

PauseAfter ConversionResult::pauseAfter(std::size_t entry) const
{
    return m_storage->pausesAfter[entry];
}

QStringList ConversionResult::playListNames(IndexRange entries) const
{
    QStringList names;
    const std::size_t end = std::min(entries.second, playListSize());
    names.reserve(static_cast<qsizetype>(end > entries.first ? end - entries.first : 0));
    for (std::size_t entry = entries.first; entry < end; ++entry)
        names.append(playedSyllable(entry));
    return names;
}

QStringList ConversionResult::playListNames() const
{
    return playListNames({0, playListSize()});
}

std::size_t ConversionResult::playListIndexOf(std::uint32_t pronunciation) const
{
    const auto& firsts = m_storage->firstPronunciations;
    const auto after = std::upper_bound(firsts.begin(), firsts.end(), pronunciation);
    return static_cast<std::size_t>(after - firsts.begin()) - 1;
}

IndexRange ConversionResult::wordAround(std::size_t entry) const
{
    if (entry >= playListSize())
        return {entry, entry};
    std::size_t first = entry;
    while (first > 0 && !startsWord(first))
        --first;
    std::size_t end = entry + 1;
    while (end < playListSize() && !startsWord(end))
        ++end;
    return {first, end};
}

IndexRange ConversionResult::entriesInText(qsizetype from, qsizetype to) const
{
    const auto& positions = m_storage->textPositions;
    const auto at = [&positions](qsizetype position) {
        const auto clamped = static_cast<std::uint32_t>(std::max<qsizetype>(position, 0));
        return static_cast<std::size_t>(std::lower_bound(positions.begin(), positions.end(), clamped) -
                                        positions.begin());
    };
    const std::size_t first = at(from);
    return {first, std::max(first, at(to))};
}

IndexRange ConversionResult::entriesInAnnotations(qsizetype from, qsizetype to) const
{
    // The entries whose characters' annotations (all their readings) meet [from, to): those of
    // the first and the last row met.
    const auto [first, end] = pronunciationsInAnnotations(from, to);
    if (first >= end)
        return {0, 0};
    return {playListIndexOf(static_cast<std::uint32_t>(first)),
            playListIndexOf(static_cast<std::uint32_t>(end - 1)) + 1};
}

ConvertedText convertText(const QString& text, const Dictionary& dictionary, const Words& words)
{
    return convertText(text, dictionary, words, 0);
}

ConvertedText convertText(const QString& text, const Dictionary& dictionary, const Words& words, std::size_t parts)
{
    return convertText(text, dictionary, words, parts, {});
}

ConvertedText convertText(const QString& text, const Dictionary& dictionary, const Words& words, std::size_t parts,
                          const SyllableWriting& writing, const ReadingCorrections* corrections,
                          AnnotatedTextOutput annotatedText)
{
    // Large enough parts that a thread pays for itself.
    constexpr std::size_t kCharactersPerPart = 65536;
    if (parts == 0)
        parts = sideBySideParts(static_cast<std::size_t>(text.size()), kCharactersPerPart);
    std::vector<std::unique_ptr<TextPart>> textParts;
    for (const auto& [first, last] : splitAtSingleBytes(text, parts))
        textParts.push_back(std::make_unique<TextPart>(text.constData(), first, last, dictionary));

    runSideBySide(textParts.size(), [&textParts, &words, &writing, corrections](std::size_t part) {
        textParts[part]->read(words, corrections, writing);
    });

    // The parts' places in the result, and their syllables numbered as the result's.
    ConvertedText result;
    auto storage = std::make_unique<ConversionResult::Storage>();
    ConversionResult::Storage& places = *storage;
    std::size_t pronunciationCount = 0;
    std::size_t foundCount = 0;
    qsizetype annotatedLength = 0;
    std::unordered_map<QString, qsizetype> syllableNumbers;
    for (const auto& part : textParts) {
        part->firstPronunciation = pronunciationCount;
        part->firstFound = foundCount;
        part->firstAnnotated = annotatedLength;
        pronunciationCount += part->pronunciationCount;
        foundCount += part->found.size();
        annotatedLength += part->annotatedLength;
        part->syllableNumbers.reserve(static_cast<std::size_t>(part->syllables.size()));
        for (const QString& syllable : std::as_const(part->syllables)) {
            const auto [at, added] = syllableNumbers.try_emplace(syllable, places.syllables.size());
            if (added)
                places.syllables.append(syllable);
            part->syllableNumbers.push_back(static_cast<std::uint32_t>(at->second));
        }
    }

    // Sized first, then filled by every part at its place: a book's outputs hold hundreds
    // of thousands of entries.
    if (annotatedText == AnnotatedTextOutput::Written)
        result.annotatedText.resize(annotatedLength);
    places.annotatedSize = annotatedLength;
    places.pronunciations.resize(pronunciationCount);
    places.annotationStarts.resize(pronunciationCount);
    places.playList.resize(foundCount);
    places.playedPronunciations.resize(foundCount);
    places.firstPronunciations.resize(foundCount);
    places.textPositions.resize(foundCount);
    places.wordStarts.resize(foundCount);
    places.pausesAfter.resize(foundCount);
    // The pause after a part's last character runs on to the next part's first.
    const QChar* nextFound = text.constData() + text.size();
    for (auto part = textParts.rbegin(); part != textParts.rend(); ++part) {
        (*part)->nextFound = nextFound;
        if (!(*part)->found.empty())
            nextFound = (*part)->found.front().at;
    }
    QChar* const written = annotatedText == AnnotatedTextOutput::Written ? result.annotatedText.data() : nullptr;
    runSideBySide(textParts.size(),
                  [&textParts, written, &places](std::size_t part) { textParts[part]->write(written, places); });
    result.result = std::make_shared<const ConversionResult>(std::move(storage));
    return result;
}

ConvertedText convertText(const QString& text, const Dictionary& dictionary)
{
    return convertText(text, dictionary, noWords());
}

} // namespace voxlinga
