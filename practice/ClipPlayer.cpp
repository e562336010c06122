#include "ClipPlayer.h"

#include "PulseOutput.h"

#include <QMetaObject>

namespace voxlinga {

ClipPlayer::ClipPlayer(QObject* parent) : QObject(parent) {}

ClipPlayer::~ClipPlayer()
{
    stop();
}

void ClipPlayer::stop()
{
    if (m_cancelled)
        m_cancelled->store(true);
    if (m_worker.joinable())
        m_worker.join();
}

void ClipPlayer::play(const Recording& recording)
{
    stop();
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_worker = std::thread([this, recording, cancelled = m_cancelled] {
        try {
            PulseOutput output;
            output.open(recording.format);
            // 10 ms at a time, so a stop is heard at once.
            const qsizetype piece = qMax<qsizetype>(
                recording.format.bytesPerFrame(), recording.format.sampleRate / 100 * recording.format.bytesPerFrame());
            for (qsizetype at = 0; at < recording.pcm.size() && !*cancelled; at += piece)
                output.write(QByteArrayView(recording.pcm.constData() + at, qMin(piece, recording.pcm.size() - at)));
            if (!*cancelled)
                output.drain();
            output.close();
            if (!*cancelled)
                QMetaObject::invokeMethod(this, &ClipPlayer::finished, Qt::QueuedConnection);
        } catch (const std::exception& e) {
            const QString message = QString::fromStdString(e.what());
            QMetaObject::invokeMethod(
                this, [this, message] { emit failed(message); }, Qt::QueuedConnection);
        }
    });
}

} // namespace voxlinga
