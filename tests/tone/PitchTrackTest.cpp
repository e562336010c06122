// aubio's pitch, as the tone core reads it, on made voices whose pitch is known.
#include "PitchTrack.h"
#include "ToneJudge.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>

namespace voxlinga::tone {
namespace {

// A buzz like a voice (ten harmonics falling off) whose pitch glides from `fromHz` to
// `toHz` along a straight line in semitones over `seconds`, with silence around it.
Sound madeVoice(int sampleRate, double fromHz, double toHz, double seconds = 0.4, double silence = 0.15)
{
    Sound sound;
    sound.sampleRate = sampleRate;
    const size_t quiet = size_t(silence * sampleRate), voiced = size_t(seconds * sampleRate);
    sound.samples.assign(quiet, 0.0f);
    double phase = 0;
    for (size_t i = 0; i < voiced; ++i) {
        const double at = double(i) / double(voiced);
        const double hz = fromHz * std::pow(toHz / fromHz, at);
        phase += 2 * M_PI * hz / sampleRate;
        double value = 0;
        for (int harmonic = 1; harmonic <= 10; ++harmonic)
            value += std::sin(harmonic * phase) / harmonic;
        const double fade = std::min(1.0, std::min(at, 1.0 - at) * 20); // 20 ms edges
        sound.samples.push_back(float(0.3 * fade * value));
    }
    sound.samples.insert(sound.samples.end(), quiet, 0.0f);
    return sound;
}

struct Glide {
    int sampleRate;
    double fromHz;
    double toHz;
};

class PitchOfMadeVoice : public ::testing::TestWithParam<Glide> {};

TEST_P(PitchOfMadeVoice, ContourFollowsThePitchWithinAFifthOfASemitone)
{
    const Glide glide = GetParam();
    const VoicedPart part = voicedPart(trackPitch(madeVoice(glide.sampleRate, glide.fromHz, glide.toHz)));
    ASSERT_FALSE(part.empty());
    EXPECT_NEAR(part.startSeconds, 0.15, 0.05);
    EXPECT_NEAR(part.seconds(), 0.4, 0.06);
    const Contour contour = contourOf(part);
    const double from = hzToSemitones(glide.fromHz), to = hzToSemitones(glide.toHz);
    for (int point = 0; point < kContourPoints; ++point) {
        // The voiced part as found may be a few frames off at either end.
        const double fraction = 0.1 + 0.2 * point;
        EXPECT_NEAR(contour[size_t(point)], from + (to - from) * fraction, 0.2 + std::abs(to - from) * 0.03)
            << "point " << point;
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, PitchOfMadeVoice,
                         ::testing::Values(Glide{16000, 150, 150}, // a man's level tone
                                           Glide{11025, 95, 180},  // the bank's rate, a man's rise
                                           Glide{44100, 330, 220}, // a woman's fall, CD rate
                                           Glide{8000, 220, 260}));

TEST(PitchTrack, SilenceAndNoiseHaveNoVoicedPart)
{
    Sound silence;
    silence.sampleRate = 16000;
    silence.samples.assign(16000, 0.0f);
    EXPECT_TRUE(voicedPart(trackPitch(silence)).empty());

    Sound noise = silence;
    unsigned seed = 1;
    for (float& sample : noise.samples) {
        seed = seed * 1103515245u + 12345u;
        sample = float(int(seed >> 16 & 0x7fff) - 16384) / 65536.0f;
    }
    EXPECT_TRUE(voicedPart(trackPitch(noise)).empty());
}

TEST(PitchTrack, EightAndSixteenBitStereoPcmGiveTheSameSamples)
{
    // One frame of each: left and right, mixed to mono.
    const unsigned char eight[] = {128 + 64, 128 - 64, 255, 255};
    const Sound fromEight = soundFromPcm(QByteArrayView(eight, 4), 8000, 2, 8);
    ASSERT_EQ(fromEight.samples.size(), 2u);
    EXPECT_FLOAT_EQ(fromEight.samples[0], 0.0f);
    EXPECT_NEAR(fromEight.samples[1], 127.0 / 128, 1e-6);

    unsigned char sixteen[4];
    qToLittleEndian<qint16>(16384, sixteen);
    qToLittleEndian<qint16>(-32768, sixteen + 2);
    const Sound fromSixteen = soundFromPcm(QByteArrayView(sixteen, 4), 8000, 2, 16);
    ASSERT_EQ(fromSixteen.samples.size(), 1u);
    EXPECT_FLOAT_EQ(fromSixteen.samples[0], -0.25f);
}

} // namespace
} // namespace voxlinga::tone
