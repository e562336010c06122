#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace voxlinga {

// The sample layout of uncompressed PCM: 8-bit samples are unsigned (silence at 128),
// 16-bit samples signed little-endian.
struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;

    int bytesPerFrame() const { return channels * bitsPerSample / 8; }
    friend bool operator==(const AudioFormat& a, const AudioFormat& b)
    {
        return a.sampleRate == b.sampleRate && a.channels == b.channels && a.bitsPerSample == b.bitsPerSample;
    }
    friend bool operator!=(const AudioFormat& a, const AudioFormat& b) { return !(a == b); }
};

// One playable sound: its format and its samples, without the file header.
struct Recording {
    QString source; // where it was read from, for messages
    AudioFormat format;
    QByteArray pcm;

    // Reads a RIFF/WAVE file of uncompressed samples, mono or stereo: 8- or 16-bit PCM as it is,
    // 24- and 32-bit PCM and 32- or 64-bit floating point as 16-bit (decoded by libsndfile).
    // Throws std::runtime_error naming `source` and the fault when the file cannot be played.
    static Recording fromWav(const QByteArray& file, const QString& source);
    // A sound file larger than this is no syllable and is not read: a minute of 16-bit
    // stereo at 48 kHz is about 11 MiB.
    static constexpr std::size_t kMaxFileBytes = 64 << 20;
    // Reads and parses a file (or a Qt resource); throws std::runtime_error naming the file
    // on failure, also for a file that is not a regular one (a FIFO, a device), checked
    // before it is opened, or one larger than kMaxFileBytes, of which no more is read.
    static Recording load(const QString& path);
};

} // namespace voxlinga
