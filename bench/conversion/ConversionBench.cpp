// The conversion core on a whole book, against the shipped dictionary.
// With --book-out=FILE it also writes the book text, for the side-by-side comparison script.
#include "BookText.h"
#include "Conversion.h"
#include "Dictionary.h"
#include "InstallationSettings.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <iostream>

namespace {

const voxlinga::Dictionary& shippedDictionary()
{
    static const voxlinga::Dictionary dictionary = [] {
        const QString dir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
        const auto installation = voxlinga::InstallationSettings::load(QDir(dir).filePath(QStringLiteral("install.ini")));
        return voxlinga::Dictionary::load(QDir(dir).filePath(QStringLiteral("tongue.mdb")).toStdString(),
                                          installation.dictionaryPassword.toStdString());
    }();
    return dictionary;
}

const QString& book()
{
    static const QString text = voxlinga::bench::bookText();
    return text;
}

void BM_ConvertBook(benchmark::State& state)
{
    const voxlinga::Dictionary& dictionary = shippedDictionary();
    std::size_t readings = 0;
    for (auto _ : state) {
        const voxlinga::ConversionResult result = voxlinga::convertText(book(), dictionary);
        readings = result.pronunciations.size();
        benchmark::DoNotOptimize(result.annotatedText.data());
    }
    state.counters["characters"] = static_cast<double>(book().size());
    state.counters["readings"] = static_cast<double>(readings);
}
BENCHMARK(BM_ConvertBook)->Unit(benchmark::kMillisecond);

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
    shippedDictionary(); // loaded before timing starts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
