// What damage does to the compiled dictionary made from the shipped tongue.mdb: the file cut at
// every 4 KiB, one byte flipped in every 4 KiB page, each page swapped with the next, the header
// zeroed. Each damaged copy is opened as the program opens it and ends in one of:
//   refused    passed over: the program makes the file again from tongue.mdb
//   unchanged  used, and every reading and word is as in the good file
//   changed    used with a reading or a word that differs (none may be)
// Also prints the file's size and how long making it takes (both tables read, compiled, written).
//
//   bench_compiled_damage [FILE.mdb]   (the tongue.mdb beside this program by default)
#include "CompiledDictionary.h"
#include "InstallationSettings.h"
#include "WordsTrie.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every reading of the characters of the basic CJK block and the cut of a text made of
// them, which covers most of the trie's words: what a conversion could see differ.
std::string describe(const voxlinga::LoadedDictionary& loaded)
{
    std::string text;
    std::u32string sample;
    for (char32_t c = 0x4E00; c < 0xA000; ++c) {
        const voxlinga::Readings readings = loaded.dictionary.readings(c);
        if (readings.empty())
            continue;
        sample.push_back(c);
        for (const std::string_view reading : readings)
            text.append(reading).push_back('/');
    }
    voxlinga::WordCutter cutter(loaded.words);
    for (const voxlinga::CutWord& cut : cutter.cut(sample.data(), sample.data() + sample.size()))
        for (std::size_t k = 0; k < cut.size; ++k)
            text += std::to_string(cut.start) + ':' + std::to_string(loaded.words.readingPositions(cut.word)[k]) + ':' +
                    std::string(loaded.words.syllable(cut.word, k)) + ' ';
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    const QString ini = voxlinga::InstallationSettings::pathBesideProgram();
    const std::string path =
        argc > 1 ? argv[1] : QFileInfo(ini).dir().filePath(QStringLiteral("tongue.mdb")).toStdString();
    const std::string password = voxlinga::InstallationSettings::load(ini).dictionaryPassword.toStdString();
    const std::string compiled = (std::filesystem::temp_directory_path() / "voxlinga-bench-compiled.cache").string();
    std::filesystem::remove(compiled);

    const auto start = std::chrono::steady_clock::now();
    voxlinga::loadDictionary(path, password, compiled);
    const std::chrono::duration<double, std::milli> making = std::chrono::steady_clock::now() - start;
    const std::string good = readAll(compiled);
    const voxlinga::DictionarySource source = voxlinga::CompiledDictionary::sourceOf(path, password);
    const std::optional<voxlinga::LoadedDictionary> original = voxlinga::CompiledDictionary::open(compiled, source);
    if (good.empty() || !original) {
        std::fprintf(stderr, "the compiled dictionary of %s could not be made\n", path.c_str());
        return 1;
    }
    const std::string expected = describe(*original);
    std::printf("compiled dictionary: %zu bytes, made in %.0f ms (both tables read from %s)\n", good.size(),
                making.count(), path.c_str());

    constexpr std::size_t kPage = 4096;
    const std::size_t pages = (good.size() + kPage - 1) / kPage;
    struct Kind {
        const char* name;
        std::size_t cases;
        std::function<void(std::string&, std::size_t)> apply;
    };
    const Kind kinds[] = {
        {"cut at a 4 KiB boundary", pages, [](std::string& b, std::size_t page) { b.resize(page * kPage); }},
        {"a byte flipped in a page", pages,
         [](std::string& b, std::size_t page) {
             b[std::min(b.size() - 1, page * kPage + (page * 977) % kPage)] ^= 0x5A;
         }},
        {"a page swapped with the next", pages - 1,
         [](std::string& b, std::size_t page) {
             const std::size_t end = std::min(b.size(), (page + 2) * kPage);
             std::rotate(b.begin() + static_cast<std::ptrdiff_t>(page * kPage),
                         b.begin() + static_cast<std::ptrdiff_t>((page + 1) * kPage),
                         b.begin() + static_cast<std::ptrdiff_t>(end));
         }},
        {"the header zeroed", 1, [](std::string& b, std::size_t) { std::fill(b.begin(), b.begin() + 4096, '\0'); }},
    };
    std::size_t changedInAll = 0;
    for (const Kind& kind : kinds) {
        std::size_t refused = 0, unchanged = 0, changed = 0;
        for (std::size_t i = 0; i < kind.cases; ++i) {
            std::string bytes = good;
            kind.apply(bytes, i);
            writeAll(compiled, bytes);
            const std::optional<voxlinga::LoadedDictionary> loaded =
                voxlinga::CompiledDictionary::open(compiled, source);
            if (!loaded)
                ++refused;
            else if (describe(*loaded) == expected)
                ++unchanged;
            else
                ++changed;
        }
        changedInAll += changed;
        std::printf("%-30s %6zu cases: %6zu refused, %6zu unchanged, %zu changed\n", kind.name, kind.cases, refused,
                    unchanged, changed);
    }
    std::filesystem::remove(compiled);
    return changedInAll == 0 ? 0 : 1;
}
