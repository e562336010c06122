#include "PulseDaemon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>

namespace voxlinga::test {

PulseDaemon::~PulseDaemon()
{
    kill();
}

QString PulseDaemon::start(const QStringList& moreModules)
{
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty())
        return "the pulseaudio program is not installed";
    if (!m_folder.isValid())
        return "no temporary folder: " + m_folder.errorString();
    const QString runtime = m_folder.filePath("runtime");
    QDir().mkpath(runtime);
    const QString socket = runtime + "/native";
    QFile::remove(socket); // a server killed before leaves its socket behind: the wait below is for this one's

    // Everything the server would look up in a user session lives in the folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", m_folder.path());
    environment.insert("XDG_RUNTIME_DIR", runtime);
    environment.insert("XDG_CONFIG_HOME", m_folder.filePath("config"));
    environment.insert("PULSE_RUNTIME_PATH", runtime);
    environment.insert("PULSE_STATE_PATH", m_folder.filePath("state"));
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    environment.remove("PULSE_SERVER");
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{"-n",
                          "--daemonize=no",
                          "--system=no",
                          "--exit-idle-time=-1",
                          "--use-pid-file=no",
                          "--disable-shm=yes",
                          "--log-target=stderr",
                          "--log-level=error",
                          "-L",
                          "module-null-sink sink_name=null format=u8 rate=11025 channels=1"};
    for (const QString& module : moreModules)
        arguments << "-L" << module;
    arguments << "-L"
              << "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
    m_process.start("pulseaudio", arguments);
    if (!m_process.waitForStarted(5000))
        return "pulseaudio did not start: " + m_process.errorString();

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!QFileInfo::exists(socket)) {
        if (m_process.waitForFinished(20))
            return "pulseaudio ended at once: " + QString::fromLocal8Bit(m_process.readAll()).trimmed();
        if (std::chrono::steady_clock::now() > end)
            return "pulseaudio made no socket within 10 s";
    }
    qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());
    return {};
}

void PulseDaemon::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

MonitorRecorder::~MonitorRecorder()
{
    stop();
}

QString MonitorRecorder::start()
{
    m_thread = std::thread(&MonitorRecorder::run, this);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_error.isEmpty())
                return m_error;
            if (m_samples.size() > kSampleRate / 20)
                return {};
        }
        // An idle null sink renders two seconds at a time; suspending and resuming it
        // makes it start over in the small steps the recorder asks for.
        if (round % 20 == 10) {
            QProcess::execute("pactl", {"suspend-sink", "null", "1"});
            QProcess::execute("pactl", {"suspend-sink", "null", "0"});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return "parecord recorded nothing within 10 s";
}

void MonitorRecorder::stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void MonitorRecorder::run()
{
    // The process belongs to this thread and is read without an event loop.
    QProcess parecord;
    parecord.start("parecord", {"--raw", "--format=u8", "--rate=11025", "--channels=1", "--device=null.monitor",
                                "--latency-msec=1", "--process-time-msec=1"});
    if (!parecord.waitForStarted(5000)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = "parecord did not start: " + parecord.errorString();
        return;
    }
    while (!m_stopping) {
        if (parecord.state() == QProcess::NotRunning) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_error = "parecord ended: " + QString::fromLocal8Bit(parecord.readAllStandardError()).trimmed();
            return;
        }
        if (!parecord.waitForReadyRead(20))
            continue;
        const QByteArray piece = parecord.readAllStandardOutput();
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pieces.push_back({m_samples.size(), now});
        m_samples += piece;
    }
    parecord.kill();
    parecord.waitForFinished(5000);
}

QByteArray MonitorRecorder::samples() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_samples;
}

std::optional<qsizetype> MonitorRecorder::waitForSound(const QByteArray& pcm, qsizetype from,
                                                       std::chrono::milliseconds timeout) const
{
    // The recorder may lag behind the sink on a busy machine.
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const std::optional<qsizetype> start = locate(samples(), pcm, from))
            return start;
        if (std::chrono::steady_clock::now() > end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::chrono::steady_clock::time_point MonitorRecorder::timeOf(qint64 index) const
{
    // The null sink hands a block to the monitor when it plays the block's first sample;
    // it arrives here a little later. The piece that arrived soonest after its first
    // sample gives the closest estimate of the sink's clock.
    using namespace std::chrono;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto origin = steady_clock::time_point::max();
    for (const Piece& piece : m_pieces)
        origin = std::min(origin, piece.arrived - duration_cast<steady_clock::duration>(
                                                      duration<double>(double(piece.start) / kSampleRate)));
    return origin + duration_cast<steady_clock::duration>(duration<double>(double(index) / kSampleRate));
}

std::optional<qsizetype> locate(const QByteArray& heard, const QByteArray& pcm, qsizetype from)
{
    // Samples of `pcm` not heard at `at`, looking at every `step`th one, counted up to `limit`.
    const auto misses = [&](qsizetype at, qsizetype step, qsizetype limit) {
        qsizetype missed = 0;
        for (qsizetype i = 0; i < pcm.size() && missed <= limit; i += step)
            missed += std::abs(int(uchar(heard[at + i])) - int(uchar(pcm[i]))) > 2;
        return missed;
    };
    const qsizetype allowed = pcm.size() * 2 / 100;
    for (qsizetype at = std::max<qsizetype>(from, 0); at + pcm.size() <= heard.size(); ++at) {
        // A quick look at every 16th sample first, then the neighbourhood in full:
        // periodic sounds also match one period off, but less well.
        if (misses(at, 16, allowed / 16 + 1) > allowed / 16 + 1)
            continue;
        qsizetype best = at;
        qsizetype fewest = misses(at, 1, pcm.size());
        for (qsizetype near = at + 1; near < at + 400 && near + pcm.size() <= heard.size(); ++near) {
            const qsizetype missed = misses(near, 1, fewest);
            if (missed < fewest) {
                best = near;
                fewest = missed;
            }
        }
        if (fewest <= allowed)
            return best;
    }
    return std::nullopt;
}

} // namespace voxlinga::test
