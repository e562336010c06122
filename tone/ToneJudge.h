#pragma once

#include "PitchTrack.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace voxlinga::tone {

// A syllable's pitch at 10, 30, 50, 70 and 90 % of its voiced part, in semitones.
constexpr int kContourPoints = 5;
using Contour = std::array<double, kContourPoints>;
// The same on the five-level tone scale of the voice (1 its bottom, 5 its top).
using Levels = std::array<double, kContourPoints>;

// Each point is the mean over a tenth of the voiced part around it.
Contour contourOf(const VoicedPart& part);
// Whether every point is a number the pitch tracker could have given (kLowestHz to
// kHighestHz, with a semitone to spare for rounding).
bool isPlausible(const Contour& contour);

// The six tones as the five-level numbers of Chao describe them: 55, 25, 33, 21, 23, 22.
struct ToneShape {
    int from;
    int to;
};
ToneShape standardShape(int tone);
// The standard shape drawn straight from its first level to its last, at the contour's points.
Levels standardLevels(int tone);

// Where a voice's tones lie: the pitch, in semitones, of level 1 and of level 5.
struct VoiceRange {
    double bottom = 0;
    double top = 0;

    double level(double semitones) const { return 1.0 + 4.0 * (semitones - bottom) / (top - bottom); }
    double semitones(double level) const { return bottom + (level - 1.0) * (top - bottom) / 4.0; }
    Levels levels(const Contour& contour) const;
};

// Learns a voice's range from its syllables of known tone: the straight line from
// semitones to levels that lays their contours closest (least squares) on the tones'
// standard shapes. Each tone counts once however often it was heard: its contours
// are averaged first, so a learner who practises one tone a lot does not tilt the range.
class RangeFinder {
public:
    // How many attempts of one tone are averaged before older ones start to fade.
    static constexpr int kMemory = 10;

    // Both ignore a tone outside 1 to 6 and a contour that is not plausible.
    void add(int tone, const Contour& contour);
    // The averaged contour of `tone` and how many attempts it holds (0: none).
    std::pair<Contour, int> heard(int tone) const;
    void setHeard(int tone, const Contour& contour, int count);
    bool isEmpty() const;
    // Nothing until a tone has been heard. With one tone only the span is a typical voice's.
    std::optional<VoiceRange> range() const;

private:
    std::array<Contour, 6> m_contours{};
    std::array<int, 6> m_counts{};
};

// With no syllable of known tone: the range that the voice's own syllables span, from
// the low edge of the lowest to the high edge of the highest. Nothing for no syllables,
// or for syllables spanning less than a voice's narrowest range (one level tone, say),
// which cannot tell where in the voice they lie.
std::optional<VoiceRange> rangeOfSyllables(const std::vector<Contour>& contours);
// The narrowest span from level 1 to level 5 a voice is taken to have, in semitones.
constexpr double kNarrowestSpan = 4.0;
// The spread of the contours' points, highest less lowest, in semitones (0 for none).
double spreadOf(const std::vector<Contour>& contours);

struct Verdict {
    int tone = 1;      // 1 to 6, whatever the contour: the nearest
    Levels levels{};   // the contour on the voice's scale
    double distance{}; // how far the contour lies from the tone's usual shape, in levels
    // False for a contour no Cantonese tone has: a steep fall from high (Mandarin's 51), a
    // rise from the middle of the voice or above (35), or one far from every usual shape.
    bool isATone = true;

    // Where the contour starts and ends on the five-level scale, each rounded to a level.
    ToneShape shape() const;
};

// "not a Cantonese tone contour: it falls from 5 to 2" (rises, stays at), for the command line.
std::string describeNonTone(const ToneShape& shape);

// The tone whose usual shape lies nearest the contour on the voice's scale; tone 1 at an
// infinite distance when no distance is a number (a contour or range not plausible), which
// is no tone either.
Verdict judge(const Contour& contour, const VoiceRange& range);

} // namespace voxlinga::tone
