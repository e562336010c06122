// The romanisations: syllables checked by hand against the systems' published tables, and
// every syllable of the syllable table written in every system and read back.
#include "Romanisation.h"
#include "Jyutping.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

QT_BEGIN_NAMESPACE
// Failures show the text, not its bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace voxlinga {
namespace {

using R = Romanisation;

struct Written {
    const char* jyutping;
    Romanisation romanisation;
    const char* expected;
};

// Each from the system's own table of initials, finals and tones, or from a dictionary
// entry printed in it (romanisation/README.md names the sources).
const Written kHandChecked[] = {
    // Yale: the six tones, the h of the low ones before the coda, the marks on syllabic nasals.
    {"si1", R::Yale, "sī"},
    {"si2", R::Yale, "sí"},
    {"si3", R::Yale, "si"},
    {"si4", R::Yale, "sìh"},
    {"si5", R::Yale, "síh"},
    {"si6", R::Yale, "sih"},
    {"sik1", R::Yale, "sīk"},
    {"sik3", R::Yale, "sik"},
    {"sik6", R::Yale, "sihk"},
    {"zoeng1", R::Yale, "jēung"},
    {"jyut6", R::Yale, "yuht"},
    {"jyun4", R::Yale, "yùhn"},
    {"zyu1", R::Yale, "jyū"},
    {"ngo5", R::Yale, "ngóh"},
    {"ng5", R::Yale, "ńgh"},
    {"m4", R::Yale, "m̀h"},
    {"hai6", R::Yale, "haih"},
    {"caa4", R::Yale, "chàh"},
    {"maa1", R::Yale, "mā"},
    {"seoi1", R::Yale, "sēui"},
    {"ceot1", R::Yale, "chēut"},
    {"hoe1", R::Yale, "hēu"},
    {"gwong2", R::Yale, "gwóng"},
    {"jau5", R::Yale, "yáuh"},
    {"GWONG2", R::Yale, "gwóng"},
    // Cantonese Pinyin: dz and ts, oe/oey/oen, y for yu, 7 8 9 on p, t and k.
    {"zoeng1", R::CantonesePinyin, "dzoeng1"},
    {"jyut6", R::CantonesePinyin, "jyt9"},
    {"sik1", R::CantonesePinyin, "sik7"},
    {"sik3", R::CantonesePinyin, "sik8"},
    {"sik2", R::CantonesePinyin, "sik2"},
    {"ceot1", R::CantonesePinyin, "tsoet7"},
    {"heoi3", R::CantonesePinyin, "hoey3"},
    {"syu1", R::CantonesePinyin, "sy1"},
    {"m4", R::CantonesePinyin, "m4"},
    // Guangzhou: j q x before i and ü, ü without dots after them and y, é ê, gu ku, b d g codas.
    {"zoeng1", R::Guangzhou, "zêng1"},
    {"jyut6", R::Guangzhou, "yud6"},
    {"seoi1", R::Guangzhou, "sêu1"},
    {"sik1", R::Guangzhou, "xig1"},
    {"zi6", R::Guangzhou, "ji6"},
    {"ci4", R::Guangzhou, "qi4"},
    {"zyu1", R::Guangzhou, "ju1"},
    {"nyu5", R::Guangzhou, "nü5"},
    {"sei3", R::Guangzhou, "séi3"},
    {"hoe1", R::Guangzhou, "hê1"},
    {"gwong2", R::Guangzhou, "guong2"},
    {"gaau3", R::Guangzhou, "gao3"},
    {"gau6", R::Guangzhou, "geo6"},
    {"jan4", R::Guangzhou, "yen4"},
    {"sap6", R::Guangzhou, "seb6"},
    // IPA: Chao tone letters, the entering tones as their level tones.
    {"si1", R::Ipa, "si˥"},
    {"si4", R::Ipa, "si˨˩"},
    {"si5", R::Ipa, "si˩˧"},
    {"zoeng1", R::Ipa, "tsœŋ˥"},
    {"jyut6", R::Ipa, "jyt˨"},
    {"sik1", R::Ipa, "sɪk˥"},
    {"kwong3", R::Ipa, "kʷʰɔŋ˧"},
    {"seoi2", R::Ipa, "sɵy˧˥"},
    {"m4", R::Ipa, "m̩˨˩"},
    // Jyutping gives the text back as it is.
    {"NG5", R::Jyutping, "NG5"},
};

TEST(Romanise, HandCheckedSyllables)
{
    for (const Written& c : kHandChecked) {
        SCOPED_TRACE(std::string(c.jyutping) + " as " + keyOf(c.romanisation).toStdString());
        EXPECT_EQ(romanise(QString::fromUtf8(c.jyutping), c.romanisation), QString::fromUtf8(c.expected));
    }
}

TEST(Romanise, TextThatIsNoSyllableIsRefusedAndNamed)
{
    for (const char* text : {"si7", "si", "xi1", "sii1", "", "si1 ", "sí1"}) {
        for (const Romanisation romanisation : kRomanisations) {
            try {
                romanise(QString::fromUtf8(text), romanisation);
                ADD_FAILURE() << text << " taken as a syllable";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(std::string("\"") + text + "\""), std::string::npos) << e.what();
            }
        }
    }
}

// A view's spelling writes what romanise writes and keeps what no system writes; Jyutping
// needs none, so the dictionary's text is shown untouched.
TEST(SpellingFor, WritesSyllablesAndKeepsTheRest)
{
    EXPECT_FALSE(spellingFor(R::Jyutping));
    for (const Written& c : kHandChecked) {
        if (c.romanisation == R::Jyutping)
            continue;
        EXPECT_EQ(spellingFor(c.romanisation)(QString::fromUtf8(c.jyutping)), QString::fromUtf8(c.expected));
    }
    for (const char* text : {"si7", "xi1", ""})
        EXPECT_EQ(spellingFor(R::Yale)(QString::fromUtf8(text)), QString::fromUtf8(text));
}

// Where a system writes two syllables alike; the others come back as they went.
bool writtenLikeAnother(Romanisation romanisation, const std::string& initial, const std::string& final)
{
    const bool jyuLike = final == "yu" || final == "yun" || final == "yut";
    const bool uLike = final == "u" || final == "un" || final == "ut";
    switch (romanisation) {
    case R::Yale: // a for aa and a; yu for jyu, a bare yu and ju
        return final == "a" || (initial.empty() && jyuLike) || (initial == "j" && uLike);
    case R::Guangzhou: // gui for gui and gwi; yu for jyu and ju
        return ((initial == "gw" || initial == "kw") && final == "i") || (initial == "j" && uLike);
    default:
        return false;
    }
}

TEST(Romanise, EverySyllableInEverySystemReadsBack)
{
    const jyutping::Table& table = jyutping::table();
    struct Syllable {
        std::string initial, final, name;
    };
    std::vector<Syllable> syllables;
    for (const std::string& tone : table.tones) {
        for (const std::string& final : table.finals) {
            syllables.push_back({"", final, final + tone});
            for (const std::string& initial : table.initials)
                syllables.push_back({initial, final, initial + final + tone});
        }
        for (const std::string& nasal : table.nasals)
            syllables.push_back({"", "", nasal + tone});
    }
    for (const Romanisation romanisation : kRomanisations) {
        for (const Syllable& syllable : syllables) {
            SCOPED_TRACE(syllable.name + " as " + keyOf(romanisation).toStdString());
            const QString jyutping = QString::fromStdString(syllable.name);
            const QString written = romanise(jyutping, romanisation);
            ASSERT_FALSE(written.isEmpty());
            ASSERT_EQ(written, written.normalized(QString::NormalizationForm_C));
            const QString back = toJyutping(written, romanisation);
            if (writtenLikeAnother(romanisation, syllable.initial, syllable.final))
                EXPECT_EQ(romanise(back, romanisation), written) << back.toStdString();
            else
                EXPECT_EQ(back, jyutping);
            // Decomposed marks and capitals read back alike.
            EXPECT_EQ(toJyutping(written.normalized(QString::NormalizationForm_D).toUpper(), romanisation), back);
        }
    }
}

TEST(Romanise, SpellingsOfTwoSyllablesReadBackAsTheCommonOne)
{
    const Written cases[] = {
        {"maa1", R::Yale, "mā"},        {"jyu4", R::Yale, "yùh"},      {"jyut6", R::Yale, "yuht"},
        {"gui6", R::Guangzhou, "gui6"}, {"jyu4", R::Guangzhou, "yu4"}, {"jyun4", R::Guangzhou, "yun4"},
    };
    for (const Written& c : cases)
        EXPECT_EQ(toJyutping(QString::fromUtf8(c.expected), c.romanisation), QString::fromUtf8(c.jyutping))
            << c.expected;
}

TEST(Romanise, SpellingsTheSystemDoesNotWriteAreRefused)
{
    const struct {
        Romanisation romanisation;
        const char* text;
    } cases[] = {
        {R::Yale, "si1"},      {R::Yale, "shi"},  {R::CantonesePinyin, "sik1"}, {R::CantonesePinyin, "si7"},
        {R::Guangzhou, "zi6"}, {R::Ipa, "[si˥]"}, {R::Jyutping, "sī"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(toJyutping(QString::fromUtf8(c.text), c.romanisation), std::invalid_argument) << c.text;
}

TEST(RomaniseText, SyllablesAreWrittenAndEverythingElseKept)
{
    const struct {
        const char* text;
        Romanisation romanisation;
        const char* expected;
    } cases[] = {
        {"nei5 hou2!", R::Yale, "néih hóu!"},
        {"nei5hou2", R::Guangzhou, "néi5hou2"},
        {"字(zi6)字(zi6)", R::CantonesePinyin, "字(dzi6)字(dzi6)"},
        {"mp3 2024 ngo hou2\n", R::Yale, "mp3 2024 ngo hóu\n"},
        {"GWONG2dung1waa2", R::Ipa, "kʷɔŋ˧˥tʊŋ˥wa˧˥"},
        {"sik6 fan6", R::Jyutping, "sik6 fan6"},
        {"ho2ji5mp3", R::Yale, "ho2ji5mp3"},
        {"", R::Yale, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(romaniseText(QString::fromUtf8(c.text), c.romanisation), QString::fromUtf8(c.expected)) << c.text;
}

TEST(RomanisationKeys, EachKeyNamesItsSystem)
{
    const struct {
        Romanisation romanisation;
        const char* key;
    } keys[] = {{R::Jyutping, "jyutping"},
                {R::Yale, "yale"},
                {R::CantonesePinyin, "cantonese-pinyin"},
                {R::Guangzhou, "guangzhou"},
                {R::Ipa, "ipa"}};
    for (const auto& k : keys) {
        EXPECT_EQ(keyOf(k.romanisation), k.key);
        EXPECT_EQ(fromKey(QString::fromLatin1(k.key)), k.romanisation);
    }
    EXPECT_EQ(keyList(), "jyutping, yale, cantonese-pinyin, guangzhou, ipa");
    for (const char* other : {"Yale", "cantonese_pinyin", "", "ipa "})
        EXPECT_EQ(fromKey(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST(RomanisationNames, WithoutTranslatorTheNameIsTheSourceText)
{
    for (const Romanisation romanisation : kRomanisations)
        EXPECT_EQ(displayName(romanisation), QString::fromUtf8(displayNameSource(romanisation)));
    EXPECT_EQ(displayName(R::Guangzhou), "广州话拼音方案");
}

} // namespace
} // namespace voxlinga
