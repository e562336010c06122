// Hundreds of damaged copies of a real dictionary: each either loads whole or ends in a
// DictionaryError, and so do its words; none may crash or hang the process, leave a child
// or leak a descriptor.
#include "DictionaryFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <random>
#include <sys/wait.h>

namespace voxlinga::test {
namespace {

constexpr std::size_t kPage = 4096;
constexpr int kCopiesPerKind = 80;

std::size_t openDescriptors()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

struct DamageKind {
    const char* name;
    // Damages `bytes` in place, drawing from `random`.
    void (*damage)(Bytes& bytes, std::mt19937& random);
};

// Sets a few random bytes within [from, to) to random values.
void scribble(Bytes& bytes, std::mt19937& random, std::size_t from, std::size_t to)
{
    const int count = std::uniform_int_distribution<int>(1, 12)(random);
    std::uniform_int_distribution<std::size_t> where(from, std::min(to, bytes.size()) - 1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int i = 0; i < count; ++i)
        bytes[where(random)] = static_cast<std::uint8_t>(value(random));
}

template <std::size_t Page> void scribbleOnPage(Bytes& bytes, std::mt19937& random)
{
    scribble(bytes, random, Page * kPage, (Page + 1) * kPage);
}

const DamageKind kKinds[] = {
    {"Truncated",
     [](Bytes& b, std::mt19937& r) { b.resize(std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(r)); }},
    // Mostly the header's clear part and its hidden region; the password then rarely matches.
    {"Header", [](Bytes& b, std::mt19937& r) { scribble(b, r, 0, 0xA0); }},
    {"UsageMaps", scribbleOnPage<1>},
    {"CatalogDefinition", scribbleOnPage<2>},
    {"Catalog", scribbleOnPage<3>},
    {"TableDefinition", scribbleOnPage<4>},
    {"DataPages", [](Bytes& b, std::mt19937& r) { scribble(b, r, 5 * kPage, 22 * kPage); }},
    {"WordsDefinition", scribbleOnPage<22>},
    {"WordsDataPages", [](Bytes& b, std::mt19937& r) { scribble(b, r, 23 * kPage, b.size()); }},
    // A whole page of noise where libmdb expects structure.
    {"RandomPage",
     [](Bytes& b, std::mt19937& r) {
         const auto page = std::uniform_int_distribution<std::size_t>(1, b.size() / kPage - 1)(r);
         std::uniform_int_distribution<int> value(0, 255);
         for (std::size_t i = page * kPage; i < (page + 1) * kPage; ++i)
             b[i] = static_cast<std::uint8_t>(value(r));
     }},
};

class DamagedCopies : public testing::TestWithParam<DamageKind> {};

TEST_P(DamagedCopies, LoadOrThrowDictionaryError)
{
    const auto rows = manyRows(3000);
    const auto words = neighbourWords(rows);
    const auto original = writeDictionary(rows, words, "739", 46371.5);
    ASSERT_EQ(original[22 * kPage], 0x02); // table cy's definition
    const auto whole = Dictionary::fromRows(rows);
    TempDir dir;
    const auto path = dir.path("tongue.mdb");
    const std::size_t descriptors = openDescriptors();
    std::mt19937 random(20261215u + static_cast<unsigned>(std::hash<std::string>{}(GetParam().name) % 1000));
    int loaded = 0;
    std::map<std::string, int> reasons; // shown, to see which defences the damage reached
    for (int copy = 0; copy < kCopiesPerKind; ++copy) {
        Bytes bytes = original;
        GetParam().damage(bytes, random);
        writeBytes(path, bytes);
        try {
            // Values may change unnoticed; rows, readings and words may not go missing.
            const auto dictionary = Dictionary::load(path, "739");
            EXPECT_EQ(dictionary.rowCount() - dictionary.skippedRowCount(), whole.rowCount() - whole.skippedRowCount())
                << "copy " << copy;
            ++loaded;
            EXPECT_EQ(Words::load(path, "739", dictionary).wordCount(), words.size()) << "copy " << copy;
        } catch (const DictionaryError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Cannot read " + path + ": ", 0), 0u) << message;
            ++reasons[message.substr(std::min(message.size(), path.size() + 14))];
        } catch (const std::exception& e) {
            ADD_FAILURE() << "copy " << copy << ": not a DictionaryError: " << e.what();
        }
    }
    std::cout << GetParam().name << ": " << loaded << " of " << kCopiesPerKind << " copies loaded\n";
    for (const auto& [reason, count] : reasons)
        std::cout << "  " << count << " x " << reason << "\n";
    int status = 0;
    EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1) << "a reader process was left behind";
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(openDescriptors(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Seeded, DamagedCopies, testing::ValuesIn(kKinds),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace voxlinga::test
