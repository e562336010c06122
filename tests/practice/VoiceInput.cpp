#include "VoiceInput.h"

#include <QProcess>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

namespace voxlinga::test {
namespace {

constexpr int kPieceBytes = VoiceInput::kSampleRate / 100 * 2; // 10 ms

double loudnessDb(const QByteArray& pcm, qsizetype from)
{
    double sum = 0;
    for (qsizetype at = from; at + 1 < from + kPieceBytes && at + 1 < pcm.size(); at += 2) {
        const double sample = qFromLittleEndian<qint16>(pcm.constData() + at);
        sum += sample * sample;
    }
    return 10 * std::log10(sum / (kPieceBytes / 2) + 1e-9);
}

} // namespace

QString VoiceInput::module(const QString& path)
{
    return "module-pipe-source source_name=voice format=s16le rate=16000 channels=1 file=" + path;
}

VoiceInput::~VoiceInput()
{
    stop();
}

QString VoiceInput::start(const QString& path)
{
    m_pipe = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
    if (m_pipe < 0)
        return "cannot open the pipe " + path;
    if (QProcess::execute("pactl", {"set-default-source", "voice"}) != 0)
        return "pactl could not make the pipe the default input";
    m_thread = std::thread(&VoiceInput::run, this);
    return {};
}

void VoiceInput::stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_pipe >= 0)
        ::close(m_pipe);
    m_pipe = -1;
}

void VoiceInput::say(const QByteArray& pcm)
{
    double loudest = -200;
    for (qsizetype at = 0; at < pcm.size(); at += kPieceBytes)
        loudest = std::max(loudest, loudnessDb(pcm, at));
    qsizetype end = 0;
    for (qsizetype at = 0; at < pcm.size(); at += kPieceBytes)
        if (loudnessDb(pcm, at) > loudest - 25)
            end = std::min(pcm.size(), at + kPieceBytes);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_voiceEndsAt = m_queue.size() + end;
    m_queue += pcm;
}

bool VoiceInput::isQuiet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.isEmpty();
}

std::chrono::steady_clock::time_point VoiceInput::voiceEnded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_voiceEnded;
}

void VoiceInput::run()
{
    const QByteArray silence(kPieceBytes, '\0');
    auto next = std::chrono::steady_clock::now();
    while (!m_stopping) {
        QByteArray piece;
        bool voiceEnds = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            piece = m_queue.left(kPieceBytes);
            m_queue.remove(0, piece.size());
            if (m_voiceEndsAt >= 0) {
                m_voiceEndsAt -= piece.size();
                voiceEnds = m_voiceEndsAt <= 0;
            }
        }
        piece += silence.left(kPieceBytes - piece.size());
        // A full pipe (nobody reading) drops the piece, as a microphone would.
        [[maybe_unused]] const auto written = ::write(m_pipe, piece.constData(), size_t(piece.size()));
        if (voiceEnds) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_voiceEnded = std::chrono::steady_clock::now();
            m_voiceEndsAt = -1;
        }
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
}

} // namespace voxlinga::test
