// Load and lookup figures for the dictionary: loading the shipped file should take at
// most 30 ms, one lookup at most 100 ns.
#include "CompiledDictionary.h"
#include "Dictionary.h"
#include "DictionaryFile.h"
#include "InstallationSettings.h"
#include "TextCodec.h"
#include "Words.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

struct BenchFile {
    std::string path;
    std::string password;
};

// The shipped tongue.mdb beside this program, or a 30,000-row stand-in written once.
const BenchFile& benchFile()
{
    static const BenchFile file = [] {
        const QString ini = voxlinga::InstallationSettings::pathBesideProgram();
        const QString shipped = QFileInfo(ini).dir().filePath(QStringLiteral("tongue.mdb"));
        if (QFileInfo::exists(shipped) && QFileInfo::exists(ini)) {
            std::fprintf(stderr, "benchmarking %s\n", qPrintable(shipped));
            return BenchFile{shipped.toStdString(),
                             voxlinga::InstallationSettings::load(ini).dictionaryPassword.toStdString()};
        }
        std::vector<voxlinga::DictionaryRow> rows;
        const char* syllables[] = {"baa1", "hou2", "maan6", "gwong1", "zoeng1", "sing4"};
        for (int i = 0; i < 30000; ++i) {
            std::string hz;
            const char32_t c = 0x4E01 + (i * 7) % 20000;
            voxlinga::appendUtf8(hz, c);
            rows.push_back({hz, syllables[i % 6]});
        }
        const auto path = (std::filesystem::temp_directory_path() / "voxlinga-bench-dictionary.mdb").string();
        voxlinga::writeDictionaryFile(path, rows, "bench");
        std::fprintf(stderr, "no tongue.mdb beside the program; benchmarking a written 30,000-row file\n");
        return BenchFile{path, "bench"};
    }();
    return file;
}

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Real time is the figure that counts; the reader child's CPU time is shown beside it,
// since "CPU" covers this process only.
void loadDictionary(benchmark::State& state)
{
    const auto& file = benchFile();
    std::size_t rows = 0;
    const double childStart = childCpuSeconds();
    for (auto _ : state) {
        const auto dictionary = voxlinga::Dictionary::load(file.path, file.password);
        rows = dictionary.rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["child_cpu_ms"] = 1000 * (childCpuSeconds() - childStart) / static_cast<double>(state.iterations());
}
BENCHMARK(loadDictionary)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every start after the first: the characters and the words mapped from the compiled form.
void loadCompiledDictionary(benchmark::State& state)
{
    const auto& file = benchFile();
    const auto compiled = (std::filesystem::temp_directory_path() / "voxlinga-bench-dictionary.cache").string();
    std::filesystem::remove(compiled);
    voxlinga::loadDictionary(file.path, file.password, compiled); // makes it
    std::size_t words = 0;
    for (auto _ : state) {
        const auto loaded = voxlinga::loadDictionary(file.path, file.password, compiled);
        words = loaded.words.wordCount();
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = static_cast<double>(words);
    state.counters["compiled_kb"] = static_cast<double>(std::filesystem::file_size(compiled)) / 1024;
    std::filesystem::remove(compiled);
}
BENCHMARK(loadCompiledDictionary)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first start, or the first after tongue.mdb changed: both tables read, compiled and written.
void makeCompiledDictionary(benchmark::State& state)
{
    const auto& file = benchFile();
    const auto compiled = (std::filesystem::temp_directory_path() / "voxlinga-bench-dictionary.cache").string();
    for (auto _ : state) {
        std::filesystem::remove(compiled);
        benchmark::DoNotOptimize(voxlinga::loadDictionary(file.path, file.password, compiled).words.wordCount());
    }
    std::filesystem::remove(compiled);
}
BENCHMARK(makeCompiledDictionary)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The words read from tongue.mdb itself, as with --no-cache or before the first compiled form.
void loadWords(benchmark::State& state)
{
    const auto& file = benchFile();
    const auto dictionary = voxlinga::Dictionary::load(file.path, file.password);
    std::size_t words = 0;
    const double childStart = childCpuSeconds();
    for (auto _ : state) {
        const auto loaded = voxlinga::Words::load(file.path, file.password, dictionary);
        words = loaded.wordCount();
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = static_cast<double>(words);
    state.counters["child_cpu_ms"] = 1000 * (childCpuSeconds() - childStart) / static_cast<double>(state.iterations());
}
BENCHMARK(loadWords)->Unit(benchmark::kMillisecond)->UseRealTime();

void lookupCharacter(benchmark::State& state)
{
    const auto& file = benchFile();
    const auto dictionary = voxlinga::Dictionary::load(file.path, file.password);
    // A spread of code points, most of them in the dictionary, some not.
    std::vector<char32_t> characters;
    for (char32_t c = 0x4E00; c < 0x4E00 + 4096; ++c)
        characters.push_back(c);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto readings = dictionary.readings(characters[i++ & 4095]);
        benchmark::DoNotOptimize(readings.begin());
    }
}
BENCHMARK(lookupCharacter)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
