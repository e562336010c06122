#pragma once

// A private PulseAudio server with a null sink, and a recorder of what that sink
// plays, for the end-to-end sound tests and the playback benchmark.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace voxlinga::test {

// Runs `pulseaudio` (as root too: no session, no D-Bus) in a temporary folder,
// with a null sink in the bank's format (11025 Hz, mono, unsigned 8-bit) so that
// what it plays is the very bytes written. Points PULSE_SERVER of this process at it.
class PulseDaemon {
public:
    PulseDaemon() = default;
    ~PulseDaemon();
    PulseDaemon(const PulseDaemon&) = delete;
    PulseDaemon& operator=(const PulseDaemon&) = delete;

    // Empty on success, else why the server did not start. `moreModules` are loaded
    // after the null sink, each "module-name arguments".
    QString start(const QStringList& moreModules = {});
    // The folder the server keeps its files in, for FIFOs of pipe modules.
    QString folder() const { return m_folder.path(); }
    // Kills the server, as if it crashed.
    void kill();
    // The server's process, to stop and continue it (a frozen server).
    qint64 processId() const { return m_process.processId(); }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
};

// Where `pcm` (unsigned 8-bit) begins in `heard` at or after `from`: the offset
// where at least 98 % of its samples are heard within ±2 (the monitor may drop a
// few samples when a stream starts). Nothing when it is not heard.
std::optional<qsizetype> locate(const QByteArray& heard, const QByteArray& pcm, qsizetype from = 0);

// Records the null sink's monitor with parecord, keeping when each piece arrived.
class MonitorRecorder {
public:
    static constexpr int kSampleRate = 11025;

    MonitorRecorder() = default;
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Returns once samples flow; empty on success, else why not.
    QString start();
    void stop();

    // Everything heard so far, unsigned 8-bit mono.
    QByteArray samples() const;
    // Waits until `pcm` has been heard at or after sample `from` (see locate()); where it starts.
    std::optional<qsizetype> waitForSound(const QByteArray& pcm, qsizetype from,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // When sample `index` was played, estimated from the earliest-arriving pieces.
    std::chrono::steady_clock::time_point timeOf(qint64 index) const;

private:
    struct Piece {
        qint64 start; // index of the piece's first sample
        std::chrono::steady_clock::time_point arrived;
    };
    void run();

    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    QString m_error;
    mutable std::mutex m_mutex;
    QByteArray m_samples;
    std::vector<Piece> m_pieces;
};

} // namespace voxlinga::test
