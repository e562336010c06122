#pragma once

#include "Recording.h"

#include <chrono>

namespace voxlinga {

// How a syllable is played: a button press (and Ctrl+click) plays the whole
// recording, read-all says it at the pace of careful reading aloud.
enum class Pace { Whole, Reading };

// A citation syllable, as a bank records it, is held far longer than a syllable of
// connected speech. The reading pace shortens what comes after the syllable's onset
// (mostly the held vowel and its fade) with SoundTouch's time-stretching, which keeps
// the pitch, and so the tone, as it was. A recording that is short already is left
// alone, never made longer; the sound before the voice and the first moments of the
// voice (the consonant and the vowel's attack) are kept sample for sample.
//
// Plain computation on a copy: safe on any thread, and the same recording always
// gives the same samples.
namespace readingPace {

// How long read-all makes a syllable, when the recording is longer.
inline constexpr std::chrono::milliseconds kSyllable{430};
// How much of the voice is kept as it is: the consonant and the start of the vowel.
inline constexpr std::chrono::milliseconds kOnset{90};
// The most the rest is sped up; a recording too long for it ends up longer than kSyllable.
inline constexpr double kFastestTempo = 3.0;

// The recording as read-all plays it: `recording` itself when it lasts kSyllable or
// less, or when its format is not one that Recording plays.
Recording shortened(const Recording& recording);

} // namespace readingPace
} // namespace voxlinga
