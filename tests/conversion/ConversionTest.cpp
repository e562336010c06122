#include "Conversion.h"
#include "Dictionary.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace voxlinga {
namespace {

// A small dictionary in store order: 行 has two readings, 。 one, so the scan's
// treatment of full-width punctuation shows.
Dictionary fixtureDictionary()
{
    return Dictionary::fromRows({
        {"行", "hang4"},
        {"行", "hong4"},
        {"请", "cing2"},
        {"字", "zi6"},
        {"文", "man4"},
        {"中", "zung1"},
        {"。", "dau6"},
        {"们", "mun4"},
        {"\xF0\xA0\x80\x80", "haa1"}, // U+20000, outside code page 936
    });
}

struct Case {
    const char* name;
    const char* input;
    const char* annotated;
    QStringList playList;
    QStringList buttons; // annotations of the pronunciation list
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConversionCases : public ::testing::TestWithParam<Case> {};

TEST_P(ConversionCases, ProducesTheThreeResults)
{
    const Case& c = GetParam();
    const Dictionary dictionary = fixtureDictionary();
    const ConversionResult result = convertText(QString::fromUtf8(c.input), dictionary);

    EXPECT_EQ(result.annotatedText, QString::fromUtf8(c.annotated));
    EXPECT_EQ(result.playListNames(), c.playList);
    QStringList buttons;
    for (const Pronunciation& pronunciation : result.pronunciations)
        buttons << result.annotationOf(pronunciation);
    EXPECT_EQ(buttons, c.buttons);
}

const QStringList none;

INSTANTIATE_TEST_SUITE_P(
    Scan, ConversionCases,
    ::testing::Values(
        Case{"Empty", "", "", none, none},
        Case{"SingleBytesOnly", "abc 123\r\n!", "", none, none},
        Case{"InitialTextKeepsOnlyKnownCharacters", "请在此输入需要发音的文字。", "请(cing2)文(man4)字(zi6)。(dau6)",
             {"cing2", "man4", "zi6", "dau6"}, {"请(cing2)", "文(man4)", "字(zi6)", "。(dau6)"}},
        Case{"TwoReadingsInStoreOrderPlayListTakesTheFirst", "行", "行(hang4)行(hong4)", {"hang4"},
             {"行(hang4)", "行(hong4)"}},
        Case{"SameCharacterTwice", "字字", "字(zi6)字(zi6)", {"zi6", "zi6"}, {"字(zi6)", "字(zi6)"}},
        Case{"LetterAndLineBreakBetweenCharacters", "中a\r\n文", "中(zung1)文(man4)", {"zung1", "man4"},
             {"中(zung1)", "文(man4)"}},
        Case{"EuroSignIsOneByteAndSwallowsNothing", "€中€文", "中(zung1)文(man4)", {"zung1", "man4"},
             {"中(zung1)", "文(man4)"}},
        Case{"UnencodableCharactersArePassedOver", "中😀\xF0\xA0\x80\x80文", "中(zung1)文(man4)", {"zung1", "man4"},
             {"中(zung1)", "文(man4)"}},
        Case{"SimplifiedCharacterIsAKeyLikeAnyOther", "们", "们(mun4)", {"mun4"}, {"们(mun4)"}},
        Case{"UnknownCharactersLeaveNoTrace", "在此", "", none, none}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace voxlinga
