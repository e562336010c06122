#pragma once

#include <QByteArrayView>

#include <vector>

namespace voxlinga::tone {

// One voice as numbers: mono samples between -1 and 1.
struct Sound {
    std::vector<float> samples;
    int sampleRate = 0;

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// Uncompressed PCM as WAV files and the sound server carry it (8-bit unsigned with
// silence at 128, or 16-bit signed little-endian; channels interleaved), mixed down to mono.
Sound soundFromPcm(QByteArrayView pcm, int sampleRate, int channels, int bitsPerSample);

// The pitch of a sound every 5 ms, as aubio's YIN tracker hears it.
struct PitchTrack {
    double hopSeconds = 0;
    std::vector<double> hz;         // 0 where the frame is not voiced
    std::vector<double> loudnessDb; // each frame's level, dB below full scale (negative)
};

// The pitches a frame may be voiced at; none outside them is tracked.
constexpr double kLowestHz = 60;
constexpr double kHighestHz = 600;

// Throws PitchError when aubio cannot be loaded.
PitchTrack trackPitch(const Sound& sound);

// The syllable's voiced stretch: the longest run of voiced frames (short breaks
// bridged), octave slips folded back to the run's own register, lightly smoothed.
struct VoicedPart {
    std::vector<double> semitones; // per frame, above 55 Hz
    double startSeconds = 0;
    double endSeconds = 0;

    bool empty() const { return semitones.empty(); }
    double seconds() const { return endSeconds - startSeconds; }
};

// Shorter than this is no syllable: a click, a breath.
constexpr double kMinVoicedSeconds = 0.08;

// Empty when no stretch of at least kMinVoicedSeconds is voiced.
VoicedPart voicedPart(const PitchTrack& track);

// The syllables of a recording of one or more (a word said whole): its voiced stretches,
// parted where the voice stops, or dips in loudness between two louder vowels, each then
// taken as voicedPart takes a single syllable. `count` 0 finds as many as are heard; 1 to
// kMostSyllables finds exactly that many, merging stretches across the shortest breaks or
// splitting them at their deepest dips (an empty part stands for one that could not be
// found: too little is voiced). Times are those of the whole recording.
constexpr int kMostSyllables = 8;
std::vector<VoicedPart> syllableParts(const PitchTrack& track, int count = 0);

// The voiced part's pitch as a learner should see it drawn: octave slips folded back and
// spikes taken out against the pitch around them, the onset and the release trimmed where
// they stray from the syllable's own course, then smoothed over about 60 ms. Semitones per
// frame, as VoicedPart::semitones; empty for an empty part.
std::vector<double> drawnContour(const VoicedPart& part);

double hzToSemitones(double hz);
double semitonesToHz(double semitones);

} // namespace voxlinga::tone
