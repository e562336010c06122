#pragma once

#include "Recording.h"

#include <chrono>

namespace voxlinga {

// How a syllable is played: a button press (and Ctrl+click) plays the whole
// recording, read-all says it at the pace of careful reading aloud, or at the slow
// pace a learner can choose, each syllable half as long again.
enum class Pace { Whole, Reading, Slow };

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
// How much longer the slow pace makes each syllable than the reading pace does.
inline constexpr double kSlowFactor = 1.5;
// How much of the voice is kept as it is: the consonant and the start of the vowel.
inline constexpr std::chrono::milliseconds kOnset{90};
// The most the rest is sped up; a recording too long for it ends up longer than kSyllable.
inline constexpr double kFastestTempo = 3.0;
// The most the rest is slowed down, for a short recording at the slow pace.
inline constexpr double kSlowestTempo = 0.4;

// The silences read-all leaves where a reader pauses, at the reading pace: after a comma-class
// mark, after a sentence's end or a line break, after a blank line. Inside a clause the
// syllables follow each other with nothing between them.
inline constexpr std::chrono::milliseconds kClausePause{300};
inline constexpr std::chrono::milliseconds kSentencePause{500};
inline constexpr std::chrono::milliseconds kParagraphPause{800};
// A pause as `pace` leaves it: the slow pace draws it out as much as it does a syllable.
std::chrono::milliseconds pauseAtPace(std::chrono::milliseconds pause, Pace pace);

// The recording as read-all plays it: `recording` itself when it lasts kSyllable or
// less, or when its format is not one that Recording plays.
Recording shortened(const Recording& recording);
// The recording made `length` long the same way, the rest after the onset sped up or slowed
// down (within kFastestTempo and kSlowestTempo); `recording` itself when it has that length
// already or its format is not one that Recording plays.
Recording stretchedTo(const Recording& recording, std::chrono::milliseconds length);
// The recording as the slow pace plays it: kSlowFactor times as long as shortened() makes it.
Recording slowed(const Recording& recording);
// The recording as `pace` plays it.
Recording atPace(const Recording& recording, Pace pace);

} // namespace readingPace
} // namespace voxlinga
