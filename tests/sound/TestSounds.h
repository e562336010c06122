#pragma once

// Small sound files and a recording sink for the sound tests.

#include "AudioOutput.h"
#include "Recording.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace voxlinga::test {

// A complete WAV file around `pcm`; `formatTag` 1 is integer PCM, 3 floating point.
inline QByteArray wavFile(const AudioFormat& format, const QByteArray& pcm, quint16 formatTag = 1)
{
    auto u16 = [](quint16 v) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(v, bytes.data());
        return bytes;
    };
    auto u32 = [](quint32 v) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(v, bytes.data());
        return bytes;
    };
    return "RIFF" + u32(quint32(36 + pcm.size())) + "WAVE" + "fmt " + u32(16) + u16(formatTag) +
           u16(quint16(format.channels)) + u32(quint32(format.sampleRate)) +
           u32(quint32(format.sampleRate * format.bytesPerFrame())) + u16(quint16(format.bytesPerFrame())) +
           u16(quint16(format.bitsPerSample)) + "data" + u32(quint32(pcm.size())) + pcm;
}

inline const AudioFormat kBankFormat{11025, 1, 8};

// `samples` 8-bit samples that differ from those of another seed, so that each
// recording can be told apart in what the sink received.
inline QByteArray pattern(int seed, int samples)
{
    QByteArray pcm(samples, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i)
        pcm[i] = char((i * (seed * 2 + 1) + seed * 37) & 0xff);
    return pcm;
}

// A voiced syllable: `lead` ms of silence, then a vowel whose pitch glides from
// `fromHz` to `toHz` (a tone's contour), five harmonics, a quick attack and a fade
// over its last 100 ms, `ms` long in all.
inline Recording voicedSyllable(int ms, double fromHz, double toHz, const AudioFormat& format = kBankFormat,
                                int lead = 30)
{
    const int total = format.sampleRate * ms / 1000;
    const int start = format.sampleRate * lead / 1000;
    const int fade = format.sampleRate / 10;
    Recording recording;
    recording.source = QStringLiteral("test syllable");
    recording.format = format;
    constexpr double kPi = 3.14159265358979323846;
    double phase = 0;
    for (int i = 0; i < total; ++i) {
        double value = 0;
        if (i >= start) {
            const double t = double(i - start) / double(total - start);
            phase += 2 * kPi * (fromHz + (toHz - fromHz) * t) / format.sampleRate;
            for (int h = 1; h <= 5; ++h)
                value += std::sin(h * phase) / h;
            const double attack = std::min(1.0, (i - start) / (0.01 * format.sampleRate));
            const double release = std::min(1.0, double(total - i) / fade);
            value *= 0.4 * attack * release;
        }
        for (int channel = 0; channel < format.channels; ++channel) {
            if (format.bitsPerSample == 8) {
                recording.pcm.append(char(std::lround(value * 127) + 128));
            } else {
                QByteArray bytes(2, '\0');
                qToLittleEndian(qint16(std::lround(value * 32767)), bytes.data());
                recording.pcm.append(bytes);
            }
        }
    }
    return recording;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
}

// Waits for `done` while the event loop delivers queued signals.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Stands in for the sound device: keeps what the player did, in order. With
// `realTime` a write takes as long as its sound lasts, like a device's full buffer.
class RecordingSink : public AudioOutput {
public:
    enum class Kind { Open, Write, Drain, Close };
    struct Event {
        Kind kind;
        AudioFormat format;
        QByteArray pcm;
    };

    explicit RecordingSink(bool realTime = false) : m_realTime(realTime) {}

    void open(const AudioFormat& format) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_openAttempts;
        if (m_failOpen)
            throw AudioError("no sound server (test)");
        m_format = format;
        m_events.push_back({Kind::Open, format, {}});
    }
    void write(QByteArrayView pcm) override
    {
        if (m_realTime)
            std::this_thread::sleep_for(
                std::chrono::microseconds(pcm.size() * 1'000'000 / (m_format.sampleRate * m_format.bytesPerFrame())));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back({Kind::Write, m_format, pcm.toByteArray()});
    }
    void drain() override { add(Kind::Drain); }
    void close() override { add(Kind::Close); }

    void setFailOpen(bool fail)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failOpen = fail;
    }
    int openAttempts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_openAttempts;
    }
    std::vector<Event> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // Everything written, in order.
    QByteArray written() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QByteArray all;
        for (const Event& event : m_events)
            all += event.pcm;
        return all;
    }
    // True once `bytes` have been written and the stream closed after them.
    bool finishedAfter(qsizetype bytes) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        qsizetype total = 0;
        for (const Event& event : m_events)
            total += event.pcm.size();
        return total >= bytes && !m_events.empty() && m_events.back().kind == Kind::Close;
    }

private:
    void add(Kind kind)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back({kind, m_format, {}});
    }

    const bool m_realTime;
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
    AudioFormat m_format;
    bool m_failOpen = false;
    int m_openAttempts = 0;
};

// Passes everything on to another output, counting streams, so a test knows when
// the player is done with the device.
class CountedOutput : public AudioOutput {
public:
    explicit CountedOutput(std::unique_ptr<AudioOutput> output) : m_output(std::move(output)) {}

    std::atomic<int> opens{0};
    std::atomic<int> closes{0};

    void open(const AudioFormat& format) override
    {
        ++opens;
        m_output->open(format);
    }
    void write(QByteArrayView pcm) override { m_output->write(pcm); }
    void drain() override { m_output->drain(); }
    void close() override
    {
        m_output->close();
        ++closes;
    }

private:
    std::unique_ptr<AudioOutput> m_output;
};

} // namespace voxlinga::test
