#include "JetHeader.h"
#include "AccessFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace voxlinga::test {
namespace {

struct AccessHeaderCase {
    const char* name;
    const char* file;
    std::uint8_t version;
    std::u16string password;
    double wholeDays; // of the creation date; NaN where it is not checked
};

class AccessHeader : public testing::TestWithParam<AccessHeaderCase> {};

TEST_P(AccessHeader, DecodesVersionPasswordAndDate)
{
    const auto& c = GetParam();
    const auto bytes = readBytes(fixture(c.file));
    const auto header = jet::readHeader(bytes.data(), bytes.size());
    ASSERT_TRUE(header.fields);
    EXPECT_EQ(header.fields->version, c.version);
    EXPECT_EQ(header.fields->password, c.password);
    if (!std::isnan(c.wholeDays)) {
        EXPECT_EQ(std::floor(header.fields->creationDate), c.wholeDays);
    }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, AccessHeader,
                         testing::Values(
                             // The worked example of the format notes: created 2022-01-07 16:14:46.
                             AccessHeaderCase{"Access2000Password", "jet4-password.mdb", 1, u"password", 44568},
                             AccessHeaderCase{"Access2003Password", "jet4-2003-password.mdb", 1, u"password", NAN},
                             AccessHeaderCase{"NoPassword", "jet4-no-password.mdb", 1, u"", NAN},
                             AccessHeaderCase{"Jet3", "jet3-types.mdb", 0, u"", NAN}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct WrittenHeaderCase {
    const char* name;
    std::u16string password;
    double creationDate;
};

class WrittenHeader : public testing::TestWithParam<WrittenHeaderCase> {};

TEST_P(WrittenHeader, ReadsBackWhatWasWritten)
{
    const auto& c = GetParam();
    std::vector<std::uint8_t> page(jet::kPageSize, 0);
    jet::writeHeader(page.data(), c.password, c.creationDate);
    const auto header = jet::readHeader(page.data(), page.size());
    ASSERT_TRUE(header.fields);
    EXPECT_EQ(header.fields->version, jet::kVersionJet4);
    EXPECT_EQ(header.fields->password, c.password);
    EXPECT_EQ(header.fields->creationDate, c.creationDate);
    // The clear part of the header is what Access writes.
    const std::vector<std::uint8_t> start(page.begin(), page.begin() + 0x18);
    const std::vector<std::uint8_t> expected = {0x00, 0x01, 0x00, 0x00, 'S', 't', 'a', 'n',  'd',  'a', 'r', 'd',
                                                ' ',  'J',  'e',  't',  ' ', 'D', 'B', 0x00, 0x01, 0,   0,   0};
    EXPECT_EQ(start, expected);
}

INSTANTIATE_TEST_SUITE_P(Passwords, WrittenHeader,
                         testing::Values(WrittenHeaderCase{"ThreeDigits", u"739", 46371.25},
                                         WrittenHeaderCase{"None", u"", 46371.25},
                                         WrittenHeaderCase{"TwentyCharacters", u"abcdefghijklmnopqrst", 36526.5},
                                         WrittenHeaderCase{"NonAscii", u"\u5bc6\u78bc\u00e4", 44568.67692},
                                         WrittenHeaderCase{"DateBeforeEpoch", u"pw", -3.75}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(WrittenHeaderBytes, PasswordFieldIsMaskedByTheRc4StreamAndTheDate)
{
    // With day 0 the date mask is zero, so an empty password field holds the bare keystream.
    std::vector<std::uint8_t> page(jet::kPageSize, 0);
    jet::writeHeader(page.data(), u"", 0.5);
    const std::vector<std::uint8_t> field(page.begin() + 0x42, page.begin() + 0x42 + 40);
    const std::vector<std::uint8_t> keystream = {0x86, 0xfb, 0xec, 0x37, 0x5d, 0x44, 0x9c, 0xfa, 0xc6, 0x5e,
                                                 0x28, 0xe6, 0x13, 0xb6, 0x8a, 0x60, 0x54, 0x94, 0x7b, 0x36,
                                                 0xf5, 0x72, 0xdf, 0xb1, 0x77, 0xf4, 0x13, 0x43, 0xcf, 0xaf,
                                                 0xb1, 0x33, 0x34, 0x61, 0x79, 0x5b, 0x92, 0xb5, 0x7c, 0x2a};
    EXPECT_EQ(field, keystream);

    // Day 44568 (0xAE18) masks each UTF-16 unit as in the format notes' example.
    jet::writeHeader(page.data(), u"password", 44568.67692);
    EXPECT_EQ(page[0x42] ^ 0x86, 0x68); // 'p' ^ 0x18
    EXPECT_EQ(page[0x43] ^ 0xfb, 0xae); // 0x00 ^ 0xae
}

TEST(WrittenHeaderBytes, RefusesAPasswordOverTwentyCharacters)
{
    std::vector<std::uint8_t> page(jet::kPageSize, 0);
    EXPECT_NO_THROW(jet::writeHeader(page.data(), u"abcdefghijklmnopqrst", 1.0));
    try {
        jet::writeHeader(page.data(), u"abcdefghijklmnopqrstu", 1.0);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        // The same words as the database writer's refusal.
        EXPECT_STREQ(e.what(), "the database password is longer than 20 characters");
    }
}

struct BadHeaderCase {
    const char* name;
    std::size_t size;
    std::size_t patchAt;
    std::uint16_t patch; // XORed into the two bytes at patchAt, low byte first
    jet::HeaderProblem problem;
};

class BadHeader : public testing::TestWithParam<BadHeaderCase> {};

TEST_P(BadHeader, IsReportedNotRead)
{
    const auto& c = GetParam();
    std::vector<std::uint8_t> page(jet::kPageSize, 0);
    jet::writeHeader(page.data(), u"739", 46371.25);
    page[c.patchAt] ^= static_cast<std::uint8_t>(c.patch);
    page[c.patchAt + 1] ^= static_cast<std::uint8_t>(c.patch >> 8);
    const auto header = jet::readHeader(page.data(), c.size);
    EXPECT_FALSE(header.fields);
    EXPECT_EQ(header.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, BadHeader,
    testing::Values(BadHeaderCase{"Empty", 0, 0, 0, jet::HeaderProblem::TooShort},
                    BadHeaderCase{"CutInTheMaskedRegion", 0x80, 0, 0, jet::HeaderProblem::TooShort},
                    BadHeaderCase{"PageTypeNotZero", 4096, 0, 0x01, jet::HeaderProblem::NotJet},
                    BadHeaderCase{"SignatureChanged", 4096, 5, 0x20, jet::HeaderProblem::NotJet},
                    // 46371.25 is 0x40E6A468...; these flips turn its exponent to all ones (NaN).
                    BadHeaderCase{"CreationDateUnreadable", 4096, 0x78, 0x3F10, jet::HeaderProblem::UnreadableDate}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace voxlinga::test
