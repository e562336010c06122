#include "Speaker.h"

#include "AudioOutput.h"
#include "SoundBank.h"

#include <algorithm>
#include <optional>
#include <thread>

namespace voxlinga {

Speaker::Speaker(const SoundBank& bank, AudioOutput& output, const std::atomic<bool>* cancelled)
    : m_bank(bank), m_output(output), m_cancelled(cancelled)
{
}

Speaker::~Speaker()
{
    abandon();
}

void Speaker::playSyllable(const QString& name)
{
    append({name});
    finish();
}

void Speaker::append(const QStringList& names, const SyllableStarted& started, Pace pace,
                     const std::vector<std::chrono::milliseconds>& pausesAfter)
{
    for (int index = 0; index < names.size(); ++index) {
        if (isCancelled())
            return;
        std::optional<Recording> recording = m_bank.find(names[index]);
        if (pace != Pace::Whole)
            // Under a millisecond of work, done while the stream still holds the syllable before.
            recording = readingPace::atPace(recording ? *recording : m_bank.fallback(), pace);
        write(recording ? *recording : m_bank.fallback(), [&] {
            if (started)
                started(index, m_output.latency());
        });
        // Silence in the stream, not a wait beside it: the highlight stays on the syllable
        // heard last, the next one is reported when it sounds, and a stop cuts the pause short.
        if (index + 1 < names.size() && std::size_t(index) < pausesAfter.size())
            writeSilence(readingPace::pauseAtPace(pausesAfter[std::size_t(index)], pace));
    }
}

void Speaker::appendRecording(const Recording& recording, const SyllableStarted& started)
{
    if (isCancelled())
        return;
    write(recording, [&] {
        if (started)
            started(0, m_output.latency());
    });
}

void Speaker::finish()
{
    if (!m_open)
        return;
    // Waiting here rather than in the drain keeps a stop prompt: the drain returns when
    // the server says so, and a server that plays in long periods (a null sink) says so late.
    waitUntilAhead(std::chrono::milliseconds(0));
    if (!isCancelled())
        m_output.drain();
    abandon();
}

void Speaker::waitUntilAhead(std::chrono::milliseconds most)
{
    // Outputs that hold no sound ahead (a recording in memory) take everything at once.
    if (m_output.latency() <= std::chrono::milliseconds(0))
        return;
    using namespace std::chrono;
    constexpr milliseconds kLongestNap(10);
    while (!isCancelled()) {
        const auto written =
            duration_cast<milliseconds>(duration<double>(double(m_framesWritten) / m_format.sampleRate));
        const milliseconds ahead = written - duration_cast<milliseconds>(steady_clock::now() - m_openedAt);
        if (ahead <= most)
            return;
        std::this_thread::sleep_for(std::min(ahead - most, kLongestNap));
    }
}

void Speaker::abandon()
{
    if (m_open)
        m_output.close();
    m_open = false;
}

void Speaker::write(const Recording& recording, const std::function<void()>& opened)
{
    if (m_open && recording.format != m_format) {
        // One stream carries one format; the rare file in another one gets a stream of its own.
        m_output.drain();
        abandon();
    }
    if (!m_open) {
        m_output.open(recording.format);
        m_open = true;
        m_format = recording.format;
        m_openedAt = std::chrono::steady_clock::now();
        m_framesWritten = 0;
    }
    opened();
    writePieces(recording.pcm);
}

void Speaker::writeSilence(std::chrono::milliseconds length)
{
    if (!m_open || length <= std::chrono::milliseconds(0))
        return;
    const qsizetype frames = qsizetype(m_format.sampleRate) * length.count() / 1000;
    // Unsigned 8-bit samples rest at the middle of their range, signed 16-bit ones at zero.
    writePieces(QByteArray(frames * m_format.bytesPerFrame(), m_format.bitsPerSample == 8 ? char(0x80) : char(0)));
}

void Speaker::writePieces(QByteArrayView pcm)
{
    // Small pieces, so that a cancel is noticed within 10 ms of sound.
    const qsizetype piece = std::max(1, m_format.sampleRate / 100) * m_format.bytesPerFrame();
    for (qsizetype at = 0; at < pcm.size() && !isCancelled(); at += piece) {
        const QByteArrayView part = pcm.sliced(at, std::min(piece, pcm.size() - at));
        m_output.write(part);
        m_framesWritten += part.size() / m_format.bytesPerFrame();
    }
}

} // namespace voxlinga
