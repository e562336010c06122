// The listening drill's model: which syllables make confusable pairs, the order the pairs
// come in, and the score.
#include "ListeningDrill.h"

#include <QSet>

#include <gtest/gtest.h>

namespace voxlinga {

void PrintTo(const SyllablePair& pair, std::ostream* out)
{
    *out << pair.first.toStdString() << "/" << pair.second.toStdString() << " (" << int(pair.contrast) << ")";
}

namespace {

TEST(ConfusablePairs, EachContrastWithTheSyllablesThatExist)
{
    struct Case {
        const char* syllable;
        QStringList bank;
        std::vector<SyllablePair> pairs;
    };
    const Case cases[] = {
        {"si3", {"si3", "si6"}, {{"si3", "si6", Contrast::Tones3And6}}},
        {"si6", {"si3", "si4", "si6"}, {{"si3", "si6", Contrast::Tones3And6}, {"si4", "si6", Contrast::Tones4And6}}},
        {"SI2", {"si2", "si5"}, {{"si2", "si5", Contrast::Tones2And5}}},
        {"si1", {"si1", "si3"}, {{"si1", "si3", Contrast::Tones1And3}}},
        {"nei5",
         {"nei5", "nei2", "lei5"},
         {{"nei2", "nei5", Contrast::Tones2And5}, {"nei5", "lei5", Contrast::InitialsNAndL}}},
        {"lei5", {"nei5", "lei5"}, {{"nei5", "lei5", Contrast::InitialsNAndL}}},
        {"ngo5", {"ngo5", "o5"}, {{"o5", "ngo5", Contrast::InitialNgOrNone}}},
        {"ngaam1",
         {"ngaam1", "aam1", "ngaap1"},
         {{"aam1", "ngaam1", Contrast::InitialNgOrNone}, {"ngaap1", "ngaam1", Contrast::FinalStopOrNasal}}},
        {"sing1", {"sing1", "sik1"}, {{"sik1", "sing1", Contrast::FinalStopOrNasal}}},
        {"sat1",
         {"sat1", "sat3", "san1"},
         {{"sat1", "sat3", Contrast::Tones1And3}, {"sat1", "san1", Contrast::FinalStopOrNasal}}},
        {"sap6", {"sap6", "sam6"}, {{"sap6", "sam6", Contrast::FinalStopOrNasal}}},
        // A stop ends no syllable of tones 2, 4 or 5; a syllabic nasal has no initial or final.
        {"sing2", {"sing2", "sik2"}, {}},
        {"ng5", {"ng5", "ng2", "m5"}, {{"ng2", "ng5", Contrast::Tones2And5}}},
        // What the bank lacks is no partner; a name that is no syllable has none.
        {"si3", {"si3"}, {}},
        {"xyz1", {"xyz1", "xyz3"}, {}},
    };
    for (const Case& c : cases) {
        const QSet<QString> bank(c.bank.begin(), c.bank.end());
        EXPECT_EQ(confusablePairs(QString::fromLatin1(c.syllable), [&](const QString& s) { return bank.contains(s); }),
                  c.pairs)
            << c.syllable;
    }
}

const QStringList kBank{"SI3", "SI6", "HOU2", "HOU5", "BAA1", "BAA3", "NAAM4", "LAAM4"};

// The pairs of one round, in the order they come.
std::vector<SyllablePair> round(ListeningDrill& drill, std::vector<bool>* fromText = nullptr)
{
    std::vector<SyllablePair> pairs;
    const SyllablePair first = drill.pair();
    do {
        pairs.push_back(drill.pair());
        if (fromText)
            fromText->push_back(drill.fromText());
        EXPECT_TRUE(drill.playedSyllable() == drill.pair().first || drill.playedSyllable() == drill.pair().second);
        drill.next();
    } while (!(drill.pair() == first) && pairs.size() < 100);
    return pairs;
}

TEST(ListeningDrill, TheTextsPairsComeFirstThenTheBanksEachOnce)
{
    // hou2 is in the text twice, si6's pair with si3 is the same pair as si3's, gam1 is not in the bank.
    ListeningDrill drill({"hou2", "gam1", "si6", "hou2", "si3"}, kBank, 7);
    std::vector<bool> fromText;
    const std::vector<SyllablePair> pairs = round(drill, &fromText);
    const std::vector<SyllablePair> textPairs{{"hou2", "hou5", Contrast::Tones2And5},
                                              {"si3", "si6", Contrast::Tones3And6}};
    ASSERT_GE(pairs.size(), textPairs.size());
    EXPECT_EQ(std::vector<SyllablePair>(pairs.begin(), pairs.begin() + 2), textPairs);
    EXPECT_EQ(fromText, (std::vector<bool>{true, true, false, false}));
    // Then the bank's other pairs, none again.
    std::vector<SyllablePair> rest(pairs.begin() + 2, pairs.end());
    std::sort(rest.begin(), rest.end(), [](const SyllablePair& a, const SyllablePair& b) { return a.first < b.first; });
    EXPECT_EQ(rest, (std::vector<SyllablePair>{{"baa1", "baa3", Contrast::Tones1And3},
                                               {"naam4", "laam4", Contrast::InitialsNAndL}}));
}

TEST(ListeningDrill, TheSameSeedAsksTheSameQuestions)
{
    ListeningDrill a({}, kBank, 3);
    ListeningDrill b({}, kBank, 3);
    for (int i = 0; i < 12; ++i, a.next(), b.next()) {
        EXPECT_EQ(a.pair(), b.pair());
        EXPECT_EQ(a.playedChoice(), b.playedChoice());
    }
}

TEST(ListeningDrill, TheFirstAnswerCountsAndTheWeakestContrastsShow)
{
    ListeningDrill drill({"si3", "hou2", "baa1"}, kBank, 11);
    // Answers by contrast: right or wrong, one question each, in the text's order.
    struct Step {
        bool right;
        bool answerAgain; // a second answer, the other way, changes nothing
    };
    const Step steps[] = {{false, true}, {true, false}, {false, false}};
    for (const Step& step : steps) {
        const int choice = step.right ? drill.playedChoice() : 1 - drill.playedChoice();
        EXPECT_EQ(drill.answer(choice), step.right);
        if (step.answerAgain) {
            EXPECT_EQ(drill.answer(1 - choice), !step.right);
        }
        EXPECT_EQ(drill.answered(), choice);
        drill.next();
        EXPECT_FALSE(drill.answered());
    }
    EXPECT_EQ(drill.total().asked, 3);
    EXPECT_EQ(drill.total().right, 1);
    EXPECT_EQ(drill.tally(Contrast::Tones3And6).asked, 1);
    EXPECT_EQ(drill.tally(Contrast::Tones3And6).right, 0);
    EXPECT_EQ(drill.tally(Contrast::Tones2And5).right, 1);
    EXPECT_EQ(drill.weakest(), (std::vector<Contrast>{Contrast::Tones3And6, Contrast::Tones1And3}));
}

TEST(ListeningDrill, WeakestIsTheLowestShareRight)
{
    // si3/si6 twice (one right), baa1/baa3 once (wrong), hou2/hou5 once (right): 1/3 is weakest.
    ListeningDrill drill({"si3", "baa1", "hou2"}, {"SI3", "SI6", "HOU2", "HOU5", "BAA1", "BAA3"}, 5);
    const bool rightAnswers[] = {true, false, true, false};
    for (bool right : rightAnswers) {
        drill.answer(right ? drill.playedChoice() : 1 - drill.playedChoice());
        drill.next();
    }
    EXPECT_EQ(drill.weakest(), (std::vector<Contrast>{Contrast::Tones1And3, Contrast::Tones3And6}));
}

TEST(ListeningDrill, NothingToDrillWithoutPairs)
{
    ListeningDrill drill({"si3"}, {"SI3", "BAA1"}, 1);
    EXPECT_TRUE(drill.isEmpty());
    drill.next();
    EXPECT_FALSE(drill.answer(0));
    EXPECT_EQ(drill.total().asked, 0);
}

} // namespace
} // namespace voxlinga
