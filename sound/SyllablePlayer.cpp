#include "SyllablePlayer.h"

#include "AudioOutput.h"
#include "PulseOutput.h"
#include "SoundBank.h"
#include "Speaker.h"

namespace voxlinga {

SyllablePlayer::SyllablePlayer(QObject* parent)
    : SyllablePlayer(SoundBank::builtIn(), std::make_unique<PulseOutput>(), parent)
{
}

SyllablePlayer::SyllablePlayer(const SoundBank& bank, std::unique_ptr<AudioOutput> output, QObject* parent)
    : QObject(parent), m_bank(bank), m_output(std::move(output))
{
}

SyllablePlayer::~SyllablePlayer()
{
    stop();
}

void SyllablePlayer::playSyllable(const QString& name)
{
    enqueue({name});
}

void SyllablePlayer::playAll(const QStringList& playList)
{
    enqueue(playList);
}

void SyllablePlayer::stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.clear();
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    m_stopping = false;
}

void SyllablePlayer::enqueue(const QStringList& names)
{
    if (names.isEmpty())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(names);
    }
    if (!m_worker.joinable())
        m_worker = std::thread(&SyllablePlayer::run, this);
    m_wake.notify_one();
}

bool SyllablePlayer::takeRequest(QStringList* names)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping || m_queue.empty())
        return false;
    *names = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void SyllablePlayer::run()
{
    Speaker speaker(m_bank, *m_output, &m_stopping);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
        }
        try {
            QStringList names;
            while (takeRequest(&names))
                speaker.append(names);
            speaker.finish();
            m_failureReported = false;
        } catch (const AudioError& error) {
            speaker.abandon();
            reportFailure(QString::fromStdString(error.what()));
        }
    }
}

void SyllablePlayer::reportFailure(const QString& message)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    // Emitted from the UI thread; dropped if the player is gone by then.
    QMetaObject::invokeMethod(
        this, [this, message] { emit playbackFailed(message); }, Qt::QueuedConnection);
}

} // namespace voxlinga
