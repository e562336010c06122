#include "ReadingPace.h"
#include "TestSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace voxlinga;
using namespace voxlinga::test;

namespace {

double seconds(const Recording& recording)
{
    return double(recording.pcm.size()) / recording.format.bytesPerFrame() / recording.format.sampleRate;
}

// The first channel as floats.
std::vector<double> samplesOf(const Recording& recording)
{
    std::vector<double> out;
    const int step = recording.format.bytesPerFrame();
    for (qsizetype at = 0; at + step <= recording.pcm.size(); at += step)
        out.push_back(recording.format.bitsPerSample == 8
                          ? (int(uchar(recording.pcm[at])) - 128) / 128.0
                          : qFromLittleEndian<qint16>(recording.pcm.constData() + at) / 32768.0);
    return out;
}

// The pitch around `centre` (in samples), by autocorrelation over 40 ms: the first lag
// whose normalised correlation comes near the best one, so a multiple of the period
// does not win.
double pitchAt(const std::vector<double>& s, int sampleRate, int centre)
{
    const int window = sampleRate / 25;
    const int from = centre - window / 2;
    const int shortest = sampleRate / 400;
    const int longest = sampleRate / 70;
    std::vector<double> score(std::size_t(longest + 2), 0.0);
    double best = 0;
    for (int lag = shortest; lag <= longest + 1; ++lag) {
        double xy = 0, xx = 0, yy = 0;
        for (int i = from; i < from + window; ++i) {
            xy += s[std::size_t(i)] * s[std::size_t(i + lag)];
            xx += s[std::size_t(i)] * s[std::size_t(i)];
            yy += s[std::size_t(i + lag)] * s[std::size_t(i + lag)];
        }
        score[std::size_t(lag)] = xy / std::sqrt(xx * yy + 1e-12);
        best = std::max(best, score[std::size_t(lag)]);
    }
    for (int lag = shortest + 1; lag <= longest; ++lag) {
        const double a = score[std::size_t(lag - 1)], b = score[std::size_t(lag)], c = score[std::size_t(lag + 1)];
        if (b >= 0.9 * best && b >= a && b >= c) {
            const double shift = (a - c) / (2 * (a - 2 * b + c) - 1e-12);
            return sampleRate / (lag + shift);
        }
    }
    return 0;
}

struct LengthCase {
    const char* name;
    int ms;
    double shortestSeconds;
    double longestSeconds;
};

class ReadingPaceLength : public ::testing::TestWithParam<LengthCase> {};

// A citation syllable of a person's bank (about 0.8 s) comes out at the reading
// pace; the synthesised bank's shorter ones are played as they are, never longer.
TEST_P(ReadingPaceLength, ShortensOnlyWhatIsLong)
{
    const LengthCase& c = GetParam();
    const Recording original = voicedSyllable(c.ms, 130, 130);
    const Recording read = readingPace::shortened(original);
    EXPECT_EQ(read.format, original.format);
    EXPECT_GE(seconds(read), c.shortestSeconds);
    EXPECT_LE(seconds(read), c.longestSeconds);
    if (original.pcm.size() <= kBankFormat.sampleRate * readingPace::kSyllable.count() / 1000) {
        EXPECT_EQ(read.pcm, original.pcm);
    }
    // The silence before the voice and the onset are kept sample for sample.
    const qsizetype onset = kBankFormat.sampleRate * (30 + readingPace::kOnset.count()) / 1000;
    EXPECT_EQ(read.pcm.left(onset), original.pcm.left(onset));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReadingPaceLength,
                         testing::Values(LengthCase{"Short", 250, 0.249, 0.251},
                                         LengthCase{"AtThePace", 430, 0.429, 0.431},
                                         LengthCase{"LongerThanThePace", 600, 0.428, 0.432},
                                         LengthCase{"Citation", 800, 0.428, 0.432},
                                         // Sped up no more than 3 times after its onset.
                                         LengthCase{"Drawn", 1600, 0.600, 0.620}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct ToneCase {
    const char* name;
    double fromHz;
    double toHz;
    AudioFormat format;
};

class ReadingPaceTone : public ::testing::TestWithParam<ToneCase> {};

// The tone is the pitch's course over the syllable: at each point of what is
// shortened, the pitch is the one of the same point of the recording.
TEST_P(ReadingPaceTone, KeepsThePitchAlongTheSyllable)
{
    const ToneCase& c = GetParam();
    const Recording original = voicedSyllable(800, c.fromHz, c.toHz, c.format);
    const Recording read = readingPace::shortened(original);
    ASSERT_LT(seconds(read), 0.45);
    const std::vector<double> before = samplesOf(original);
    const std::vector<double> after = samplesOf(read);
    // The shortened part runs from the end of the onset to 0.1 s before the end (the fade).
    const int rate = c.format.sampleRate;
    const int kept = rate * int(30 + readingPace::kOnset.count()) / 1000;
    const double squeeze = double(after.size() - kept) / double(before.size() - kept);
    for (const double at : {0.15, 0.5, 0.85}) {
        const int inBefore = kept + int(at * double(int(before.size()) - kept - rate / 10));
        const int inAfter = kept + int((inBefore - kept) * squeeze);
        const double expected = pitchAt(before, rate, inBefore);
        EXPECT_NEAR(pitchAt(after, rate, inAfter), expected, expected * 0.03) << "at " << at << " of the syllable";
    }
}

// Where the kept onset ends, the shortened rest goes on in step with it: the 10 ms
// after the seam match the recording's own, so nothing clicks there.
TEST_P(ReadingPaceTone, GoesOnFromTheOnsetWithoutAJump)
{
    const ToneCase& c = GetParam();
    const Recording original = voicedSyllable(800, c.fromHz, c.toHz, c.format);
    const std::vector<double> before = samplesOf(original);
    const std::vector<double> after = samplesOf(readingPace::shortened(original));
    const int seam = c.format.sampleRate * int(30 + readingPace::kOnset.count()) / 1000;
    double xy = 0, xx = 0, yy = 0;
    for (int i = seam; i < seam + c.format.sampleRate / 100; ++i) {
        xy += before[std::size_t(i)] * after[std::size_t(i)];
        xx += before[std::size_t(i)] * before[std::size_t(i)];
        yy += after[std::size_t(i)] * after[std::size_t(i)];
    }
    EXPECT_GT(xy / std::sqrt(xx * yy), 0.95);
}

INSTANTIATE_TEST_SUITE_P(Tones, ReadingPaceTone,
                         testing::Values(ToneCase{"LowLevel", 110, 110, kBankFormat},
                                         ToneCase{"HighLevel", 220, 220, kBankFormat},
                                         ToneCase{"Falling", 200, 110, kBankFormat},
                                         ToneCase{"Rising", 120, 210, kBankFormat},
                                         ToneCase{"SixteenBitStereo", 180, 130, AudioFormat{22050, 2, 16}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct SlowCase {
    const char* name;
    int ms;
    double shortestSeconds;
    double longestSeconds;
};

class SlowPaceLength : public ::testing::TestWithParam<SlowCase> {};

// The slow pace makes every syllable half as long again as the reading pace does: a long
// recording shortened less, a short one drawn out after its onset.
TEST_P(SlowPaceLength, IsHalfAsLongAgainAsTheReadingPace)
{
    const SlowCase& c = GetParam();
    const Recording original = voicedSyllable(c.ms, 130, 130);
    const Recording slow = readingPace::slowed(original);
    EXPECT_EQ(slow.format, original.format);
    EXPECT_GE(seconds(slow), c.shortestSeconds);
    EXPECT_LE(seconds(slow), c.longestSeconds);
    const qsizetype onset = kBankFormat.sampleRate * (30 + readingPace::kOnset.count()) / 1000;
    EXPECT_EQ(slow.pcm.left(onset), original.pcm.left(onset));
    EXPECT_EQ(readingPace::atPace(original, Pace::Slow).pcm, slow.pcm);
    EXPECT_EQ(readingPace::atPace(original, Pace::Reading).pcm, readingPace::shortened(original).pcm);
    EXPECT_EQ(readingPace::atPace(original, Pace::Whole).pcm, original.pcm);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SlowPaceLength,
                         testing::Values(SlowCase{"Short", 250, 0.373, 0.377}, SlowCase{"AtThePace", 430, 0.643, 0.647},
                                         SlowCase{"BetweenThePaces", 600, 0.643, 0.647},
                                         SlowCase{"Citation", 800, 0.643, 0.647},
                                         SlowCase{"Drawn", 1600, 0.900, 0.930}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class SlowPaceTone : public ::testing::TestWithParam<ToneCase> {};

// Drawn out or shortened, the slow pace keeps the pitch along the syllable as the reading pace does.
TEST_P(SlowPaceTone, KeepsThePitchAlongTheSyllable)
{
    const ToneCase& c = GetParam();
    for (const int ms : {300, 800}) {
        const Recording original = voicedSyllable(ms, c.fromHz, c.toHz, c.format);
        const Recording slow = readingPace::slowed(original);
        const std::vector<double> before = samplesOf(original);
        const std::vector<double> after = samplesOf(slow);
        const int rate = c.format.sampleRate;
        const int kept = rate * int(30 + readingPace::kOnset.count()) / 1000;
        const double scale = double(after.size() - kept) / double(before.size() - kept);
        for (const double at : {0.2, 0.5, 0.8}) {
            const int inBefore = kept + int(at * double(int(before.size()) - kept - rate / 10));
            const int inAfter = kept + int((inBefore - kept) * scale);
            const double expected = pitchAt(before, rate, inBefore);
            EXPECT_NEAR(pitchAt(after, rate, inAfter), expected, expected * 0.03)
                << ms << " ms, at " << at << " of the syllable";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, SlowPaceTone,
                         testing::Values(ToneCase{"LowLevel", 110, 110, kBankFormat},
                                         ToneCase{"Falling", 200, 110, kBankFormat},
                                         ToneCase{"Rising", 120, 210, kBankFormat},
                                         ToneCase{"SixteenBitStereo", 180, 130, AudioFormat{22050, 2, 16}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
