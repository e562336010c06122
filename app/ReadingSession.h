#pragma once

#include "Conversion.h"
#include "PlayList.h"
#include "PracticeWord.h"
#include "ReadingPace.h"
#include "ReadingText.h"
#include "RubyLayout.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace voxlinga {

// What the learner is reading, apart from any widget: the text last converted and its
// conversion, what is being read aloud of it and the syllable sounding now, the reading speed
// and how syllables are written. The lower box, the pronunciation list and the reading view are
// views of it; the window connects them.
class ReadingSession : public QObject {
    Q_OBJECT
public:
    // Plays syllables at a pace, with their pauses, and returns the request's number (0: nothing
    // asked), as SyllablePlayer::readAloud does; a pace of Pace::Whole plays each recording whole.
    using Speaker = std::function<quint64(const PlayList& playList, Pace pace)>;

    // Entries [first, end) of a conversion as read-all plays them: each syllable, and the pause
    // a reader makes after it at the reading pace.
    static PlayList playListOf(const ConversionResult& conversion, IndexRange entries);

    explicit ReadingSession(QObject* parent = nullptr);

    void setSpeaker(Speaker speaker) { m_speaker = std::move(speaker); }

    // The text converted, and its conversion: what the views show.
    const ReadingText& reading() const { return *m_reading; }
    std::shared_ptr<const ReadingText> sharedReading() const { return m_reading; }
    const ConversionResult& conversion() const { return m_reading->result(); }
    std::shared_ptr<const ConversionResult> sharedConversion() const { return m_reading->sharedResult(); }
    // A new conversion: what was followed of the old one is forgotten.
    void setConversion(QString text, std::shared_ptr<const ConversionResult> result);
    void clear();

    // The text's words for the practice window, in the order they first come, each once, as
    // read in context (a character alone a word of one; rare readings are in none).
    std::vector<PracticeWord> practiceWords() const;
    // The word that play list entry `entry` is read in.
    PracticeWord practiceWordAt(std::size_t entry) const;
    // What a pronunciation button gives to practise: the word its character is read in when
    // it is the reading read there, else the character alone in the button's reading.
    PracticeWord practiceWordOfRow(std::uint32_t row) const;

    Pace pace() const { return m_pace; }
    void setPace(Pace pace) { m_pace = pace; }
    // How the views write a syllable; none writes it in Jyutping, as the dictionary stores it.
    const Spelling& spelling() const { return m_spelling; }
    void setSpelling(Spelling spelling);
    QString spell(const QString& syllable) const { return m_spelling ? m_spelling(syllable) : syllable; }

    // Reads play list entries [first, end) at the chosen pace, followed by spokenEntryChanged.
    void readEntries(std::size_t first, std::size_t end);
    void readAll() { readEntries(0, conversion().playListSize()); }
    // Reads the word an entry belongs to.
    void readWord(std::size_t entry);
    // Plays one syllable's whole recording (a button, a click): not followed.
    void playSyllable(const QString& syllable);
    // Reads syllables that are not the conversion's (an edited text, or one converted afresh)
    // at the chosen pace.
    void readSyllables(const PlayList& playList);
    void readSyllables(const QStringList& syllables) { readSyllables(PlayList{syllables, {}}); }

    // The player reports that syllable `index` of `request` begins to be heard.
    void follow(quint64 request, int index);
    // Nothing sounds any more (stopped, or all heard).
    void stopFollowing();
    // The play list entry being heard, or -1.
    std::ptrdiff_t spokenEntry() const { return m_spokenEntry; }
    // A view asks that the reading of an entry's character or word be corrected.
    void requestCorrection(std::size_t entry) { emit correctionRequested(entry); }

signals:
    void conversionChanged();
    void spellingChanged();
    void spokenEntryChanged(std::ptrdiff_t entry);
    // A request went to the player: something will sound.
    void soundRequested();
    void correctionRequested(std::size_t entry);

private:
    quint64 speak(const PlayList& playList, Pace pace);
    void setSpokenEntry(std::ptrdiff_t entry);

    Speaker m_speaker;
    std::shared_ptr<const ReadingText> m_reading = std::make_shared<const ReadingText>();
    Pace m_pace = Pace::Reading;
    Spelling m_spelling;
    // The read-alls of the conversion shown, which are followed, and the entry each begins at.
    QHash<quint64, std::size_t> m_followed;
    std::ptrdiff_t m_spokenEntry = -1;
};

} // namespace voxlinga
