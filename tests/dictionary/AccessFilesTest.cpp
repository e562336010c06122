// Files made by Microsoft Access itself, which no code of ours wrote, loaded as dictionaries
// (tests/jet reads them as plain tables).
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace voxlinga::test {
namespace {

struct AccessRefusalCase {
    const char* name;
    const char* file;
    const char* password;
    const char* reason;
};

class AccessRefusal : public testing::TestWithParam<AccessRefusalCase> {};

TEST_P(AccessRefusal, NamesTheReason)
{
    const auto& c = GetParam();
    const auto path = fixture(c.file);
    const auto message = dictionaryError([&] { Dictionary::load(path, c.password); });
    EXPECT_EQ(message, "Cannot read " + path + ": " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    RealFiles, AccessRefusal,
    testing::Values(AccessRefusalCase{"Access2000AsDictionary", "jet4-password.mdb", "password", "it has no table yy"},
                    AccessRefusalCase{"NoPasswordAsDictionary", "jet4-no-password.mdb", "739", "it has no table yy"},
                    AccessRefusalCase{"EmptyDatabase", "jet4-empty.mdb", "739", "it has no table yy"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace voxlinga::test
