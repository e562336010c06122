#pragma once

// The sound server's default input as a pipe (module-pipe-source) that a thread fills at
// the pace of real time: silence, and a recording whenever one is said into it.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace voxlinga::test {

class VoiceInput {
public:
    static constexpr int kSampleRate = 16000; // 16-bit mono

    // The module for PulseDaemon::start(), reading from the FIFO `path`.
    static QString module(const QString& path);

    VoiceInput() = default;
    ~VoiceInput();
    VoiceInput(const VoiceInput&) = delete;
    VoiceInput& operator=(const VoiceInput&) = delete;

    // Once the server runs: makes the pipe its default input and starts filling it.
    // Empty on success, else why not.
    QString start(const QString& path);
    void stop();

    // Queues 16 kHz 16-bit mono samples, heard after what is queued already; returns at once.
    void say(const QByteArray& pcm);
    // Whether everything said has been written.
    bool isQuiet() const;
    // When the last loud 10 ms of what was said last went into the pipe (the voice's
    // end: its last piece no more than 25 dB below its loudest).
    std::chrono::steady_clock::time_point voiceEnded() const;

private:
    void run();

    int m_pipe = -1;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_mutex;
    QByteArray m_queue;
    qsizetype m_voiceEndsAt = -1; // bytes of m_queue still to write when the voice has ended
    std::chrono::steady_clock::time_point m_voiceEnded;
};

} // namespace voxlinga::test
