#include "SyllablePlayer.h"

#include "AudioOutput.h"
#include "PulseOutput.h"
#include "SoundBank.h"
#include "Speaker.h"

#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace voxlinga {

// What one worker uses. The worker holds it too, so a worker left behind by stop()
// can still finish safely after the player is gone.
// One request, copied when it is made.
struct SyllablePlayer::Request {
    quint64 id = 0;
    QStringList names;
    std::vector<std::chrono::milliseconds> pausesAfter;
    Pace pace = Pace::Whole;
    std::optional<Recording> recording; // played instead of names
};

struct SyllablePlayer::Shared {
    const SoundBank* bank = nullptr;
    std::unique_ptr<AudioOutput> output;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable ended;
    std::deque<Request> queue;
    quint64 stops = 0; // under mutex: the player's stop count when the worker began
    std::atomic<bool> stopping{false};
    bool workerEnded = false;     // under mutex
    bool abandoned = false;       // under mutex: the player no longer listens
    bool failureReported = false; // touched by the worker only
};

SyllablePlayer::SyllablePlayer(QObject* parent)
    : SyllablePlayer(
          SoundBank::builtIn(), [] { return std::unique_ptr<AudioOutput>(std::make_unique<PulseOutput>()); }, parent)
{
}

SyllablePlayer::SyllablePlayer(const SoundBank& bank, std::unique_ptr<AudioOutput> output, QObject* parent)
    : SyllablePlayer(
          bank,
          // A given output serves one worker; should that worker be left behind, the player falls silent.
          [given = std::make_shared<std::unique_ptr<AudioOutput>>(std::move(output))] { return std::move(*given); },
          parent)
{
}

SyllablePlayer::SyllablePlayer(const SoundBank& bank, OutputFactory makeOutput, QObject* parent)
    : QObject(parent), m_bank(bank), m_makeOutput(std::move(makeOutput))
{
}

SyllablePlayer::~SyllablePlayer()
{
    stop();
}

quint64 SyllablePlayer::playSyllable(const QString& name)
{
    Request request;
    request.names = QStringList{name};
    return enqueue(std::move(request));
}

quint64 SyllablePlayer::playAll(const QStringList& playList, Pace pace)
{
    return readAloud({playList, {}}, pace);
}

quint64 SyllablePlayer::readAloud(const PlayList& playList, Pace pace)
{
    Request request;
    request.names = playList.syllables;
    request.pausesAfter = playList.pausesAfter;
    request.pace = pace == Pace::Whole ? Pace::Reading : pace;
    return enqueue(std::move(request));
}

quint64 SyllablePlayer::playRecording(const Recording& recording)
{
    Request request;
    request.recording = recording;
    return enqueue(std::move(request));
}

void SyllablePlayer::stop(std::chrono::milliseconds patience)
{
    ++m_stops;
    if (!m_worker.joinable())
        return;
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->queue.clear();
    m_shared->stopping = true;
    m_shared->wake.notify_all();
    if (m_shared->ended.wait_for(lock, patience, [this] { return m_shared->workerEnded; })) {
        lock.unlock();
        m_worker.join();
        m_shared->stopping = false;
        m_shared->workerEnded = false;
        return;
    }
    // The sound server holds the worker in a write: leave it, with its own state.
    m_shared->abandoned = true;
    lock.unlock();
    m_worker.detach();
    m_shared.reset();
}

quint64 SyllablePlayer::enqueue(Request request)
{
    if (request.names.isEmpty() && !request.recording)
        return 0;
    if (!m_shared) {
        std::unique_ptr<AudioOutput> output = m_makeOutput();
        if (!output)
            return 0;
        m_shared = std::make_shared<Shared>();
        m_shared->bank = &m_bank;
        m_shared->output = std::move(output);
    }
    const quint64 id = ++m_lastRequest;
    request.id = id;
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->queue.push_back(std::move(request));
        m_shared->stops = m_stops;
    }
    if (!m_worker.joinable())
        m_worker = std::thread(&SyllablePlayer::run, m_shared, this);
    m_shared->wake.notify_one();
    return id;
}

void SyllablePlayer::report(Shared& shared, SyllablePlayer* owner, std::function<void()> call,
                            std::chrono::milliseconds delay)
{
    const std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.abandoned || shared.stopping)
        return;
    const quint64 stops = shared.stops;
    QMetaObject::invokeMethod(
        owner,
        [owner, stops, delay, call = std::move(call)] {
            QTimer::singleShot(delay, owner, [owner, stops, call] {
                if (owner->m_stops == stops)
                    call();
            });
        },
        Qt::QueuedConnection);
}

void SyllablePlayer::run(std::shared_ptr<Shared> shared, SyllablePlayer* owner)
{
    auto takeRequest = [&shared](Request* request) {
        const std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->stopping || shared->queue.empty())
            return false;
        *request = std::move(shared->queue.front());
        shared->queue.pop_front();
        return true;
    };
    auto reportFailure = [&shared, owner](const QString& message) {
        const bool again = shared->failureReported;
        shared->failureReported = true;
        const std::lock_guard<std::mutex> lock(shared->mutex);
        // Emitted from the UI thread; dropped if the player is gone by then.
        if (!shared->abandoned)
            QMetaObject::invokeMethod(
                owner,
                [owner, message, again] {
                    if (again)
                        emit owner->playbackFailedAgain(message);
                    else
                        emit owner->playbackFailed(message);
                },
                Qt::QueuedConnection);
    };

    {
        Speaker speaker(*shared->bank, *shared->output, &shared->stopping);
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(shared->mutex);
                shared->wake.wait(lock, [&shared] { return shared->stopping || !shared->queue.empty(); });
                if (shared->stopping)
                    break;
            }
            try {
                Request request;
                while (takeRequest(&request)) {
                    const Speaker::SyllableStarted started = [&](int index, std::chrono::milliseconds heardIn) {
                        report(
                            *shared, owner, [owner, id = request.id, index] { emit owner->syllableStarted(id, index); },
                            heardIn);
                    };
                    if (request.recording)
                        speaker.appendRecording(*request.recording, started);
                    else
                        speaker.append(request.names, started, request.pace, request.pausesAfter);
                }
                speaker.finish();
                shared->failureReported = false;
                bool idle = false;
                {
                    const std::lock_guard<std::mutex> lock(shared->mutex);
                    idle = shared->queue.empty();
                }
                if (idle)
                    report(*shared, owner, [owner] { emit owner->playbackIdle(); });
            } catch (const AudioError& error) {
                speaker.abandon();
                reportFailure(QString::fromStdString(error.what()));
            }
        }
    }
    const std::lock_guard<std::mutex> lock(shared->mutex);
    shared->workerEnded = true;
    shared->ended.notify_all();
}

} // namespace voxlinga
