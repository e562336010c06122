/*
 * Holds one conversion at a time, turns requests to read parts of it into play lists for the
 * speaker, and maps the player's progress back to play list entries. readEntries sends a range
 * through speak and keeps the returned request number with the range's first entry in m_followed;
 * follow later adds the reported index to that entry and announces the sum. Single syllables and
 * lists from elsewhere also go through speak, but their numbers are dropped, so progress on them
 * shows no entry. Setting a conversion empties m_followed, so late reports about the old one match
 * nothing.
 */
#include "ReadingSession.h"

#include <QSet>

namespace voxlinga {
namespace {

std::chrono::milliseconds pauseLength(PauseAfter pause)
{
    switch (pause) {
    case PauseAfter::Clause:
        return readingPace::kClausePause;
    case PauseAfter::Sentence:
        return readingPace::kSentencePause;
    case PauseAfter::Paragraph:
        return readingPace::kParagraphPause;
    case PauseAfter::None:
        break;
    }
    return std::chrono::milliseconds(0);
}

} // namespace

ReadingSession::ReadingSession(QObject* parent) : QObject(parent) {}

void ReadingSession::setConversion(QString text, std::shared_ptr<const ConversionResult> result)
{
    // Listeners get the -1 while the old text is still in place; conversionChanged comes last,
    // when the getters already give the new reading.
    m_followed.clear();
    setSpokenEntry(-1);
    m_reading = std::make_shared<const ReadingText>(std::move(text), std::move(result));
    emit conversionChanged();
}

PracticeWord ReadingSession::practiceWordAt(std::size_t entry) const
{
    const ConversionResult& result = conversion();
    const QString& text = m_reading->text();
    PracticeWord word;
    const IndexRange entries = result.wordAround(entry);
    for (std::size_t at = entries.first; at < entries.second; ++at) {
        const qsizetype position = qsizetype(result.textPosition(at));
        // A character beyond the 16-bit range takes two UTF-16 units, so a high surrogate with a
        // unit after it is copied as a pair.
        const qsizetype length = position + 1 < text.size() && text[position].isHighSurrogate() ? 2 : 1;
        word.characters << text.mid(position, length);
        word.syllables << result.playedSyllable(at);
    }
    return word;
}

PracticeWord ReadingSession::practiceWordOfRow(std::uint32_t row) const
{
    const ConversionResult& result = conversion();
    if (row >= result.pronunciationCount())
        return {};
    const std::size_t entry = result.playListIndexOf(row);
    PracticeWord word = practiceWordAt(entry);
    if (result.playedPronunciation(entry) == row)
        return word;
    // Another reading than the one played: if the word starts at entry 5 and this is entry 6,
    // inWord is 1 and the second character is given alone.
    const qsizetype inWord = qsizetype(entry - result.wordAround(entry).first);
    return {{word.characters.value(inWord)}, {result.syllableOf(result.pronunciation(row))}};
}

std::vector<PracticeWord> ReadingSession::practiceWords() const
{
    const ConversionResult& result = conversion();
    std::vector<PracticeWord> words;
    QSet<QString> seen;
    // Jumps from word to word: with words of 2, 1 and 3 entries it visits 0, 2 and 3, then ends at
    // 6.
    for (std::size_t entry = 0; entry < result.playListSize(); entry = result.wordAround(entry).second) {
        PracticeWord word = practiceWordAt(entry);
        if (!seen.contains(word.annotation())) {
            seen.insert(word.annotation());
            words.push_back(std::move(word));
        }
    }
    return words;
}

void ReadingSession::clear()
{
    setConversion(QString(), std::make_shared<const ConversionResult>());
}

void ReadingSession::setSpelling(Spelling spelling)
{
    m_spelling = std::move(spelling);
    emit spellingChanged();
}

PlayList ReadingSession::playListOf(const ConversionResult& conversion, IndexRange entries)
{
    PlayList playList{conversion.playListNames(entries), {}};
    playList.pausesAfter.reserve(std::size_t(playList.syllables.size()));
    // Counts by the names returned, so each syllable has exactly one pause.
    for (std::size_t entry = entries.first; entry < entries.first + std::size_t(playList.syllables.size()); ++entry)
        playList.pausesAfter.push_back(pauseLength(conversion.pauseAfter(entry)));
    return playList;
}

quint64 ReadingSession::speak(const PlayList& playList, Pace pace)
{
    if (playList.syllables.isEmpty() || !m_speaker)
        return 0;
    const quint64 request = m_speaker(playList, pace);
    if (request != 0)
        emit soundRequested();
    return request;
}

void ReadingSession::readEntries(std::size_t first, std::size_t end)
{
    end = std::min(end, conversion().playListSize());
    if (first >= end)
        return;
    if (const quint64 request = speak(playListOf(conversion(), {first, end}), m_pace))
        m_followed.insert(request, first);
}

void ReadingSession::readWord(std::size_t entry)
{
    const auto [first, end] = conversion().wordAround(entry);
    readEntries(first, end);
}

void ReadingSession::playSyllable(const QString& syllable)
{
    speak(PlayList{{syllable}, {}}, Pace::Whole);
}

void ReadingSession::readSyllables(const PlayList& playList)
{
    speak(playList, m_pace);
}

void ReadingSession::follow(quint64 request, int index)
{
    // Only a read-all of the conversion shown is followed; a button press is not.
    const auto followed = m_followed.constFind(request);
    if (followed == m_followed.cend() || index < 0) {
        setSpokenEntry(-1);
        return;
    }
    // A request begun at entry 7 that reports index 2 is at entry 9.
    const std::size_t entry = *followed + std::size_t(index);
    setSpokenEntry(entry < conversion().playListSize() ? std::ptrdiff_t(entry) : -1);
}

void ReadingSession::stopFollowing()
{
    setSpokenEntry(-1);
}

void ReadingSession::setSpokenEntry(std::ptrdiff_t entry)
{
    if (entry == m_spokenEntry)
        return;
    m_spokenEntry = entry;
    emit spokenEntryChanged(entry);
}

} // namespace voxlinga
