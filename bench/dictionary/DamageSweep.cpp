// What damage does to a dictionary file: copies of it, each with one kind of damage, loaded
// as the program loads them (Dictionary::load, then Words::load, then every row read again).
// The kinds:
//   byte         one byte changed to a random other value, in each region of the file
//   bit          one bit flipped, in each region (header, catalog, each table's definition,
//                usage map, free-space map and data pages); two bits of one data page too
//   copied page  one data page copied over another
//   swapped      two data pages swapped
// Each copy ends in one of:
//   refused        the program refuses the file at start-up (its characters are damaged)
//   words refused  the characters load, the words do not: the window starts and says so
//   unchanged      everything loads, every row as in the original
//   changed        everything loads, and some row, reading or word differs from the original
//                  (none may, for a file with a digest)
//
//   bench_dictionary_damage [--samples N] [--pages N] [--seed S] [--jobs J] [--password P]
//                           [--table NAME]... [FILE.mdb]
//
// FILE.mdb defaults to the tongue.mdb beside this program, the password to the one of the
// install.ini beside it. N is the number of bytes or bits changed per region (default 40;
// every byte of a smaller region) and of page pairs copied and swapped (default 60). J copies
// are loaded at a time (default 4). --table reads the file as plain tables instead, every
// column of each table named (jet::readTable), for a file that is no dictionary, such as
// the Access-made ones of tests/dictionary/data/access.
#include "Dictionary.h"
#include "DictionaryFile.h"
#include "InstallationSettings.h"
#include "JetHeader.h"
#include "JetReader.h"
#include "TextCodec.h"
#include "Words.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using voxlinga::Bytes;
using voxlinga::jet::kPageSize;

std::uint32_t get(const Bytes& b, std::size_t at, int bytes)
{
    std::uint32_t n = 0;
    for (int i = bytes - 1; i >= 0; --i)
        n = (n << 8) | b[at + static_cast<std::size_t>(i)];
    return n;
}

std::size_t pageCount(const Bytes& b)
{
    return b.size() / kPageSize;
}

bool isDataPageOf(const Bytes& b, std::size_t page, std::size_t definition)
{
    return b[page * kPageSize] == 0x01 && get(b, page * kPageSize + 4, 4) == definition;
}

// One stretch of the file that a change may hit.
struct Region {
    std::string name;
    std::vector<std::size_t> offsets; // its bytes, in the file
};

// The bytes of the row a row pointer (page × 256 + row) names.
std::vector<std::size_t> rowBytes(const Bytes& b, std::uint32_t pointer)
{
    const std::size_t page = std::size_t{pointer >> 8} * kPageSize;
    const std::size_t row = pointer & 0xFF;
    if (page + kPageSize > b.size())
        return {};
    const std::size_t start = get(b, page + 14 + 2 * row, 2) & 0x1FFF;
    const std::size_t end = row == 0 ? kPageSize : get(b, page + 14 + 2 * (row - 1), 2) & 0x1FFF;
    std::vector<std::size_t> bytes;
    for (std::size_t at = start; at < end && at < kPageSize; ++at)
        bytes.push_back(page + at);
    return bytes;
}

// A table of the file: its definition page and data pages.
struct TableLayout {
    std::string name;
    std::size_t definition = 0;
    std::vector<std::size_t> dataPages;
};

// The tables after the catalog (page 2), in file order: the dictionary's writer lays out yy,
// then cy, then digest; another file's tables are named by their definition page.
std::vector<TableLayout> tablesOf(const Bytes& b, const std::vector<std::string>& names)
{
    constexpr std::size_t kCatalogDefinitionPage = 2;
    std::vector<TableLayout> tables;
    for (std::size_t page = kCatalogDefinitionPage; page < pageCount(b); ++page) {
        const std::size_t at = page * kPageSize;
        if (b[at] != 0x02 || b[at + 1] != 0x01)
            continue;
        TableLayout table;
        table.definition = page;
        const std::size_t index = tables.size();
        table.name = page == kCatalogDefinitionPage ? "catalog"
                     : index - 1 < names.size()     ? names[index - 1]
                                                    : "table at page " + std::to_string(page);
        for (std::size_t p = 1; p < pageCount(b); ++p)
            if (isDataPageOf(b, p, page))
                table.dataPages.push_back(p);
        tables.push_back(std::move(table));
    }
    return tables;
}

std::vector<std::size_t> sample(const std::vector<std::size_t>& offsets, std::size_t samples, std::mt19937& random)
{
    if (offsets.size() <= samples)
        return offsets;
    std::vector<std::size_t> picked;
    std::uniform_int_distribution<std::size_t> pick(0, offsets.size() - 1);
    for (std::size_t i = 0; i < samples; ++i)
        picked.push_back(offsets[pick(random)]);
    return picked;
}

// The regions of the file: its header, and each table's definition, usage map, free-space
// map and data pages (the catalog's data pages being the rows that name the tables).
std::vector<Region> regionsOf(const Bytes& b, const std::vector<TableLayout>& tables)
{
    std::vector<Region> regions;
    Region header{"header", {}};
    for (std::size_t i = 0; i < kPageSize; ++i)
        header.offsets.push_back(i);
    regions.push_back(header);
    for (const TableLayout& table : tables) {
        const std::size_t at = table.definition * kPageSize;
        Region definition{table.name + " definition", {}};
        for (std::size_t i = 0; i < get(b, at + 8, 4) && i < kPageSize; ++i)
            definition.offsets.push_back(at + i);
        regions.push_back(definition);
        regions.push_back({table.name + " usage map", rowBytes(b, get(b, at + 55, 4))});
        regions.push_back({table.name + " free-space map", rowBytes(b, get(b, at + 59, 4))});
        Region data{table.name + " data pages", {}};
        for (const std::size_t page : table.dataPages)
            for (std::size_t i = 0; i < kPageSize; ++i)
                data.offsets.push_back(page * kPageSize + i);
        regions.push_back(data);
    }
    regions.erase(std::remove_if(regions.begin(), regions.end(), [](const Region& r) { return r.offsets.empty(); }),
                  regions.end());
    return regions;
}

// One damaged copy: the bytes that differ from the original.
struct Trial {
    std::string kind;
    std::string region;
    std::vector<std::pair<std::size_t, std::uint8_t>> changes;
};

enum Outcome { Refused, WordsRefused, Unchanged, Changed, kOutcomes };

struct Result {
    Outcome outcome;
    std::string detail;
};

// What a file reads as: every row of the tables read, and for a dictionary what loading makes
// of it (each character's readings, the words' count), so that a change of either shows.
using Reading = std::vector<std::vector<std::string>>;

struct DictionaryRead {
    std::string password;
    Reading original;

    static Reading read(const std::string& path, const std::string& password, bool& wordsRefused)
    {
        Reading reading;
        const auto dictionary = voxlinga::Dictionary::load(path, password);
        try {
            const auto words = voxlinga::Words::load(path, password, dictionary);
            reading.push_back({"words", std::to_string(words.wordCount())});
        } catch (const voxlinga::DictionaryError&) {
            wordsRefused = true;
            throw;
        }
        for (const auto& row : voxlinga::readDictionaryRows(path, password)) {
            std::vector<std::string> line{row.hz, row.py};
            if (const auto c = voxlinga::singleCodePoint(row.hz))
                for (const auto& syllable : dictionary.readings(*c))
                    line.emplace_back(syllable); // each character's readings in order, main first
            reading.push_back(std::move(line));
        }
        try {
            for (auto& word : voxlinga::readWordRows(path, password))
                reading.push_back({std::move(word.cy), std::move(word.py), std::move(word.fq)});
        } catch (const voxlinga::MissingTableError&) {
        }
        return reading;
    }

    Result operator()(const std::string& path) const
    {
        bool wordsRefused = false;
        try {
            return {read(path, password, wordsRefused) == original ? Unchanged : Changed, ""};
        } catch (const voxlinga::DictionaryError& e) {
            return {wordsRefused ? WordsRefused : Refused, e.what()};
        }
    }
};

struct PlainRead {
    std::string password;
    std::vector<std::string> tables;
    Reading original;

    static Reading read(const std::string& path, const std::string& password, const std::vector<std::string>& tables)
    {
        Reading reading;
        for (const auto& table : tables) {
            auto content = voxlinga::jet::readTable(path, password, table);
            reading.push_back(content.columns);
            for (auto& row : content.rows)
                reading.push_back(std::move(row));
        }
        return reading;
    }

    Result operator()(const std::string& path) const
    {
        try {
            return {read(path, password, tables) == original ? Unchanged : Changed, ""};
        } catch (const voxlinga::jet::ReadError& e) {
            return {Refused, e.what()};
        }
    }
};

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The reason after the file's name, numbers left out, so that alike reasons add up.
std::string reasonOf(const std::string& detail)
{
    const std::size_t colon = detail.find(": ");
    std::string reason;
    for (const char c : detail.substr(colon == std::string::npos ? 0 : colon + 2))
        if (!(c >= '0' && c <= '9') || reason.empty() || reason.back() != '#')
            reason += c >= '0' && c <= '9' ? '#' : c;
    return reason;
}

Trial pageTrial(const Bytes& b, const std::string& kind, std::size_t from, std::size_t to)
{
    Trial trial{kind, "data pages", {}};
    for (std::size_t i = 0; i < kPageSize; ++i) {
        trial.changes.emplace_back(to * kPageSize + i, b[from * kPageSize + i]);
        if (kind == "swapped")
            trial.changes.emplace_back(from * kPageSize + i, b[to * kPageSize + i]);
    }
    return trial;
}

} // namespace

int main(int argc, char** argv)
{
    std::size_t samples = 40;
    std::size_t pagePairs = 60;
    unsigned seed = 20261231;
    unsigned jobs = 4;
    std::string path;
    std::string password;
    bool havePassword = false;
    std::vector<std::string> plainTables;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--samples" && i + 1 < argc)
            samples = std::stoul(argv[++i]);
        else if (arg == "--pages" && i + 1 < argc)
            pagePairs = std::stoul(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (arg == "--jobs" && i + 1 < argc)
            jobs = std::max(1u, static_cast<unsigned>(std::stoul(argv[++i])));
        else if (arg == "--password" && i + 1 < argc)
            password = argv[++i], havePassword = true;
        else if (arg == "--table" && i + 1 < argc)
            plainTables.push_back(argv[++i]);
        else
            path = arg;
    }
    const QString ini = voxlinga::InstallationSettings::pathBesideProgram();
    if (path.empty())
        path = QFileInfo(ini).dir().filePath(QStringLiteral("tongue.mdb")).toStdString();
    if (!havePassword)
        password = voxlinga::InstallationSettings::load(ini).dictionaryPassword.toStdString();

    std::function<Result(const std::string&)> load;
    bool hasDigest = false;
    std::vector<std::string> names; // another maker's file: its tables are known by their pages only
    if (plainTables.empty()) {
        bool wordsRefused = false;
        load = DictionaryRead{password, DictionaryRead::read(path, password, wordsRefused)};
        try {
            voxlinga::jet::readTable(path, password, voxlinga::kDigestTable);
            hasDigest = true;
        } catch (const voxlinga::MissingTableError&) {
        }
        names = {voxlinga::kDictionaryTable, voxlinga::kWordTable, voxlinga::kDigestTable};
    } else {
        load = PlainRead{password, plainTables, PlainRead::read(path, password, plainTables)};
    }

    const Bytes bytes = readFile(path);
    std::mt19937 random(seed);
    auto tables = tablesOf(bytes, names);

    std::vector<Trial> trials;
    // Bytes and bits of every region, two bits of one data page, and whole pages moved among
    // the data pages of the tables read: for another maker's file, the pages whose loss
    // changes what is read.
    std::vector<std::size_t> dataPages;
    for (const TableLayout& table : tables) {
        for (const std::size_t page : table.dataPages) {
            if (table.name == "catalog")
                continue;
            if (!plainTables.empty()) {
                Bytes damaged = bytes;
                std::fill_n(damaged.begin() + static_cast<std::ptrdiff_t>(page * kPageSize), kPageSize, 0);
                const std::string probe = (std::filesystem::temp_directory_path() /
                                           ("voxlinga-damage-probe-" + std::to_string(::getpid()) + ".mdb"))
                                              .string();
                writeFile(probe, damaged);
                const bool matters = load(probe).outcome != Unchanged;
                std::filesystem::remove(probe);
                if (!matters)
                    continue;
            }
            dataPages.push_back(page);
        }
    }
    // Another maker's file has tables besides those read (Access's own): those are left out.
    if (!plainTables.empty())
        tables.erase(std::remove_if(
                         tables.begin(), tables.end(),
                         [&](const TableLayout& table) {
                             return table.name != "catalog" &&
                                    std::none_of(table.dataPages.begin(), table.dataPages.end(), [&](std::size_t page) {
                                        return std::count(dataPages.begin(), dataPages.end(), page) != 0;
                                    });
                         }),
                     tables.end());
    for (const Region& region : regionsOf(bytes, tables)) {
        for (const std::size_t at : sample(region.offsets, samples, random))
            trials.push_back({"byte",
                              region.name,
                              {{at, static_cast<std::uint8_t>(bytes[at] ^ std::uniform_int_distribution<int>(1, 255)(
                                                                              random))}}}); // never the same value
        for (const std::size_t at : sample(region.offsets, samples, random))
            trials.push_back({"bit",
                              region.name,
                              {{at, static_cast<std::uint8_t>(
                                        bytes[at] ^ (1u << std::uniform_int_distribution<int>(0, 7)(random)))}}});
    }
    for (const TableLayout& table : tables) {
        if (table.name == "catalog" || table.dataPages.empty())
            continue;
        std::uniform_int_distribution<std::size_t> pickPage(0, table.dataPages.size() - 1);
        std::uniform_int_distribution<std::size_t> pickByte(0, kPageSize - 1);
        for (std::size_t i = 0; i < samples; ++i) {
            const std::size_t page = table.dataPages[pickPage(random)] * kPageSize;
            Trial trial{"two bits", table.name + " data pages", {}};
            const std::size_t first = page + pickByte(random);
            std::size_t second = page + pickByte(random);
            while (second == first)
                second = page + pickByte(random);
            for (const std::size_t at : {first, second})
                trial.changes.emplace_back(
                    at,
                    static_cast<std::uint8_t>(bytes[at] ^ (1u << std::uniform_int_distribution<int>(0, 7)(random))));
            trials.push_back(std::move(trial));
        }
    }
    std::vector<std::size_t> allDataPages;
    for (std::size_t p = 1; p < pageCount(bytes); ++p)
        if (bytes[p * kPageSize] == 0x01)
            allDataPages.push_back(p);
    if (!dataPages.empty() && allDataPages.size() > 1) {
        std::uniform_int_distribution<std::size_t> pickRead(0, dataPages.size() - 1);
        std::uniform_int_distribution<std::size_t> pickAny(0, allDataPages.size() - 1);
        for (const char* kind : {"copied page", "swapped"}) {
            for (std::size_t i = 0; i < pagePairs; ++i) {
                // One page of a table read, the other any data page: of the same table or another.
                const std::size_t to = dataPages[pickRead(random)];
                std::size_t from = allDataPages[pickAny(random)];
                while (from == to)
                    from = allDataPages[pickAny(random)];
                trials.push_back(pageTrial(bytes, kind, from, to));
            }
        }
    }

    std::printf("%s (%s): %zu bytes, %zu pages, %zu data pages of the tables read; %zu damaged copies\n\n",
                path.c_str(),
                plainTables.empty() ? (hasDigest ? "a dictionary with a digest" : "a dictionary without a digest")
                                    : "plain tables",
                bytes.size(), pageCount(bytes), dataPages.size(), trials.size());
    std::fflush(stdout);

    std::vector<Result> results(trials.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < jobs; ++w) {
        workers.emplace_back([&, w] {
            const std::string copy =
                (std::filesystem::temp_directory_path() /
                 ("voxlinga-damage-sweep-" + std::to_string(::getpid()) + "-" + std::to_string(w) + ".mdb"))
                    .string();
            Bytes damaged = bytes;
            for (std::size_t i; (i = next++) < trials.size();) {
                for (const auto& [at, value] : trials[i].changes)
                    damaged[at] = value;
                writeFile(copy, damaged);
                results[i] = load(copy);
                for (const auto& [at, value] : trials[i].changes)
                    damaged[at] = bytes[at];
            }
            std::filesystem::remove(copy);
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    // By kind, then by region within it.
    std::map<std::pair<std::string, std::string>, std::array<std::size_t, kOutcomes>> counts;
    std::map<std::string, std::array<std::size_t, kOutcomes>> byKind;
    std::array<std::size_t, kOutcomes> totals{};
    std::map<std::string, int> reasons;
    std::vector<std::string> changed;
    for (std::size_t i = 0; i < trials.size(); ++i) {
        const Result& result = results[i];
        ++counts[{trials[i].kind, trials[i].region}][result.outcome];
        ++byKind[trials[i].kind][result.outcome];
        ++totals[result.outcome];
        if (result.outcome == Refused || result.outcome == WordsRefused)
            ++reasons[(result.outcome == WordsRefused ? "words: " : "") + reasonOf(result.detail)];
        if (result.outcome == Changed)
            changed.push_back(trials[i].kind + ", " + trials[i].region + ", first byte changed " +
                              std::to_string(trials[i].changes.front().first));
    }
    const auto line = [](const std::string& kind, const std::string& region,
                         const std::array<std::size_t, kOutcomes>& c) {
        std::printf("%-12s %-30s %7zu %8zu %8zu %9zu %8zu\n", kind.c_str(), region.c_str(),
                    c[Refused] + c[WordsRefused] + c[Unchanged] + c[Changed], c[Refused], c[WordsRefused], c[Unchanged],
                    c[Changed]);
    };
    std::printf("%-12s %-30s %7s %8s %8s %9s %8s\n", "damage", "region", "copies", "refused", "words r.", "unchanged",
                "changed");
    for (const auto& [key, c] : counts)
        line(key.first, key.second, c);
    std::printf("\n");
    for (const auto& [kind, c] : byKind)
        line(kind, "all", c);
    line("all", "", totals);
    std::printf("\nReasons given:\n");
    for (const auto& [reason, count] : reasons)
        std::printf("  %5d  %s\n", count, reason.c_str());
    for (const auto& entry : changed)
        std::printf("changed: %s\n", entry.c_str());
    // Without a digest a changed letter can be another good text: only a file with one must hold.
    return hasDigest && totals[Changed] != 0 ? 1 : 0;
}
