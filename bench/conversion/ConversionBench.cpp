// The conversion core on a whole book, against the shipped dictionary and its words.
// With --book-out=FILE it also writes the book text, for the side-by-side comparison script.
#include "BookText.h"
#include "Conversion.h"
#include "Dictionary.h"
#include "InstallationSettings.h"
#include "ProgramFolder.h"
#include "Words.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstring>
#include <iostream>

namespace {

struct Shipped {
    voxlinga::Dictionary dictionary;
    voxlinga::Words words;
};

// The characters and the words of the shipped tongue.mdb, as the window reads them.
const Shipped& shipped()
{
    static const Shipped files = [] {
        const auto installation =
            voxlinga::InstallationSettings::load(voxlinga::InstallationSettings::pathBesideProgram());
        const std::string path = voxlinga::besideProgram("tongue.mdb");
        const std::string password = installation.dictionaryPassword.toStdString();
        Shipped loaded{voxlinga::Dictionary::load(path, password), {}};
        loaded.words = voxlinga::Words::load(path, password, loaded.dictionary);
        return loaded;
    }();
    return files;
}

const QString& book()
{
    static const QString text = voxlinga::bench::bookText();
    return text;
}

void BM_ConvertBook(benchmark::State& state)
{
    const Shipped& files = shipped();
    std::size_t readings = 0;
    for (auto _ : state) {
        const voxlinga::ConvertedText result = voxlinga::convertText(book(), files.dictionary, files.words);
        readings = result.result->pronunciationCount();
        benchmark::DoNotOptimize(result.annotatedText.data());
    }
    state.counters["characters"] = static_cast<double>(book().size());
    state.counters["readings"] = static_cast<double>(readings);
}
BENCHMARK(BM_ConvertBook)->Unit(benchmark::kMillisecond);

// The same on one thread: what the conversion costs without the machine's other cores.
void BM_ConvertBookOnOneThread(benchmark::State& state)
{
    const Shipped& files = shipped();
    for (auto _ : state) {
        const voxlinga::ConvertedText result = voxlinga::convertText(book(), files.dictionary, files.words, 1);
        benchmark::DoNotOptimize(result.annotatedText.data());
    }
}
BENCHMARK(BM_ConvertBookOnOneThread)->Unit(benchmark::kMillisecond);

// The same without words: every character read alone, what the words cost shows beside it.
void BM_ConvertBookCharactersAlone(benchmark::State& state)
{
    const Shipped& files = shipped();
    for (auto _ : state) {
        const voxlinga::ConvertedText result = voxlinga::convertText(book(), files.dictionary);
        benchmark::DoNotOptimize(result.annotatedText.data());
    }
}
BENCHMARK(BM_ConvertBookCharactersAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--book-out=", 11) == 0) {
            QFile out(QString::fromLocal8Bit(argv[i] + 11));
            if (!out.open(QIODevice::WriteOnly) || out.write(book().toUtf8()) < 0) {
                std::cerr << "cannot write " << argv[i] + 11 << '\n';
                return 2;
            }
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    if (book().isEmpty()) {
        std::cerr << "No book text: install manpages-zh\n";
        return 2;
    }
    shipped(); // loaded before timing starts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
