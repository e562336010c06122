// The dictionary compiled into one file in the user's cache: the same characters and words as
// a full read of tongue.mdb, never a stale, damaged, foreign or half-written file.
#include "CompiledDictionary.h"
#include "DictionaryFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace voxlinga::test {
namespace {

const std::vector<DictionaryRow> kRows = {{"\xe8\xa1\x8c", "hang4"},                    // 行
                                          {"\xe8\xa1\x8c", "hong4"},                    // 行
                                          {"\xe5\xa5\xbd", "hou2"},                     // 好
                                          {"\xe5\xa5\xbd", ""},                         // skipped: no syllable
                                          {"\xe9\x8a\x80", "ngan4"},                    // 銀
                                          {"\xf0\xa1\x83\x89", "gaa3"}};                // U+210C9, beyond the BMP
const std::vector<WordRow> kWords = {{"\xe9\x8a\x80\xe8\xa1\x8c", "ngan4 hong4", "50"}, // 銀行
                                     {"\xe5\xa5\xbd\xe8\xa1\x8c", "hou2 haang4", "7"}}; // 好行: haang4 no reading
const std::vector<DictionaryRow> kOtherRows = {{"\xe8\xa1\x8c", "haang4"}};             // 行

// Every reading of the characters, the counts and the cut of a text: what a conversion sees.
std::string describe(const Dictionary& dictionary, const Words& words)
{
    std::string text =
        std::to_string(dictionary.rowCount()) + " rows, " + std::to_string(dictionary.skippedRowCount()) + " skipped:";
    for (const char32_t c : {U'\u884c', U'\u597d', U'\u9280', U'\U000210C9'}) {
        text += ' ';
        for (const std::string_view reading : dictionary.readings(c))
            text += std::string(reading) + '/';
    }
    text += " words " + std::to_string(words.wordCount()) + ":";
    const std::u32string sample = U"\u9280\u884c\u597d\u884c\u884c\u9280\u884c";
    WordCutter cutter(words);
    for (const CutWord& cut : cutter.cut(sample.data(), sample.data() + sample.size())) {
        text += ' ' + std::to_string(cut.start) + '+' + std::to_string(cut.size) + '=';
        for (std::size_t k = 0; k < cut.size; ++k)
            text += words.readingPositions(cut.word)[k] != Words::kNotAReading
                        ? std::to_string(words.readingPositions(cut.word)[k]) + ','
                        : std::string(words.syllable(cut.word, k)) + ',';
    }
    return text;
}

std::string describe(const LoadedDictionary& loaded)
{
    return describe(loaded.dictionary, loaded.words);
}

// Replaced the way a package upgrade replaces a file: a new file renamed over the old.
void replaceDictionary(const std::string& path, const std::vector<DictionaryRow>& rows)
{
    writeDictionaryFile(path + ".new", rows, "739");
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

class CompiledDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeDictionaryFile(m_path, kRows, kWords, "739");
        const Dictionary dictionary = Dictionary::load(m_path, "739");
        m_expected = describe(dictionary, Words::load(m_path, "739", dictionary));
    }

    LoadedDictionary load() const { return loadDictionary(m_path, "739", m_compiled); }
    DictionarySource source() const { return CompiledDictionary::sourceOf(m_path, "739"); }

    TempDir m_dir;
    const std::string m_path = m_dir.path("tongue.mdb");
    const std::string m_compiled = m_dir.path("cache/voxlinga/tongue.cache");
    std::string m_expected;
};

TEST_F(CompiledDictionaryTest, GivesWhatTheFileHoldsAndIsNotRewrittenWhileTheFileStaysTheSame)
{
    EXPECT_EQ(describe(load()), m_expected);
    const Bytes made = readBytes(m_compiled);
    ASSERT_FALSE(made.empty());
    const std::optional<LoadedDictionary> mapped = CompiledDictionary::open(m_compiled, source());
    ASSERT_TRUE(mapped);
    EXPECT_EQ(describe(*mapped), m_expected);
    EXPECT_EQ(describe(load()), m_expected);
    EXPECT_EQ(readBytes(m_compiled), made);
    // The file itself, as --no-cache reads it.
    EXPECT_EQ(describe(loadDictionary(m_path, "739", "")), m_expected);
}

TEST_F(CompiledDictionaryTest, AReplacedFileIsReadAgain)
{
    load();
    replaceDictionary(m_path, kOtherRows);
    EXPECT_EQ(describe(load()), describe(Dictionary::fromRows(kOtherRows), Words()));
}

TEST_F(CompiledDictionaryTest, HidesNoDamageAndNoWrongPassword)
{
    load();
    EXPECT_NE(dictionaryError([&] { loadDictionary(m_path, "wrong", m_compiled); }), "");
    // Cut to its first pages, as a full disk leaves a copy.
    ASSERT_EQ(truncate(m_path.c_str(), 4 * 4096), 0);
    EXPECT_NE(dictionaryError([&] { load(); }), "");
}

// Each way a file can be damaged, over the whole file: never a changed reading. A damaged
// file is refused (and then made again), or gives exactly what the good one gives.
TEST_F(CompiledDictionaryTest, DamageAnywhereNeverChangesAReading)
{
    load();
    const Bytes good = readBytes(m_compiled);
    constexpr std::size_t kPage = 4096;
    const std::size_t pages = (good.size() + kPage - 1) / kPage;
    struct Damage {
        std::string name;
        std::function<void(Bytes&)> apply;
    };
    std::vector<Damage> damages = {
        {"emptied", [](Bytes& b) { b.clear(); }},
        {"a byte more", [](Bytes& b) { b.push_back(0); }},
        {"a byte less", [](Bytes& b) { b.pop_back(); }},
        {"header zeroed", [](Bytes& b) { std::fill(b.begin(), b.begin() + std::min<std::size_t>(b.size(), 256), 0); }},
    };
    for (std::size_t page = 0; page < pages; ++page) {
        damages.push_back({"cut at page " + std::to_string(page), [page](Bytes& b) { b.resize(page * kPage); }});
        damages.push_back({"a byte flipped in page " + std::to_string(page), [page](Bytes& b) {
                               b[std::min(b.size() - 1, page * kPage + (page * 977) % kPage)] ^= 0x5A;
                           }});
        if (page + 1 < pages)
            damages.push_back(
                {"pages " + std::to_string(page) + " and " + std::to_string(page + 1) + " swapped", [page](Bytes& b) {
                     const std::size_t end = std::min(b.size(), (page + 2) * kPage);
                     std::rotate(b.begin() + static_cast<std::ptrdiff_t>(page * kPage),
                                 b.begin() + static_cast<std::ptrdiff_t>((page + 1) * kPage),
                                 b.begin() + static_cast<std::ptrdiff_t>(end));
                 }});
    }
    const DictionarySource made = source();
    std::size_t refused = 0, unchanged = 0;
    for (const Damage& damage : damages) {
        Bytes bytes = good;
        damage.apply(bytes);
        writeBytes(m_compiled, bytes);
        const std::optional<LoadedDictionary> mapped = CompiledDictionary::open(m_compiled, made);
        if (!mapped) {
            ++refused;
            continue;
        }
        EXPECT_EQ(bytes, good) << damage.name << " was taken";
        EXPECT_EQ(describe(*mapped), m_expected) << damage.name;
        ++unchanged;
    }
    std::cout << "damaged compiled dictionaries of " << good.size() << " bytes: " << refused << " refused, "
              << unchanged << " identical to the good one and used, none used otherwise\n";

    // Refused, the file is made again from tongue.mdb.
    writeBytes(m_compiled, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)));
    EXPECT_EQ(describe(load()), m_expected);
    EXPECT_EQ(readBytes(m_compiled), good);
}

// A file made to pass the checksum, with an entry that points outside its table, is refused:
// a look-up would otherwise read outside the mapping. The places follow FORMAT.md.
TEST_F(CompiledDictionaryTest, AFileMadeToPassTheChecksumButPointingOutsideIsRefused)
{
    load();
    const Bytes good = readBytes(m_compiled);
    constexpr std::size_t kHeaderBytes = 152, kChecksumAt = 24;
    enum Section {
        kReadingStart = 1,
        kCharacters = 3,
        kDirectCharacters = 4,
        kEdges = 6,
        kFirstCharacterNode = 7,
        kNodeWords = 9,
        kFirstSyllable = 10
    };
    const auto place = [&good](Section section) {
        std::uint64_t at[2];
        std::memcpy(at, good.data() + kHeaderBytes + section * sizeof(at), sizeof(at));
        return std::pair{static_cast<std::size_t>(at[0]), static_cast<std::size_t>(at[1])}; // offset, bytes
    };
    const std::uint64_t characters = place(kCharacters).second / 4;
    const std::uint64_t nodes = place(kNodeWords).second / 8;
    const std::uint64_t words = place(kFirstSyllable).second / 4 - 1;
    ASSERT_GT(characters, 0u);
    struct Case {
        const char* name;
        Section section;
        std::size_t entry;
        std::size_t entryBytes;
        std::uint64_t value;
    };
    const std::vector<Case> cases = {
        {"a character past the last", kDirectCharacters, 0x884C, 4, characters}, // 行
        {"readings that run backwards", kReadingStart, 1, 4, 0xFFFFFFF0},
        {"a word branch to no node", kEdges, 0, 8, nodes},
        {"a word's first node past the last", kFirstCharacterNode, 0x9280, 4, nodes}, // 銀
        {"a node's word past the last", kNodeWords, 0, 8, words},
        {"a word's syllables that run backwards", kFirstSyllable, 1, 4, 0xFFFFFFF0},
    };
    const DictionarySource made = source();
    const auto opensStamped = [&](Bytes bytes) {
        const std::uint64_t checksum = XXH3_64bits(bytes.data() + kChecksumAt + 8, bytes.size() - kChecksumAt - 8);
        std::memcpy(bytes.data() + kChecksumAt, &checksum, sizeof(checksum));
        writeBytes(m_compiled, bytes);
        return CompiledDictionary::open(m_compiled, made).has_value();
    };
    ASSERT_TRUE(opensStamped(good)); // the checksum is made as the program makes it
    for (const Case& c : cases) {
        Bytes bytes = good;
        const auto [offset, size] = place(c.section);
        ASSERT_LE((c.entry + 1) * c.entryBytes, size) << c.name;
        std::memcpy(bytes.data() + offset + c.entry * c.entryBytes, &c.value, c.entryBytes);
        EXPECT_FALSE(opensStamped(bytes)) << c.name;
    }
}

// What stands at the compiled file's place but is not this user's own regular file is never
// read (nor waited on), and is replaced by a good file.
TEST_F(CompiledDictionaryTest, AFileThatIsNotOursIsNeverRead)
{
    load();
    const Bytes good = readBytes(m_compiled);
    const std::string elsewhere = m_dir.path("elsewhere.cache");
    writeBytes(elsewhere, good);
    struct Case {
        const char* name;
        std::function<bool()> place; // false: the case cannot be made here
        bool replaced;               // a good file stands there afterwards
    };
    const std::vector<Case> cases = {
        {"a link to /dev/zero", [&] { return symlink("/dev/zero", m_compiled.c_str()) == 0; }, true},
        {"a link to a good file", [&] { return symlink(elsewhere.c_str(), m_compiled.c_str()) == 0; }, true},
        {"a FIFO", [&] { return mkfifo(m_compiled.c_str(), 0600) == 0; }, true},
        {"a folder", [&] { return mkdir(m_compiled.c_str(), 0700) == 0; }, false},
        {"another user's file",
         [&] {
             writeBytes(m_compiled, good);
             return geteuid() == 0 && chown(m_compiled.c_str(), 65534, 65534) == 0;
         },
         true},
    };
    const DictionarySource made = source();
    for (const Case& c : cases) {
        std::remove(m_compiled.c_str());
        if (!c.place()) {
            std::cout << "not tried here: " << c.name << '\n';
            continue;
        }
        EXPECT_FALSE(CompiledDictionary::open(m_compiled, made)) << c.name;
        EXPECT_EQ(describe(load()), m_expected) << c.name;
        struct stat status {};
        ASSERT_EQ(lstat(m_compiled.c_str(), &status), 0) << c.name;
        if (c.replaced) {
            EXPECT_TRUE(S_ISREG(status.st_mode) && status.st_uid == geteuid()) << c.name;
            EXPECT_EQ(readBytes(m_compiled), good) << c.name;
        }
        rmdir(m_compiled.c_str());
    }
}

TEST_F(CompiledDictionaryTest, AFileThatCannotBeWrittenIsNoError)
{
    writeText(m_dir.path("file"), "not a folder");
    EXPECT_EQ(describe(loadDictionary(m_path, "739", m_dir.path("file/tongue.cache"))), m_expected);
}

// Rewritten while it is read: every open finds the whole old file or the whole new one.
TEST_F(CompiledDictionaryTest, AReaderNeverSeesAHalfWrittenFile)
{
    load();
    const Bytes good = readBytes(m_compiled);
    const std::string bytes(good.begin(), good.end());
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        for (int i = 0; i < 50; ++i)
            CompiledDictionary::write(m_compiled, bytes);
        writing = false;
    });
    const DictionarySource made = source();
    while (writing) {
        const std::optional<LoadedDictionary> mapped = CompiledDictionary::open(m_compiled, made);
        ASSERT_TRUE(mapped);
        EXPECT_EQ(describe(*mapped), m_expected);
    }
    writer.join();
}

// Two programs started at once, with no compiled file yet: each builds it or reads the
// other's whole file, and both give the readings of tongue.mdb.
TEST_F(CompiledDictionaryTest, TwoProgramsStartingAtOnceAgree)
{
    const std::string text = m_dir.path("text.txt");
    writeText(text, "\xe9\x8a\x80\xe8\xa1\x8c\xe5\xa5\xbd\xe8\xa1\x8c\n"); // 銀行好行
    const std::string annotate = std::string("XDG_CACHE_HOME=") + shellQuote(m_dir.path("cache")) + " " +
                                 shellQuote(VOXLINGA_TOOL) + " annotate --read-all --password 739 --dict " +
                                 shellQuote(m_path) + " < " + shellQuote(text);
    const CommandResult direct =
        run("(" + shellQuote(VOXLINGA_TOOL) + " annotate --read-all --no-cache --password 739 --dict " +
            shellQuote(m_path) + " < " + shellQuote(text) + ")");
    ASSERT_EQ(direct.status, 0) << direct.err;
    for (int round = 0; round < 3; ++round) {
        run("rm -rf " + shellQuote(m_dir.path("cache")));
        const CommandResult both = run("(" + annotate + " > " + shellQuote(m_dir.path("a")) + " & " + annotate + " > " +
                                       shellQuote(m_dir.path("b")) + " & wait) && cat " + shellQuote(m_dir.path("a")) +
                                       " " + shellQuote(m_dir.path("b")));
        EXPECT_EQ(both.out, direct.out + direct.out) << both.err;
        EXPECT_EQ(run("ls " + shellQuote(m_dir.path("cache/voxlinga"))).status, 0);
    }
}

} // namespace
} // namespace voxlinga::test
