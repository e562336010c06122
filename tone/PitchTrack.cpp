#include "PitchTrack.h"

#include "Aubio.h"
#include "SharedLibrary.h"

#include <aubio/aubio.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace voxlinga::tone {
namespace {

// aubio, loaded when the first pitch is tracked rather than when the program starts:
// it brings a hundred libraries along (codecs, FFTW) that the main window has no use for.
struct AubioLibrary {
    decltype(&::new_fvec) newFvec = nullptr;
    decltype(&::del_fvec) delFvec = nullptr;
    decltype(&::new_aubio_pitch) newPitch = nullptr;
    decltype(&::del_aubio_pitch) delPitch = nullptr;
    decltype(&::aubio_pitch_do) pitchDo = nullptr;
    decltype(&::aubio_pitch_set_unit) setUnit = nullptr;
    decltype(&::aubio_pitch_set_tolerance) setTolerance = nullptr;
    decltype(&::aubio_pitch_set_silence) setSilence = nullptr;
    decltype(&::aubio_pitch_get_confidence) confidence = nullptr;
    std::string problem; // why the library cannot be used, empty when it can

    static const AubioLibrary& get()
    {
        static const AubioLibrary library = load();
        if (!library.problem.empty())
            throw PitchError("cannot track pitch: the aubio library could not be loaded (" + library.problem +
                             "); install libaubio5");
        return library;
    }

private:
    static AubioLibrary load()
    {
        AubioLibrary library;
        try {
            const SharedLibrary aubio({"libaubio.so.5"});
            aubio.resolve(library.newFvec, "new_fvec");
            aubio.resolve(library.delFvec, "del_fvec");
            aubio.resolve(library.newPitch, "new_aubio_pitch");
            aubio.resolve(library.delPitch, "del_aubio_pitch");
            aubio.resolve(library.pitchDo, "aubio_pitch_do");
            aubio.resolve(library.setUnit, "aubio_pitch_set_unit");
            aubio.resolve(library.setTolerance, "aubio_pitch_set_tolerance");
            aubio.resolve(library.setSilence, "aubio_pitch_set_silence");
            aubio.resolve(library.confidence, "aubio_pitch_get_confidence");
        } catch (const SharedLibraryError& error) {
            library.problem = error.what();
        }
        return library;
    }
};

constexpr double kHopSeconds = 0.005;
// YIN looks for periods up to half its window: 32 ms reach down to 62 Hz, and are short
// enough to follow the quick rise of tone 2.
constexpr double kWindowSeconds = 0.032;
// YIN's confidence (one less the dip of its difference function) below which a frame is
// taken as unvoiced; breathy and creaky ends of syllables fall under it.
constexpr double kMinConfidence = 0.45;
// Frames this far below the loudest are the syllable's fading edges or the room.
constexpr double kMaxDropDb = 30;
// Breaks in the voicing this short are bridged, not taken as the end of the syllable.
constexpr int kBridgedFrames = 6;
// Semitones the pitch may move between two voiced frames 5 ms apart.
constexpr double kMaxLeap = 2.5;

// Frames of a syllable [begin, end).
struct Stretch {
    size_t begin = 0;
    size_t end = 0;

    size_t frames() const { return end - begin; }
};

// A dip in loudness this much below the lower of the loudest frames on either side parts two
// syllables whose voicing runs on (a nasal or a glide between their vowels).
constexpr double kSyllableDipDb = 8;
// Each side of such a dip holds a vowel: its loudest frame is no more than this below the
// stretch's loudest. A quieter side is breath or the noise of a consonant, not a syllable.
constexpr double kQuietestVowelDb = 12;
// The loudness of a frame is averaged over this many frames either side before dips are looked for.
constexpr int kLoudnessHalfWidth = 3;

size_t minSyllableFrames(const PitchTrack& track)
{
    return size_t(std::ceil(kMinVoicedSeconds / track.hopSeconds));
}

// Runs of voiced frames, breaks of up to kBridgedFrames bridged, at least kMinVoicedSeconds long.
std::vector<Stretch> voicedStretches(const PitchTrack& track)
{
    std::vector<Stretch> stretches;
    std::optional<Stretch> open;
    for (size_t frame = 0; frame < track.hz.size(); ++frame) {
        if (track.hz[frame] <= 0)
            continue;
        if (open && frame - open->end <= size_t(kBridgedFrames)) {
            open->end = frame + 1;
            continue;
        }
        if (open && open->frames() >= minSyllableFrames(track))
            stretches.push_back(*open);
        open = Stretch{frame, frame + 1};
    }
    if (open && open->frames() >= minSyllableFrames(track))
        stretches.push_back(*open);
    return stretches;
}

// The deepest dip inside `stretch` that leaves a syllable's length either side: where, and how
// far it lies below the lower of the loudest frames on its two sides. Nothing when none does.
// A dip with no vowel on one side parts nothing: a syllable's onset or fading end is not one
// of its own.
std::optional<std::pair<size_t, double>> deepestDip(const PitchTrack& track, const Stretch& stretch)
{
    const size_t least = minSyllableFrames(track);
    if (stretch.frames() < 2 * least)
        return std::nullopt;
    std::vector<double> loudness(stretch.frames());
    for (size_t i = 0; i < loudness.size(); ++i) {
        const size_t from = stretch.begin + (i >= size_t(kLoudnessHalfWidth) ? i - kLoudnessHalfWidth : 0);
        const size_t to = std::min(stretch.end, stretch.begin + i + kLoudnessHalfWidth + 1);
        double sum = 0;
        for (size_t frame = from; frame < to; ++frame)
            sum += track.loudnessDb[frame];
        loudness[i] = sum / double(to - from);
    }
    // The loudest frame up to each point from the left and from the right.
    std::vector<double> leftPeak(loudness.size()), rightPeak(loudness.size());
    for (size_t i = 0; i < loudness.size(); ++i)
        leftPeak[i] = std::max(loudness[i], i > 0 ? leftPeak[i - 1] : loudness[i]);
    for (size_t i = loudness.size(); i-- > 0;)
        rightPeak[i] = std::max(loudness[i], i + 1 < loudness.size() ? rightPeak[i + 1] : loudness[i]);
    const double loudest = leftPeak.back();
    std::optional<std::pair<size_t, double>> best;
    for (size_t i = least; i + least <= loudness.size(); ++i) {
        const double quieterSide = std::min(leftPeak[i], rightPeak[i]);
        if (quieterSide < loudest - kQuietestVowelDb)
            continue;
        const double depth = quieterSide - loudness[i];
        if (!best || depth > best->second)
            best = std::make_pair(stretch.begin + i, depth);
    }
    return best;
}

VoicedPart voicedPartIn(const PitchTrack& track, const Stretch& stretch)
{
    PitchTrack slice;
    slice.hopSeconds = track.hopSeconds;
    slice.hz.assign(track.hz.begin() + long(stretch.begin), track.hz.begin() + long(stretch.end));
    slice.loudnessDb.assign(track.loudnessDb.begin() + long(stretch.begin),
                            track.loudnessDb.begin() + long(stretch.end));
    VoicedPart part = voicedPart(slice);
    if (!part.empty()) {
        part.startSeconds += double(stretch.begin) * track.hopSeconds;
        part.endSeconds += double(stretch.begin) * track.hopSeconds;
    }
    return part;
}

unsigned windowSize(int sampleRate)
{
    return 2 * unsigned(std::lround(kWindowSeconds * sampleRate / 2));
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

Sound soundFromPcm(QByteArrayView pcm, int sampleRate, int channels, int bitsPerSample)
{
    Sound sound;
    sound.sampleRate = sampleRate;
    if (channels < 1 || (bitsPerSample != 8 && bitsPerSample != 16))
        return sound;
    const qsizetype bytesPerSample = bitsPerSample / 8;
    const qsizetype frames = pcm.size() / (bytesPerSample * channels);
    sound.samples.resize(size_t(frames));
    const auto* bytes = reinterpret_cast<const unsigned char*>(pcm.data());
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel) {
            const qsizetype at = (frame * channels + channel) * bytesPerSample;
            sum += bitsPerSample == 8 ? (float(bytes[at]) - 128.0f) / 128.0f
                                      : float(qFromLittleEndian<qint16>(bytes + at)) / 32768.0f;
        }
        sound.samples[size_t(frame)] = sum / float(channels);
    }
    return sound;
}

double hzToSemitones(double hz)
{
    return 12.0 * std::log2(hz / 55.0);
}

double semitonesToHz(double semitones)
{
    return 55.0 * std::exp2(semitones / 12.0);
}

PitchTrack trackPitch(const Sound& sound)
{
    const AubioLibrary& aubio = AubioLibrary::get();
    PitchTrack track;
    if (sound.sampleRate <= 0 || sound.samples.empty())
        return track;
    const unsigned hop = std::max(1u, unsigned(std::lround(kHopSeconds * sound.sampleRate)));
    const unsigned window = windowSize(sound.sampleRate);
    track.hopSeconds = double(hop) / sound.sampleRate;

    using Pitch = std::unique_ptr<aubio_pitch_t, decltype(aubio.delPitch)>;
    using Vector = std::unique_ptr<fvec_t, decltype(aubio.delFvec)>;
    Pitch pitch(aubio.newPitch("yinfast", window, hop, unsigned(sound.sampleRate)), aubio.delPitch);
    Vector in(aubio.newFvec(hop), aubio.delFvec);
    Vector out(aubio.newFvec(1), aubio.delFvec);
    if (!pitch || !in || !out)
        throw PitchError("cannot track pitch: aubio refused a sample rate of " + std::to_string(sound.sampleRate) +
                         " Hz");
    aubio.setUnit(pitch.get(), "Hz");
    aubio.setTolerance(pitch.get(), 0.2f);
    aubio.setSilence(pitch.get(), -60.0f);

    // aubio looks at the last `window` samples at every hop; the frame's loudness is
    // measured over the same samples, so both speak of one moment.
    std::vector<double> energy(sound.samples.size() + 1, 0.0);
    for (size_t i = 0; i < sound.samples.size(); ++i)
        energy[i + 1] = energy[i] + double(sound.samples[i]) * sound.samples[i];

    const size_t frames = (sound.samples.size() + hop - 1) / hop;
    track.hz.reserve(frames);
    track.loudnessDb.reserve(frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        const size_t begin = frame * hop;
        for (unsigned i = 0; i < hop; ++i)
            in->data[i] = begin + i < sound.samples.size() ? sound.samples[begin + i] : 0.0f;
        aubio.pitchDo(pitch.get(), in.get(), out.get());
        const size_t end = std::min(begin + hop, sound.samples.size());
        const size_t start = end > window ? end - window : 0;
        const double meanSquare = (energy[end] - energy[start]) / double(std::max<size_t>(1, end - start));
        const double hz = out->data[0];
        const bool voiced = aubio.confidence(pitch.get()) >= kMinConfidence && hz >= kLowestHz && hz <= kHighestHz;
        track.hz.push_back(voiced ? hz : 0.0);
        track.loudnessDb.push_back(10.0 * std::log10(meanSquare + 1e-12));
    }

    // Quiet frames are not the syllable, whatever pitch the tracker found in them.
    const double loudest = *std::max_element(track.loudnessDb.begin(), track.loudnessDb.end());
    for (size_t frame = 0; frame < frames; ++frame)
        if (track.loudnessDb[frame] < loudest - kMaxDropDb)
            track.hz[frame] = 0;
    return track;
}

VoicedPart voicedPart(const PitchTrack& track)
{
    VoicedPart part;
    // The longest run of voiced frames whose pitch moves smoothly. A frame that leaps more
    // than kMaxLeap semitones from the last one kept is a slip of the tracker (or breath,
    // creak) and is passed over like an unvoiced one; an octave leap is folded back first.
    // Breaks of up to kBridgedFrames are bridged; a longer one ends the run, so a pitch
    // that stays where it leapt starts a run of its own.
    size_t bestStart = 0, bestEnd = 0; // [start, end) in frames, ending on a kept frame
    size_t runStart = 0, lastKept = 0;
    double lastSemitones = 0;
    bool inRun = false;
    std::vector<double> folded(track.hz.size(), 0.0); // semitones of the frames kept
    std::vector<bool> kept(track.hz.size(), false);
    for (size_t frame = 0; frame < track.hz.size(); ++frame) {
        if (track.hz[frame] <= 0)
            continue;
        double semitones = hzToSemitones(track.hz[frame]);
        if (inRun && frame - lastKept <= size_t(kBridgedFrames)) {
            if (std::abs(semitones - 12 - lastSemitones) < kMaxLeap)
                semitones -= 12;
            else if (std::abs(semitones + 12 - lastSemitones) < kMaxLeap)
                semitones += 12;
            if (std::abs(semitones - lastSemitones) > kMaxLeap)
                continue;
        } else {
            runStart = frame;
            inRun = true;
        }
        lastKept = frame;
        lastSemitones = semitones;
        folded[frame] = semitones;
        kept[frame] = true;
        if (lastKept + 1 - runStart > bestEnd - bestStart) {
            bestStart = runStart;
            bestEnd = lastKept + 1;
        }
    }
    const size_t frames = bestEnd - bestStart;
    if (frames * track.hopSeconds < kMinVoicedSeconds)
        return part;

    // The bridged breaks take the pitch before them.
    std::vector<double> semitones, asHeard, asFolded;
    double last = 0;
    for (size_t frame = bestStart; frame < bestEnd; ++frame) {
        if (kept[frame]) {
            last = folded[frame];
            asHeard.push_back(hzToSemitones(track.hz[frame]));
            asFolded.push_back(last);
        }
        semitones.push_back(last);
    }
    // Folding follows the run's first frames; when those were the slip, the whole run
    // went an octave astray. Most frames are right, so the run's median sets its octave.
    const double octaves = std::round((median(asHeard) - median(asFolded)) / 12.0);
    for (double& s : semitones)
        s += 12.0 * octaves;
    // A median over 25 ms takes out single wild frames and keeps the shape.
    constexpr int kHalfWidth = 2;
    part.semitones.resize(semitones.size());
    for (size_t i = 0; i < semitones.size(); ++i) {
        const size_t from = i >= size_t(kHalfWidth) ? i - kHalfWidth : 0;
        const size_t to = std::min(semitones.size(), i + kHalfWidth + 1);
        part.semitones[i] = median(std::vector<double>(semitones.begin() + long(from), semitones.begin() + long(to)));
    }
    part.startSeconds = bestStart * track.hopSeconds;
    part.endSeconds = bestEnd * track.hopSeconds;
    return part;
}

namespace {

// Frames either side of the running median a drawn frame is held to (about 50 ms).
constexpr int kCourseHalfWidth = 10;
// A frame farther than this from the pitch around it is a tracking error, in semitones.
constexpr double kStrayFromCourse = 1.2;
// The edges trimmed where they stray are at most this long; there a hook of this many
// semitones off the course just inside is the voice starting or letting go, not the tone.
constexpr double kLongestTrimmedEdge = 0.05;
constexpr double kStrayAtEdge = 0.7;
// Frames either side of each frame averaged for drawing (two passes: about 100 ms in all, so the
// tracker's small wobbles on a level tone are not drawn for the learner to copy).
constexpr int kSmoothHalfWidth = 5;

std::vector<double> runningMedian(const std::vector<double>& values, int halfWidth)
{
    std::vector<double> result(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t from = i >= size_t(halfWidth) ? i - size_t(halfWidth) : 0;
        const size_t to = std::min(values.size(), i + size_t(halfWidth) + 1);
        result[i] = median(std::vector<double>(values.begin() + long(from), values.begin() + long(to)));
    }
    return result;
}

std::vector<double> runningMean(const std::vector<double>& values, int halfWidth)
{
    std::vector<double> result(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t from = i >= size_t(halfWidth) ? i - size_t(halfWidth) : 0;
        const size_t to = std::min(values.size(), i + size_t(halfWidth) + 1);
        double sum = 0;
        for (size_t j = from; j < to; ++j)
            sum += values[j];
        result[i] = sum / double(to - from);
    }
    return result;
}

} // namespace

std::vector<double> drawnContour(const VoicedPart& part)
{
    std::vector<double> pitch = part.semitones;
    if (pitch.size() < 3)
        return pitch;
    // An octave slip: a frame about twelve semitones off the course of the pitch around it.
    std::vector<double> course = runningMedian(pitch, kCourseHalfWidth);
    for (size_t i = 0; i < pitch.size(); ++i)
        pitch[i] -= 12.0 * std::round((pitch[i] - course[i]) / 12.0);
    // The onset and release: trimmed while they stray from the course within the syllable.
    course = runningMedian(pitch, kCourseHalfWidth);
    const double hop = part.seconds() / double(pitch.size());
    const size_t longestEdge = hop > 0 ? size_t(kLongestTrimmedEdge / hop) : 0;
    size_t begin = 0, end = pitch.size();
    // Where the course just inside would have put an edge frame, carried on at its own slope
    // (the frame lies as far from `inside` as `inside` from `further`).
    auto expectedAt = [&](size_t inside, size_t further) { return 2 * course[inside] - course[further]; };
    while (begin < longestEdge && end - begin > 3 * longestEdge &&
           std::abs(pitch[begin] - expectedAt(begin + longestEdge, begin + 2 * longestEdge)) > kStrayAtEdge)
        ++begin;
    while (pitch.size() - end < longestEdge && end - begin > 3 * longestEdge &&
           std::abs(pitch[end - 1] - expectedAt(end - 1 - longestEdge, end - 1 - 2 * longestEdge)) > kStrayAtEdge)
        --end;
    pitch = std::vector<double>(pitch.begin() + long(begin), pitch.begin() + long(end));
    // Spikes: frames off the course take the course's pitch.
    course = runningMedian(pitch, kCourseHalfWidth);
    for (size_t i = 0; i < pitch.size(); ++i)
        if (std::abs(pitch[i] - course[i]) > kStrayFromCourse)
            pitch[i] = course[i];
    return runningMean(runningMean(pitch, kSmoothHalfWidth), kSmoothHalfWidth);
}

std::vector<VoicedPart> syllableParts(const PitchTrack& track, int count)
{
    std::vector<Stretch> stretches = voicedStretches(track);
    if (count <= 0) {
        // Part at every dip deep enough, the deepest first.
        for (size_t i = 0; i < stretches.size();) {
            const auto dip = deepestDip(track, stretches[i]);
            if (dip && dip->second >= kSyllableDipDb) {
                const Stretch whole = stretches[i];
                stretches[i] = {whole.begin, dip->first};
                stretches.insert(stretches.begin() + long(i) + 1, Stretch{dip->first, whole.end});
            } else {
                ++i;
            }
        }
    } else {
        count = std::min(count, kMostSyllables);
        // Too many: the two stretches with the shortest break between them are one syllable.
        while (int(stretches.size()) > count) {
            size_t closest = 0;
            for (size_t i = 1; i + 1 < stretches.size(); ++i)
                if (stretches[i + 1].begin - stretches[i].end < stretches[closest + 1].begin - stretches[closest].end)
                    closest = i;
            stretches[closest].end = stretches[closest + 1].end;
            stretches.erase(stretches.begin() + long(closest) + 1);
        }
        // Too few: part the stretch with the deepest dip, until none is long enough to part.
        while (int(stretches.size()) < count) {
            std::optional<std::pair<size_t, double>> best;
            size_t parted = 0;
            for (size_t i = 0; i < stretches.size(); ++i) {
                const auto dip = deepestDip(track, stretches[i]);
                if (dip && (!best || dip->second > best->second)) {
                    best = dip;
                    parted = i;
                }
            }
            if (!best)
                break;
            const Stretch whole = stretches[parted];
            stretches[parted] = {whole.begin, best->first};
            stretches.insert(stretches.begin() + long(parted) + 1, Stretch{best->first, whole.end});
        }
    }
    std::vector<VoicedPart> parts;
    for (const Stretch& stretch : stretches) {
        VoicedPart part = voicedPartIn(track, stretch);
        if (!part.empty() || count > 0)
            parts.push_back(std::move(part));
    }
    if (count > 0)
        parts.resize(size_t(count));
    return parts;
}

} // namespace voxlinga::tone
