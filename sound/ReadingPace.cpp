#include "ReadingPace.h"

#include "AudioOutput.h"
#include "SharedLibrary.h"
#include "SoundTouchLibrary.h"

#include <soundtouch/SoundTouch.h> // the settings' numbers; the library is SoundTouchLibrary

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace voxlinga::readingPace {
namespace {

// SoundTouch's settings for speech (its documentation's advice): shorter pieces than
// for music, so a syllable's vowel is not smeared across its consonants.
constexpr int kSequenceMs = 40;
constexpr int kSeekWindowMs = 15;
constexpr int kOverlapMs = 8;
// Where the kept onset meets the shortened rest, and at the very end: short fades
// that keep a seam from clicking.
constexpr int kSeamMs = 5;
// SoundTouch's output starts a little late (a few milliseconds, depending on its
// settings); the shortened rest is taken from where it best continues the onset,
// searched this far in.
constexpr int kAlignMs = 10;
// The voice begins at the first sample that reaches this share of the loudest one.
constexpr float kVoiceShare = 0.1f;

int frames(const AudioFormat& format, std::chrono::milliseconds duration)
{
    return int(qint64(format.sampleRate) * duration.count() / 1000);
}

// Samples as floats in [-1, 1), channels interleaved.
std::vector<float> toFloat(const Recording& recording)
{
    const QByteArray& pcm = recording.pcm;
    std::vector<float> samples;
    if (recording.format.bitsPerSample == 8) {
        samples.reserve(std::size_t(pcm.size()));
        for (const char byte : pcm)
            samples.push_back(float(int(uchar(byte)) - 128) / 128.0f);
    } else {
        samples.reserve(std::size_t(pcm.size() / 2));
        for (qsizetype at = 0; at + 1 < pcm.size(); at += 2)
            samples.push_back(float(qFromLittleEndian<qint16>(pcm.constData() + at)) / 32768.0f);
    }
    return samples;
}

QByteArray toPcm(const std::vector<float>& samples, int bitsPerSample)
{
    QByteArray pcm;
    if (bitsPerSample == 8) {
        pcm.resize(qsizetype(samples.size()));
        for (std::size_t i = 0; i < samples.size(); ++i)
            pcm[qsizetype(i)] = char(std::clamp(int(std::lround(samples[i] * 128.0f)) + 128, 0, 255));
    } else {
        pcm.resize(qsizetype(samples.size() * 2));
        for (std::size_t i = 0; i < samples.size(); ++i)
            qToLittleEndian(qint16(std::clamp(std::lround(samples[i] * 32768.0f), -32768L, 32767L)),
                            pcm.data() + 2 * i);
    }
    return pcm;
}

// The first frame at which the voice is heard.
int voiceStart(const std::vector<float>& samples, int channels)
{
    float loudest = 0;
    for (const float s : samples)
        loudest = std::max(loudest, std::abs(s));
    const float threshold = std::max(loudest * kVoiceShare, 2.0f / 128.0f);
    const auto first = std::find_if(samples.begin(), samples.end(), [&](float s) { return std::abs(s) >= threshold; });
    return int((first - samples.begin()) / channels);
}

// `samples` (interleaved frames) played `tempo` times as fast at the same pitch, `length` frames long.
std::vector<float> stretch(const float* samples, int frameCount, const AudioFormat& format, double tempo, int length)
{
    const SoundTouchLibrary* soundTouch = nullptr;
    try {
        soundTouch = &SoundTouchLibrary::get();
    } catch (const SharedLibraryError& error) {
        throw AudioError(std::string("Cannot change a syllable's length without SoundTouch: ") + error.what());
    }
    const std::unique_ptr<void, void (*)(void*)> stretcher(soundTouch->createInstance(), soundTouch->destroyInstance);
    if (!stretcher)
        throw AudioError("SoundTouch could not be started");
    soundTouch->setSampleRate(stretcher.get(), uint(format.sampleRate));
    soundTouch->setChannels(stretcher.get(), uint(format.channels));
    soundTouch->setSetting(stretcher.get(), SETTING_SEQUENCE_MS, kSequenceMs);
    soundTouch->setSetting(stretcher.get(), SETTING_SEEKWINDOW_MS, kSeekWindowMs);
    soundTouch->setSetting(stretcher.get(), SETTING_OVERLAP_MS, kOverlapMs);
    soundTouch->setTempo(stretcher.get(), float(tempo));
    soundTouch->putSamples(stretcher.get(), samples, uint(frameCount));
    soundTouch->flush(stretcher.get());
    std::vector<float> out(std::size_t(length) * std::size_t(format.channels), 0.0f);
    uint received = 0;
    while (received < uint(length)) {
        const uint got = soundTouch->receiveSamples(stretcher.get(),
                                                    out.data() + std::size_t(received) * std::size_t(format.channels),
                                                    uint(length) - received);
        if (got == 0)
            break;
        received += got;
    }
    return out;
}

// How far into `faster` the sound best matches the start of `rest`: the lag, up to
// `search` frames, of the highest normalised correlation over `window` frames.
int alignment(const float* rest, const float* faster, int channels, int window, int search)
{
    int best = 0;
    double bestScore = -2;
    for (int lag = 0; lag <= search; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (int i = 0; i < window * channels; ++i) {
            const double x = rest[i], y = faster[std::size_t(lag) * std::size_t(channels) + std::size_t(i)];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        const double score = xy / std::sqrt(xx * yy + 1e-12);
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

bool playable(const AudioFormat& format)
{
    return (format.bitsPerSample == 8 || format.bitsPerSample == 16) && format.channels >= 1 && format.sampleRate > 0;
}

// The recording `target` frames long: its onset kept, the rest played at the tempo that makes it so.
Recording toFrames(const Recording& recording, int target)
{
    const AudioFormat& format = recording.format;
    const int channels = format.channels;
    const int total = int(recording.pcm.size() / format.bytesPerFrame());
    if (total == target || total == 0)
        return recording;

    const std::vector<float> samples = toFloat(recording);
    // Kept as it is: the silence before the voice and the onset, at most half the syllable.
    const int kept = std::min({voiceStart(samples, channels) + frames(format, kOnset), target / 2, total - 1});
    const int rest = total - kept;
    const double tempo = std::clamp(double(rest) / double(target - kept), kSlowestTempo, kFastestTempo);
    const int restLength = int(std::lround(rest / tempo));
    const int seam = std::min(frames(format, std::chrono::milliseconds(kSeamMs)), std::min(rest, restLength));

    const float* restStart = samples.data() + std::size_t(kept) * std::size_t(channels);
    const int search = frames(format, std::chrono::milliseconds(kAlignMs));
    const std::vector<float> stretched = stretch(restStart, rest, format, tempo, restLength + search);
    const int lag = alignment(restStart, stretched.data(), channels, std::min({seam * 2, rest, restLength}), search);
    const float* faster = stretched.data() + std::size_t(lag) * std::size_t(channels);
    std::vector<float> out(samples.begin(), samples.begin() + std::ptrdiff_t(kept + seam) * channels);
    out.resize(std::size_t(kept + restLength) * std::size_t(channels));
    for (int frame = 0; frame < restLength; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const std::size_t from = std::size_t(frame) * std::size_t(channels) + std::size_t(channel);
            float& sample = out[std::size_t(kept) * std::size_t(channels) + from];
            if (frame < seam) {
                const float in = float(frame + 1) / float(seam + 1);
                sample = sample * (1.0f - in) + faster[from] * in;
            } else {
                sample = faster[from];
            }
            if (frame >= restLength - seam)
                sample *= float(restLength - frame) / float(seam + 1);
        }
    }

    Recording result;
    result.source = recording.source;
    result.format = format;
    result.pcm = toPcm(out, format.bitsPerSample);
    return result;
}

} // namespace

Recording shortened(const Recording& recording)
{
    if (!playable(recording.format))
        return recording;
    const int target = frames(recording.format, kSyllable);
    if (recording.pcm.size() / recording.format.bytesPerFrame() <= target)
        return recording;
    return toFrames(recording, target);
}

Recording stretchedTo(const Recording& recording, std::chrono::milliseconds length)
{
    if (!playable(recording.format))
        return recording;
    return toFrames(recording, std::max(1, frames(recording.format, length)));
}

Recording slowed(const Recording& recording)
{
    if (!playable(recording.format))
        return recording;
    const qsizetype reading = shortened(recording).pcm.size() / recording.format.bytesPerFrame();
    return toFrames(recording, int(std::lround(double(reading) * kSlowFactor)));
}

Recording atPace(const Recording& recording, Pace pace)
{
    switch (pace) {
    case Pace::Reading:
        return shortened(recording);
    case Pace::Slow:
        return slowed(recording);
    case Pace::Whole:
        break;
    }
    return recording;
}

std::chrono::milliseconds pauseAtPace(std::chrono::milliseconds pause, Pace pace)
{
    if (pace != Pace::Slow)
        return pause;
    return std::chrono::milliseconds(std::lround(double(pause.count()) * kSlowFactor));
}

} // namespace voxlinga::readingPace
