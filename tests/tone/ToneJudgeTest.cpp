// The judge and the range finder on contours whose tone and voice are known.
#include "ToneJudge.h"

#include <gtest/gtest.h>

namespace voxlinga::tone {
namespace {

Contour onRange(const Levels& levels, const VoiceRange& range)
{
    Contour contour{};
    for (int point = 0; point < kContourPoints; ++point)
        contour[size_t(point)] = range.semitones(levels[size_t(point)]);
    return contour;
}

TEST(ToneJudge, EveryStandardShapeIsItsOwnToneInLowAndHighVoices)
{
    for (const VoiceRange range : {VoiceRange{8, 17}, VoiceRange{20, 27}})
        for (int tone = 1; tone <= 6; ++tone)
            EXPECT_EQ(judge(onRange(standardLevels(tone), range), range).tone, tone)
                << "tone " << tone << " on " << range.bottom << ".." << range.top;
}

TEST(ToneJudge, TheSameContourIsAnotherToneInAnotherVoice)
{
    // A level pitch 3 semitones above a man's bottom: his tone 3; for a woman whose
    // bottom lies above it, her lowest tone.
    const VoiceRange man{8, 17}, woman{15, 24};
    const Contour level{11, 11, 11, 11, 11};
    EXPECT_EQ(judge(level, man).tone, 6);
    EXPECT_EQ(judge(Contour{12.5, 12.5, 12.5, 12.5, 12.5}, man).tone, 3);
    EXPECT_EQ(judge(level, woman).tone, 4);
}

TEST(RangeFinder, ThreeKnownTonesGiveTheVoicesRange)
{
    const VoiceRange voice{10, 19};
    RangeFinder finder;
    EXPECT_FALSE(finder.range());
    for (const int tone : {1, 3, 4})
        finder.add(tone, onRange(standardLevels(tone), voice));
    ASSERT_TRUE(finder.range());
    EXPECT_NEAR(finder.range()->bottom, 10, 1e-9);
    EXPECT_NEAR(finder.range()->top, 19, 1e-9);

    // An attempt said a semitone high moves the range, and the tone counts once
    // however many attempts it holds.
    RangeFinder moved = finder;
    for (int i = 0; i < 50; ++i)
        moved.add(1, onRange(standardLevels(1), VoiceRange{11, 20}));
    EXPECT_EQ(moved.heard(1).second, RangeFinder::kMemory);
    EXPECT_GT(moved.range()->top, 19.2);
    EXPECT_LT(moved.range()->top, 20);
}

TEST(RangeFinder, OneToneAloneGivesATypicalSpanAroundIt)
{
    RangeFinder finder;
    finder.add(3, Contour{20, 20, 20, 20, 20});
    ASSERT_TRUE(finder.range());
    EXPECT_NEAR(finder.range()->level(20), 3, 1e-9);
    EXPECT_NEAR(finder.range()->top - finder.range()->bottom, 9, 1e-9);
}

} // namespace
} // namespace voxlinga::tone
