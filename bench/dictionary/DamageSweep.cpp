// What one changed byte does to a dictionary file: every byte of its tables' definitions
// and usage maps, and a sample of the bytes of their data pages, each changed in turn in a
// copy, which is then loaded as the program loads it (Dictionary::load, then Words::load).
// Each change ends in one of:
//   refused        the program refuses the file at start-up (its characters are damaged)
//   words refused  the characters load, the words do not: the window starts and says so
//   unchanged      both load, every row as in the original
//   value changed  both load, as many rows and words, but a value differs
//   rows lost      both load with fewer rows, readings or words: damage taken for good
//
//   bench_dictionary_damage [--samples N] [--seed S] [--password P] [--catalog] [FILE.mdb]
//
// FILE.mdb defaults to the tongue.mdb beside this program, the password to the one of the
// install.ini beside it; N (default 200) is the number of data-page bytes changed per table.
// --catalog also changes each byte of the catalog's rows, after the total: a changed table
// name there hides table cy, and a file without words is a good file, so those end as rows lost.
#include "Dictionary.h"
#include "DictionaryFile.h"
#include "InstallationSettings.h"
#include "JetHeader.h"
#include "Words.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using voxlinga::Bytes;
using voxlinga::DictionaryError;
using voxlinga::jet::kPageSize;

std::uint32_t get(const Bytes& b, std::size_t at, int bytes)
{
    std::uint32_t n = 0;
    for (int i = bytes - 1; i >= 0; --i)
        n = (n << 8) | b[at + static_cast<std::size_t>(i)];
    return n;
}

// One stretch of the file that a change may hit.
struct Region {
    std::string name;
    std::vector<std::size_t> offsets; // the bytes to change, in the file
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
    for (std::size_t at = start; at < end; ++at)
        bytes.push_back(page + at);
    return bytes;
}

// Each user table's definition, usage map, free-space map and a sample of its data pages'
// bytes. Table definitions are the definition pages after the catalog's (page 2), in file
// order: yy first, then cy, as the writer lays them out.
std::vector<Region> regionsOf(const Bytes& b, std::size_t samples, std::mt19937& random)
{
    const char* const names[] = {"yy", "cy"};
    std::vector<Region> regions;
    std::size_t table = 0;
    for (std::size_t page = 3; page < b.size() / kPageSize && table < 2; ++page) {
        const std::size_t at = page * kPageSize;
        if (b[at] != 0x02 || b[at + 1] != 0x01)
            continue;
        const std::string name = names[table++];
        Region definition{name + " definition", {}};
        for (std::size_t i = 0; i < get(b, at + 8, 4) && i < kPageSize; ++i)
            definition.offsets.push_back(at + i);
        regions.push_back(definition);
        regions.push_back({name + " usage map", rowBytes(b, get(b, at + 55, 4))});
        regions.push_back({name + " free-space map", rowBytes(b, get(b, at + 59, 4))});
        std::vector<std::size_t> dataPages;
        for (std::size_t p = 1; p < b.size() / kPageSize; ++p)
            if (b[p * kPageSize] == 0x01 && get(b, p * kPageSize + 4, 4) == page)
                dataPages.push_back(p);
        Region data{name + " data pages", {}};
        std::uniform_int_distribution<std::size_t> pick(0, dataPages.size() * kPageSize - 1);
        for (std::size_t i = 0; i < samples && !dataPages.empty(); ++i) {
            const std::size_t n = pick(random);
            data.offsets.push_back(dataPages[n / kPageSize] * kPageSize + n % kPageSize);
        }
        regions.push_back(data);
    }
    return regions;
}

// The catalog's rows, which name the tables: every byte of them.
Region catalogRows(const Bytes& b)
{
    constexpr std::uint32_t kCatalogDefinitionPage = 2;
    Region region{"catalog rows", {}};
    for (std::size_t page = 1; page < b.size() / kPageSize; ++page) {
        const std::size_t at = page * kPageSize;
        if (b[at] != 0x01 || get(b, at + 4, 4) != kCatalogDefinitionPage)
            continue;
        const std::size_t rows = get(b, at + 12, 2);
        const std::size_t lowest = rows == 0 ? kPageSize : get(b, at + 14 + 2 * (rows - 1), 2) & 0x1FFF;
        for (std::size_t i = lowest; i < kPageSize; ++i)
            region.offsets.push_back(at + i);
    }
    return region;
}

struct Content {
    std::vector<voxlinga::DictionaryRow> rows;
    std::vector<voxlinga::WordRow> words;
    std::size_t usableRows = 0;
    std::size_t wordCount = 0;
};

bool sameRows(const Content& a, const Content& b)
{
    const auto sameRow = [](const voxlinga::DictionaryRow& x, const voxlinga::DictionaryRow& y) {
        return x.hz == y.hz && x.py == y.py;
    };
    const auto sameWord = [](const voxlinga::WordRow& x, const voxlinga::WordRow& y) {
        return x.cy == y.cy && x.py == y.py && x.fq == y.fq;
    };
    return std::equal(a.rows.begin(), a.rows.end(), b.rows.begin(), b.rows.end(), sameRow) &&
           std::equal(a.words.begin(), a.words.end(), b.words.begin(), b.words.end(), sameWord);
}

enum Outcome { Refused, WordsRefused, Unchanged, ValueChanged, RowsLost, kOutcomes };

Outcome load(const std::string& path, const std::string& password, const Content& original, std::string& detail)
{
    Content loaded;
    try {
        const auto dictionary = voxlinga::Dictionary::load(path, password);
        loaded.usableRows = dictionary.rowCount() - dictionary.skippedRowCount();
        try {
            loaded.wordCount = voxlinga::Words::load(path, password, dictionary).wordCount();
        } catch (const DictionaryError& e) {
            detail = e.what();
            return WordsRefused;
        }
    } catch (const DictionaryError& e) {
        detail = e.what();
        return Refused;
    }
    try {
        loaded.rows = voxlinga::readDictionaryRows(path, password);
        try {
            loaded.words = voxlinga::readWordRows(path, password);
        } catch (const voxlinga::MissingTableError&) {
        }
    } catch (const DictionaryError& e) {
        // Loaded once, refused when read again: a read that depends on more than the file.
        detail = std::string("loaded, then on a second read: ") + e.what();
        return RowsLost;
    }
    if (loaded.rows.size() < original.rows.size() || loaded.usableRows < original.usableRows ||
        loaded.words.size() < original.words.size() || loaded.wordCount < original.wordCount) {
        detail = std::to_string(loaded.usableRows) + " usable rows, " + std::to_string(loaded.wordCount) + " words";
        return RowsLost;
    }
    if (sameRows(loaded, original))
        return Unchanged;
    return ValueChanged;
}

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

} // namespace

int main(int argc, char** argv)
{
    std::size_t samples = 200;
    unsigned seed = 20261215;
    std::string path;
    std::string password;
    bool havePassword = false;
    bool withCatalog = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--samples" && i + 1 < argc)
            samples = std::stoul(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (arg == "--catalog")
            withCatalog = true;
        else if (arg == "--password" && i + 1 < argc)
            password = argv[++i], havePassword = true;
        else
            path = arg;
    }
    const QString ini = voxlinga::InstallationSettings::pathBesideProgram();
    if (path.empty())
        path = QFileInfo(ini).dir().filePath(QStringLiteral("tongue.mdb")).toStdString();
    if (!havePassword)
        password = voxlinga::InstallationSettings::load(ini).dictionaryPassword.toStdString();

    Content original;
    original.rows = voxlinga::readDictionaryRows(path, password);
    const auto dictionary = voxlinga::Dictionary::load(path, password);
    original.usableRows = dictionary.rowCount() - dictionary.skippedRowCount();
    try {
        original.words = voxlinga::readWordRows(path, password);
    } catch (const voxlinga::MissingTableError&) {
    }
    original.wordCount = voxlinga::Words::load(path, password, dictionary).wordCount();

    const Bytes bytes = readFile(path);
    std::mt19937 random(seed);
    const auto regions = regionsOf(bytes, samples, random);
    const std::string copy =
        (std::filesystem::temp_directory_path() / ("voxlinga-damage-sweep-" + std::to_string(::getpid()) + ".mdb"))
            .string();
    std::printf("%s: %zu rows, %zu words; one byte changed to a random other value per trial\n\n", path.c_str(),
                original.rows.size(), original.words.size());
    std::printf("%-22s %6s %8s %8s %9s %8s %9s\n", "region", "bytes", "refused", "words r.", "unchanged", "changed",
                "rows lost");
    std::size_t totals[kOutcomes] = {};
    std::size_t trials = 0;
    std::map<std::string, int> reasons;
    std::vector<std::string> lost;
    const auto sweep = [&](const Region& region) {
        std::size_t counts[kOutcomes] = {};
        for (const std::size_t at : region.offsets) {
            Bytes damaged = bytes;
            damaged[at] = static_cast<std::uint8_t>(
                bytes[at] ^ std::uniform_int_distribution<int>(1, 255)(random)); // never the same value
            writeFile(copy, damaged);
            std::string detail;
            const Outcome outcome = load(copy, password, original, detail);
            ++counts[outcome];
            ++totals[outcome];
            ++trials;
            if (outcome == Refused || outcome == WordsRefused) {
                // The reason after the file's name, numbers left out, so that alike reasons add up.
                std::string reason;
                for (const char c : detail.substr(detail.find(": ") + 2))
                    if (!(c >= '0' && c <= '9') || reason.empty() || reason.back() != '#')
                        reason += c >= '0' && c <= '9' ? '#' : c;
                ++reasons[(outcome == WordsRefused ? "words: " : "") + reason];
            }
            if (outcome == RowsLost)
                lost.push_back(region.name + ", byte " + std::to_string(at) + " (page " +
                               std::to_string(at / kPageSize) + " + " + std::to_string(at % kPageSize) + ", " +
                               std::to_string(bytes[at]) + " to " + std::to_string(damaged[at]) + "): " + detail);
        }
        std::printf("%-22s %6zu %8zu %8zu %9zu %8zu %9zu\n", region.name.c_str(), region.offsets.size(),
                    counts[Refused], counts[WordsRefused], counts[Unchanged], counts[ValueChanged], counts[RowsLost]);
        std::fflush(stdout);
    };
    for (const Region& region : regions)
        sweep(region);
    std::printf("%-22s %6zu %8zu %8zu %9zu %8zu %9zu\n", "all", trials, totals[Refused], totals[WordsRefused],
                totals[Unchanged], totals[ValueChanged], totals[RowsLost]);
    const std::size_t measuredLost = totals[RowsLost];
    // Besides: the catalog, where a changed name hides a table (a file without words is good).
    if (withCatalog) {
        std::printf("\nBesides, not in the total:\n");
        sweep(catalogRows(bytes));
    }
    std::printf("\nReasons given:\n");
    for (const auto& [reason, count] : reasons)
        std::printf("  %5d  %s\n", count, reason.c_str());
    for (const auto& line : lost)
        std::printf("rows lost: %s\n", line.c_str());
    std::filesystem::remove(copy);
    return measuredLost == 0 ? 0 : 1;
}
