#include "MicrophoneRecorder.h"

#include "PulseLibrary.h"

#include <QCoreApplication>

#include <QMetaObject>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace voxlinga {
namespace {

constexpr int kPieceMs = 10;
constexpr int kPieceSamples = MicrophoneRecorder::kSampleRate * kPieceMs / 1000;
// Loud pieces in a row that make a voice, and quiet ones that end it.
constexpr int kVoiceStartPieces = 5;
constexpr int kVoiceEndPieces = 6;
// Kept before the voice's first loud piece, so its onset is whole.
constexpr int kLeadPieces = 15;
// Quieter than this is no voice, whatever the room.
constexpr double kQuietestVoiceDb = -50;
// A voice stands this far above the room, and ends this far below its loudest.
constexpr double kAboveRoomDb = 12;
constexpr double kFadeDb = 25;

double loudnessDb(const qint16* samples, int count)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return 10 * std::log10(sum / count / (32768.0 * 32768.0) + 1e-12);
}

} // namespace

struct MicrophoneRecorder::Shared {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool abandoned = false;
    int endPieces = kVoiceEndPieces;                      // quiet pieces that end the take
    int longestPieces = int(kLongest.count() / kPieceMs); // the take's longest voice
    MicrophoneRecorder* owner = nullptr;                  // alive until it sets `cancelled` under `mutex`

    // Runs `call` on the owner's thread, unless the owner has given up on this take.
    void report(std::function<void(MicrophoneRecorder*)> call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (abandoned || cancelled)
            return;
        MicrophoneRecorder* recorder = owner;
        QMetaObject::invokeMethod(
            recorder, [recorder, call] { call(recorder); }, Qt::QueuedConnection);
    }
};

MicrophoneRecorder::MicrophoneRecorder(QObject* parent) : QObject(parent)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kDeadline);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (!isRecording())
            return;
        cancel();
        emit failed(QCoreApplication::translate(
            "voxlinga::Sound", "录音没有结束：声音服务器没有响应。请确认 PulseAudio 或 PipeWire 正在运行，再试一次。"));
    });
}

MicrophoneRecorder::~MicrophoneRecorder()
{
    cancel();
}

void MicrophoneRecorder::start(int syllables)
{
    cancel();
    m_shared = std::make_shared<Shared>();
    m_shared->owner = this;
    if (syllables > 1) {
        m_shared->endPieces = int(kWordPause.count() / kPieceMs);
        m_shared->longestPieces = int((kLongest + kLongerForEach * (syllables - 1)).count() / kPieceMs);
    }
    m_deadline.setInterval(kDeadline + kLongerForEach * std::max(0, syllables - 1));
    m_ended = false;
    m_worker = std::thread(&MicrophoneRecorder::run, m_shared);
    m_deadline.start();
}

void MicrophoneRecorder::cancel()
{
    m_deadline.stop();
    if (!m_worker.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        m_shared->cancelled = true;
        if (!m_shared->ended.wait_for(lock, kPatience, [this] { return m_shared->done; }))
            m_shared->abandoned = true;
    }
    if (m_shared->abandoned)
        m_worker.detach();
    else
        m_worker.join();
    m_ended = true;
}

void MicrophoneRecorder::settle()
{
    m_deadline.stop();
    if (m_worker.joinable())
        m_worker.join();
    m_ended = true;
}

void MicrophoneRecorder::run(std::shared_ptr<Shared> shared)
{
    auto finish = [&shared] {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->done = true;
        shared->ended.notify_all();
    };
    auto fail = [&](const QString& message) {
        shared->report([message](MicrophoneRecorder* recorder) {
            recorder->settle();
            emit recorder->failed(message);
        });
        finish();
    };

    const PulseLibrary& pulse = PulseLibrary::get();
    if (!pulse.problem.isEmpty())
        return fail(QCoreApplication::translate("voxlinga::Sound",
                                                "无法录音：PulseAudio 客户端库未能载入（%1）。请安装 libpulse0。")
                        .arg(pulse.problem));
    pa_sample_spec layout{};
    layout.format = PA_SAMPLE_S16NE;
    layout.rate = kSampleRate;
    layout.channels = 1;
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    buffer.fragsize = uint32_t(kPieceSamples * 2); // each piece as soon as it is recorded
    int error = 0;
    pa_simple* stream =
        pulse.simpleNew(nullptr, "Voxlinga", PA_STREAM_RECORD, nullptr, "Learner", &layout, nullptr, &buffer, &error);
    if (!stream)
        return fail(
            QCoreApplication::translate("voxlinga::Sound",
                                        "无法录音：找不到声音输入（%1）。请接上麦克风，并确认 PulseAudio 或 PipeWire "
                                        "正在运行。")
                .arg(QString::fromUtf8(pulse.strerror(error))));
    shared->report([](MicrophoneRecorder* recorder) { emit recorder->listening(); });

    QByteArray pcm;
    std::vector<double> loudness; // per piece
    int voiceStart = -1, quietRun = 0, loudRun = 0;
    double room = 0, loudest = -200;
    std::chrono::steady_clock::time_point voiceEnded;
    const int longest = shared->longestPieces;
    const int giveUp = longest + 100; // no voice by then: silence
    bool ended = false;
    std::vector<qint16> piece(kPieceSamples);
    while (!shared->cancelled) {
        if (pulse.simpleRead(stream, piece.data(), piece.size() * 2, &error) < 0) {
            pulse.simpleFree(stream);
            return fail(QCoreApplication::translate("voxlinga::Sound", "录音时声音服务器断开了（%1）。")
                            .arg(QString::fromUtf8(pulse.strerror(error))));
        }
        const auto arrived = std::chrono::steady_clock::now();
        pcm.append(reinterpret_cast<const char*>(piece.data()), qsizetype(piece.size() * 2));
        const double db = loudnessDb(piece.data(), kPieceSamples);
        const int index = int(loudness.size());
        loudness.push_back(db);
        // The room is the quietest stretch heard so far (the first pieces until then).
        room = index < 10 ? std::min(room == 0 ? db : room, db) : std::min(room, db);
        const double voiceLevel = std::max(kQuietestVoiceDb, room + kAboveRoomDb);
        if (voiceStart < 0) {
            loudRun = db > voiceLevel ? loudRun + 1 : 0;
            if (loudRun >= kVoiceStartPieces)
                voiceStart = index - kVoiceStartPieces + 1;
            if (index >= giveUp)
                break;
            continue;
        }
        loudest = std::max(loudest, db);
        if (db > std::max(voiceLevel, loudest - kFadeDb)) {
            quietRun = 0;
            voiceEnded = arrived;
        } else if (++quietRun >= shared->endPieces) {
            ended = true;
            break;
        }
        if (index - voiceStart >= longest) {
            ended = true;
            voiceEnded = arrived;
            break;
        }
    }
    pulse.simpleFree(stream);
    if (shared->cancelled)
        return finish();
    if (!ended)
        return fail(QCoreApplication::translate("voxlinga::Sound",
                                                "没有听到声音。请靠近麦克风，在按下“录音”后清楚地读出音节；"
                                                "也请检查系统的输入设备是否选对、是否静音。"));
    const int from = std::max(0, voiceStart - kLeadPieces);
    const QByteArray take = pcm.mid(qsizetype(from) * kPieceSamples * 2);
    shared->report([take, voiceEnded](MicrophoneRecorder* recorder) {
        recorder->settle();
        emit recorder->recorded(take, voiceEnded);
    });
    finish();
}

} // namespace voxlinga
