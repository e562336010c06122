// Files made by Microsoft Access itself, which no code of ours wrote, read as plain tables.
#include "AccessFixtures.h"
#include "JetReader.h"

#include <gtest/gtest.h>

namespace voxlinga::test {
namespace {

struct AccessTableCase {
    const char* name;
    const char* file;
    const char* password;
};

class AccessTable : public testing::TestWithParam<AccessTableCase> {};

TEST_P(AccessTable, ReadsTable1)
{
    const auto& c = GetParam();
    const auto content = jet::readTable(fixture(c.file), c.password, "Table1");
    EXPECT_EQ(content.columns, (std::vector<std::string>{"ID", "Data"}));
    EXPECT_EQ(content.rows, (std::vector<std::vector<std::string>>{{"1", "One"}, {"2", "Two"}, {"3", "Three"}}));
}

INSTANTIATE_TEST_SUITE_P(RealFiles, AccessTable,
                         testing::Values(AccessTableCase{"Access2000Password", "jet4-password.mdb", "password"},
                                         AccessTableCase{"Access2003Password", "jet4-2003-password.mdb", "password"},
                                         AccessTableCase{"NoPasswordAnyGiven", "jet4-no-password.mdb", "739"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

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
    const auto message = readError([&] { jet::readTable(path, c.password, "Table1"); });
    EXPECT_EQ(message, "Cannot read " + path + ": " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    RealFiles, AccessRefusal,
    testing::Values(
        AccessRefusalCase{"Access2000WrongPassword", "jet4-password.mdb", "Password", "the database password is wrong"},
        AccessRefusalCase{"Access2003WrongPassword", "jet4-2003-password.mdb", "", "the database password is wrong"},
        AccessRefusalCase{"EmptyDatabaseTable1", "jet4-empty.mdb", "739", "it has no table Table1"},
        AccessRefusalCase{"Jet3", "jet3-types.mdb", "",
                          "it is a Jet 3 (Access 97) database; a Jet 4 (Access 2000-2003) database is needed"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MissingTable, IsAnErrorOfItsOwn)
{
    EXPECT_THROW(jet::readTable(fixture("jet4-empty.mdb"), "739", "Table1"), jet::MissingTableError);
}

} // namespace
} // namespace voxlinga::test
