#pragma once

#include "ReadingPace.h"
#include "Recording.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace voxlinga {

class AudioOutput;
class SoundBank;

// Plays syllables of a bank through an output, synchronously: its calls return when
// the sound has been written or heard, so it belongs on a worker thread. Syllables
// written before finish() follow one another in one stream with nothing between them but
// the pauses asked for.
class Speaker {
public:
    // `cancelled`, when given and set, makes every call return at the next 10 ms of sound.
    Speaker(const SoundBank& bank, AudioOutput& output, const std::atomic<bool>* cancelled = nullptr);
    ~Speaker();
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // Plays one syllable, its whole recording, and returns when it has been heard; a
    // name the bank does not hold plays the bank's fallback. Throws AudioError.
    void playSyllable(const QString& name);

    // Called as syllable `index` of an append() begins to be written; it is heard about
    // `heardIn` later.
    using SyllableStarted = std::function<void(int index, std::chrono::milliseconds heardIn)>;

    // Writes the recordings of `names` behind what is already in the stream, opening
    // it when needed, whole or at the reading pace, each followed by the silence
    // `pausesAfter` gives it at that pace (none after the last). Throws AudioError.
    void append(const QStringList& names, const SyllableStarted& started = {}, Pace pace = Pace::Whole,
                const std::vector<std::chrono::milliseconds>& pausesAfter = {});
    // Writes one recording, whole, behind what is already in the stream; `started` is told
    // index 0. Throws AudioError.
    void appendRecording(const Recording& recording, const SyllableStarted& started = {});
    // Waits until the stream has been heard (unless cancelled), then closes it. Throws AudioError.
    void finish();
    // Closes the stream at once, dropping what has not been heard yet.
    void abandon();

private:
    bool isCancelled() const { return m_cancelled && m_cancelled->load(); }
    void write(const Recording& recording, const std::function<void()>& opened);
    // Writes `length` of silence into the open stream, in the pieces write() uses.
    void writeSilence(std::chrono::milliseconds length);
    void writePieces(QByteArrayView pcm);
    // Waits, unless cancelled, until no more than `most` of what was written is still to be heard.
    void waitUntilAhead(std::chrono::milliseconds most);

    const SoundBank& m_bank;
    AudioOutput& m_output;
    const std::atomic<bool>* m_cancelled;
    bool m_open = false;
    AudioFormat m_format;
    std::chrono::steady_clock::time_point m_openedAt; // when the open stream was opened
    qint64 m_framesWritten = 0;                       // to the open stream
};

} // namespace voxlinga
