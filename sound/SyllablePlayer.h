#pragma once

#include "PlayList.h"
#include "ReadingPace.h"
#include "Recording.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace voxlinga {

class AudioOutput;
class SoundBank;

// Speaks syllables for the window without ever making it wait.
//
// Threading: the player lives in the UI thread and owns one worker thread, started
// at the first request. The UI thread only appends a request to a queue and returns;
// the worker plays the requests in the order they were made. Playing takes seconds,
// and on Linux a window that does not answer for a few seconds is offered to be
// killed, so the sound call never runs on the UI thread.
//
// Pace: a button press plays the syllable's whole recording; read-all plays each
// syllable shortened to the pace of reading aloud, or at the slow pace (ReadingPace.h),
// on the worker, with the pauses its play list asks for written as silence into the same
// stream (a stop cuts a pause short like a syllable; nothing is reported during one, so the
// syllable heard last stays marked through it).
//
// Order: a request is a whole play list (a button press is a list of one), copied
// when it is made. F5 twice plays the list twice; a button pressed during read-all
// speaks after it; an empty list is no request. Requests that queue up while one
// plays follow it in the same open stream, back to back.
//
// Progress: syllableStarted(request, index) comes as syllable `index` of a request
// begins to be heard (the output's latency is waited out on the UI thread), and
// playbackIdle() once everything asked for has been heard. A stop drops what is
// still to come of both.
//
// Failure: when no sound can be played (no sound server, or it went away mid-play)
// the request is dropped and playbackFailed() is emitted, once until sound plays
// again; later requests try the server again, and each that fails too is told by
// playbackFailedAgain(), so that a press is never met with silence alone. Sound comes
// back by itself once the server does.
//
// Stopping never hangs: a sound server that is still there but frozen can block a
// write for as long as it stays frozen, so stop() waits a moment and then leaves that
// worker behind. Everything the worker touches lives in a shared state that it keeps
// alive, and it reports nothing once it has been left behind.
class SyllablePlayer : public QObject {
    Q_OBJECT
public:
    // The built-in bank, played through PulseAudio (or PipeWire's Pulse server).
    explicit SyllablePlayer(QObject* parent = nullptr);
    // `bank` must outlive the player and any worker that stop() had to leave behind.
    SyllablePlayer(const SoundBank& bank, std::unique_ptr<AudioOutput> output, QObject* parent = nullptr);
    // Stops at once, like stop().
    ~SyllablePlayer() override;

public slots:
    // A pronunciation button: plays one syllable's whole recording after whatever was
    // asked before. Returns the request's number, as progress reports it.
    quint64 playSyllable(const QString& name);
    // Read all: plays the list at the reading pace (or the slow one), each syllable straight
    // after the previous one. Returns the request's number, or 0 for an empty list (no request).
    quint64 playAll(const QStringList& playList, Pace pace = Pace::Reading);
    // Read all with the pauses a reader makes: as playAll, each syllable followed by its pause.
    quint64 readAloud(const PlayList& playList, Pace pace = Pace::Reading);
    // Plays a recording that is not the bank's (the learner's own attempt), whole, after
    // whatever was asked before.
    quint64 playRecording(const Recording& recording);
    // Drops every waiting request, cuts the current sound short and returns once the
    // worker has ended (within a few hundredths of a second), or after `patience` when the
    // sound server does not let it end. Later requests start a new worker.
    void stop(std::chrono::milliseconds patience = kStopPatience);

signals:
    void playbackFailed(const QString& message);
    void playbackFailedAgain(const QString& message);
    void syllableStarted(quint64 request, int index);
    void playbackIdle();

public:
    static constexpr std::chrono::milliseconds kStopPatience{1000};
    // For a program that is ending: a server that plays in long periods can hold a write for
    // a few tenths of a second, and the worker is safe to leave behind.
    static constexpr std::chrono::milliseconds kEndingPatience{100};

private:
    struct Shared;
    using OutputFactory = std::function<std::unique_ptr<AudioOutput>()>;

    SyllablePlayer(const SoundBank& bank, OutputFactory makeOutput, QObject* parent);
    struct Request;
    quint64 enqueue(Request request);
    static void run(std::shared_ptr<Shared> shared, SyllablePlayer* owner);
    // Runs `call` on the UI thread unless a stop came first (or the player is gone).
    static void report(Shared& shared, SyllablePlayer* owner, std::function<void()> call,
                       std::chrono::milliseconds delay = std::chrono::milliseconds(0));

    const SoundBank& m_bank;
    OutputFactory m_makeOutput;
    std::shared_ptr<Shared> m_shared; // the current worker's state
    std::thread m_worker;
    quint64 m_lastRequest = 0;
    quint64 m_stops = 0; // progress reported before the latest stop is dropped
};

} // namespace voxlinga
