// The conversion core on a whole book, against the shipped dictionary and its words.
// With --book-out=FILE it also writes the book text, for the side-by-side comparison script.
#include "BookText.h"
#include "Conversion.h"
#include "Dictionary.h"
#include "InstallationSettings.h"
#include "ProgramFolder.h"
#include "ReadingCorrections.h"
#include "Words.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <vector>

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

// 10,000 corrected readings: words of the dictionary's source spread over the whole table, each
// with its own syllables, and the commonest characters of the book each read by its main reading,
// so that the corrections change nothing but what they cost.
const std::string& correctionsText()
{
    static const std::string text = [] {
        QFile source(QStringLiteral(VOXLINGA_WORD_SOURCE));
        std::string lines;
        if (!source.open(QIODevice::ReadOnly))
            return lines;
        const QList<QByteArray> words = source.readAll().split('\n');
        constexpr int kCorrections = 10'000;
        constexpr int kCharacters = 500;
        const qsizetype step = std::max<qsizetype>(1, words.size() / (kCorrections - kCharacters));
        for (qsizetype at = 0, written = 0; at < words.size() && written < kCorrections - kCharacters; at += step) {
            const QList<QByteArray> fields = words[at].split('\t');
            if (fields.size() < 2)
                continue;
            lines += (fields[0] + '\t' + fields[1] + '\n').toStdString();
            ++written;
        }
        std::map<char32_t, std::size_t> uses;
        for (const char32_t c : book().toUcs4())
            ++uses[c];
        std::vector<std::pair<std::size_t, char32_t>> byUse;
        for (const auto& [c, count] : uses)
            byUse.emplace_back(count, c);
        std::sort(byUse.rbegin(), byUse.rend());
        int characters = 0;
        for (const auto& [count, c] : byUse) {
            const voxlinga::Readings readings = shipped().dictionary.readings(c);
            if (readings.empty())
                continue;
            lines += QString::fromUcs4(&c, 1).toStdString() + '\t' + std::string(readings[0]) + '\n';
            if (++characters == kCharacters)
                break;
        }
        return lines;
    }();
    return text;
}

// The corrections file read, as the first F2 after start-up reads it.
void BM_ReadTenThousandCorrections(benchmark::State& state)
{
    for (auto _ : state) {
        const voxlinga::ReadingCorrections corrections = voxlinga::ReadingCorrections::parse(correctionsText());
        benchmark::DoNotOptimize(corrections.empty());
    }
}
BENCHMARK(BM_ReadTenThousandCorrections)->Unit(benchmark::kMillisecond);

// The book on one thread with those corrections: what they add to BM_ConvertBookOnOneThread.
void BM_ConvertBookWithCorrectionsOnOneThread(benchmark::State& state)
{
    const Shipped& files = shipped();
    const voxlinga::ReadingCorrections corrections = voxlinga::ReadingCorrections::parse(correctionsText());
    for (auto _ : state) {
        const voxlinga::ConvertedText result =
            voxlinga::convertText(book(), files.dictionary, files.words, 1, {}, &corrections);
        benchmark::DoNotOptimize(result.annotatedText.data());
    }
}
BENCHMARK(BM_ConvertBookWithCorrectionsOnOneThread)->Unit(benchmark::kMillisecond);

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
