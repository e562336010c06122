#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <thread>

namespace voxlinga {

// Records the learner from the desktop's default input (PulseAudio, or PipeWire's Pulse
// server) on a worker thread, as the syllable player plays: the window never waits.
//
// A take ends by itself: 60 ms after the voice falls silent, or kLongest after it began;
// a word of several syllables is given the pauses between them and more time.
// What was heard comes back as 16 kHz 16-bit mono PCM from a little before the voice to
// its end. No input (no server, no source) or no voice: failed() with a message a learner
// can act on. A server that freezes mid-take cannot hold the window: a take that has not
// ended kDeadline after it started is given up with a message, and cancel() and the
// destructor wait kPatience at most, then leave the worker behind, which reports nothing.
class MicrophoneRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 16000;
    static constexpr std::chrono::milliseconds kLongest{2000};
    static constexpr std::chrono::milliseconds kPatience{500};
    static constexpr std::chrono::milliseconds kDeadline{7000};

    explicit MicrophoneRecorder(QObject* parent = nullptr);
    ~MicrophoneRecorder() override;

    // `syllables` the learner is to say in this take (a word's): past the first, each allows
    // kWordPause of quiet before the take ends and kLongerForEach more.
    void start(int syllables = 1);
    static constexpr std::chrono::milliseconds kWordPause{600};
    static constexpr std::chrono::milliseconds kLongerForEach{1500};
    void cancel();
    bool isRecording() const { return m_worker.joinable() && !m_ended; }

signals:
    // The input is open: speak now.
    void listening();
    // `voiceEnded` is when the last loud sound was heard.
    void recorded(const QByteArray& pcm, std::chrono::steady_clock::time_point voiceEnded);
    void failed(const QString& message);

private:
    struct Shared;
    static void run(std::shared_ptr<Shared> shared);
    void settle();

    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    bool m_ended = true;
    QTimer m_deadline;
};

} // namespace voxlinga
