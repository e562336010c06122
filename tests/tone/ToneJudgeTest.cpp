// The judge and the range finder on contours whose tone and voice are known.
#include "ToneJudge.h"

#include <gtest/gtest.h>

#include <limits>

namespace voxlinga::tone {
namespace {

// Maps each level through range.semitones(), so judging the result on the same range should lead
// back to the tone whose levels went in.
Contour onRange(const Levels& levels, const VoiceRange& range)
{
    Contour contour{};
    for (int point = 0; point < kContourPoints; ++point)
        contour[size_t(point)] = range.semitones(levels[size_t(point)]);
    return contour;
}

TEST(ToneJudge, EveryStandardShapeIsItsOwnToneInLowAndHighVoices)
{
    // The ranges differ in height and in width, 9 semitones against 7, so a judge that only
    // shifted the pitch without scaling it would not be enough.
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
    // A range spans levels 1 to 5, so 8..17 has 2.25 semitones a level. Pitch 11 is then level 1 +
    // 3 / 2.25 = 2.33, judged tone 6, and 12.5 is level 3, judged tone 3. On 15..24 the same 11
    // lies 4 semitones below the bottom.
    const Contour level{11, 11, 11, 11, 11};
    EXPECT_EQ(judge(level, man).tone, 6);
    EXPECT_EQ(judge(Contour{12.5, 12.5, 12.5, 12.5, 12.5}, man).tone, 3);
    EXPECT_EQ(judge(level, woman).tone, 4);
}

TEST(RangeFinder, ThreeKnownTonesGiveTheVoicesRange)
{
    const VoiceRange voice{10, 19};
    RangeFinder finder;
    // Before the first attempt there is no range at all, so callers must check the result before
    // they use it.
    EXPECT_FALSE(finder.range());
    for (const int tone : {1, 3, 4})
        finder.add(tone, onRange(standardLevels(tone), voice));
    ASSERT_TRUE(finder.range());
    EXPECT_NEAR(finder.range()->bottom, 10, 1e-9);
    EXPECT_NEAR(finder.range()->top, 19, 1e-9);

    // An attempt said a semitone high moves the range, and the tone counts once
    // however many attempts it holds.
    RangeFinder moved = finder;
    // Works on a copy, so the finder above keeps its three attempts. After 50 more of tone 1 the
    // count stops at kMemory. The top rises above 19.2 towards the 20 of the new attempts but
    // stays below it, because tones 3 and 4 still speak for the old range.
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
    // Tone 3 is taken as the middle of the scale: with 9 semitones in all, 20 at level 3 puts the
    // bottom at 15.5 and the top at 24.5.
    EXPECT_NEAR(finder.range()->level(20), 3, 1e-9);
    EXPECT_NEAR(finder.range()->top - finder.range()->bottom, 9, 1e-9);
}

TEST(RangeFinder, AContourNoTrackerGivesIsNotHeard)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // One bad point is enough to refuse a contour, wherever it stands. Finite values count as bad
    // too: five times 1e308 overflows a double when summed, and -30 and 90 lie outside the pitches
    // the tracker can give.
    for (const Contour& bad :
         {Contour{nan, nan, nan, nan, nan}, Contour{20, 20, nan, 20, 20}, Contour{inf, 20, 20, 20, 20},
          Contour{20, 20, 20, 20, -inf}, Contour{1e308, 1e308, 1e308, 1e308, 1e308}, Contour{-30, -30, -30, -30, -30},
          Contour{20, 20, 20, 20, 90}}) {
        RangeFinder finder;
        // Both ways in have to refuse the contour, since a single NaN or infinity let through
        // would spoil whatever is computed from it later.
        finder.setHeard(1, bad, 3);
        finder.add(3, bad);
        EXPECT_TRUE(finder.isEmpty()) << bad[0] << " " << bad[2] << " " << bad[4];
        EXPECT_FALSE(finder.range());
    }
    // The tracker's own lowest and highest pitches are heard.
    const double low = hzToSemitones(kLowestHz), high = hzToSemitones(kHighestHz);
    RangeFinder finder;
    finder.setHeard(1, Contour{high, high, high, high, high}, 2);
    finder.add(4, Contour{low, low, low, low, low});
    EXPECT_EQ(finder.heard(1).second, 2);
    EXPECT_EQ(finder.heard(4).second, 1);
}

TEST(ToneJudge, EveryVerdictNamesATone)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const Contour level{20, 20, 20, 20, 20}, unknown{nan, nan, nan, nan, nan};
    struct Case {
        Contour contour;
        VoiceRange range;
    };
    // Besides NaN and infinite input, the cases hold a range of no width, 15..15, where turning a
    // pitch into a level would divide by zero.
    for (const Case& c :
         {Case{unknown, VoiceRange{10, 19}}, Case{level, VoiceRange{nan, nan}}, Case{level, VoiceRange{15, 15}},
          Case{level, VoiceRange{-inf, inf}}, Case{Contour{inf, inf, inf, inf, inf}, VoiceRange{10, 19}}}) {
        const Verdict verdict = judge(c.contour, c.range);
        // NaN compares false with everything, so a choice made by comparisons alone could end
        // without a tone; the verdict must still lie within 1 to 6.
        EXPECT_GE(verdict.tone, 1) << c.range.bottom << ".." << c.range.top;
        EXPECT_LE(verdict.tone, 6) << c.range.bottom << ".." << c.range.top;
    }
}

} // namespace
} // namespace voxlinga::tone

namespace voxlinga::tone {
namespace {

TEST(ToneJudge, ContoursNoToneHasAreSaidToBeNone)
{
    const VoiceRange range{10, 18}; // two semitones a level
    // Does the work of onRange() for levels written by hand, which may lie off the scale: on this
    // range level 5 is 18 semitones and level -3 is 10 - 4 * 2 = 2.
    auto contour = [&](Levels levels) {
        Contour semitones{};
        for (size_t i = 0; i < levels.size(); ++i)
            semitones[i] = range.semitones(levels[i]);
        return semitones;
    };
    struct Case {
        const char* name;
        Levels levels;
        bool isATone;
        const char* description; // for a contour that is none
    };
    // The descriptions give the ends as whole levels within 1 to 5: 4.9 to 2.1 reads as 5 to 2,
    // and a contour held at -3 is said to stay at 1.
    const Case cases[] = {
        {"Mandarin's 51 fall", {5.0, 4.2, 3.0, 1.9, 1.0}, false, "not a Cantonese tone contour: it falls from 5 to 1"},
        {"a fall from 5 to 2", {4.9, 4.4, 3.6, 2.8, 2.1}, false, "not a Cantonese tone contour: it falls from 5 to 2"},
        {"a rise bent to 35", {3.0, 3.4, 4.0, 4.6, 5.0}, false, "not a Cantonese tone contour: it rises from 3 to 5"},
        {"far below every tone", {-3, -3, -3, -3, -3}, false, "not a Cantonese tone contour: it stays at 1"},
        {"tone 1", {4.8, 4.8, 4.8, 4.8, 4.7}, true, ""},
        {"tone 2", {1.3, 1.2, 2.6, 4.0, 4.7}, true, ""},
        {"tone 4, falling a little low in the voice", {1.9, 1.5, 1.2, 1.0, 1.0}, true, ""},
        {"tone 5", {1.5, 1.7, 2.5, 3.0, 3.2}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Verdict verdict = judge(contour(c.levels), range);
        // A verdict carries a tone from 1 to 6 even for contours like these, so isATone is what
        // tells whether that tone may be believed.
        EXPECT_EQ(verdict.isATone, c.isATone);
        if (!c.isATone) {
            EXPECT_EQ(describeNonTone(verdict.shape()), c.description);
        }
    }
}

} // namespace
} // namespace voxlinga::tone
