#pragma once

#include "Recording.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

namespace voxlinga {

class AudioOutput;

// Plays one sound at a time on a worker thread: the model syllable or the learner's
// attempt. A new sound cuts the one playing short.
class ClipPlayer : public QObject {
    Q_OBJECT
public:
    explicit ClipPlayer(QObject* parent = nullptr);
    ~ClipPlayer() override;

    void play(const Recording& recording);
    // Cuts the sound short; returns within a few hundredths of a second.
    void stop();

signals:
    void failed(const QString& message);
    void finished();

private:
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

} // namespace voxlinga
