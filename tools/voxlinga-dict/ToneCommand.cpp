#include "ToneCommand.h"

#include "Aubio.h"
#include "Recording.h"
#include "ToneJudge.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>

namespace voxlinga {
namespace {

constexpr int kExitUsage = 2;

// The tone digit that ends a reference's name before ".wav", in any case: si1.wav, SI1.WAV.
std::optional<int> toneOfName(const std::string& path)
{
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() < 5)
        return std::nullopt;
    std::string extension = name.substr(name.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const char digit = name[name.size() - 5];
    if (extension != ".wav" || digit < '1' || digit > '6')
        return std::nullopt;
    return digit - '0';
}

// The contours of one file's syllables (`count` 0: as many as are heard); throws
// std::runtime_error saying why they cannot be judged.
std::vector<tone::Contour> contoursOfFile(const std::string& path, int count)
{
    const Recording recording = Recording::load(QString::fromLocal8Bit(path.c_str()));
    const tone::Sound sound = tone::soundFromPcm(recording.pcm, recording.format.sampleRate, recording.format.channels,
                                                 recording.format.bitsPerSample);
    const std::vector<tone::VoicedPart> parts = tone::syllableParts(tone::trackPitch(sound), count);
    const auto heard = std::count_if(parts.begin(), parts.end(), [](const auto& part) { return !part.empty(); });
    if (heard == 0)
        throw std::runtime_error(path + ": no voice heard (no voiced stretch of at least " +
                                 std::to_string(int(tone::kMinVoicedSeconds * 1000)) + " ms)");
    if (heard < long(parts.size()))
        throw std::runtime_error(path + ": only " + std::to_string(heard) + " of the " + std::to_string(count) +
                                 " syllables asked for are heard (each needs " +
                                 std::to_string(int(tone::kMinVoicedSeconds * 1000)) + " ms of voice)");
    std::vector<tone::Contour> contours;
    for (const tone::VoicedPart& part : parts)
        contours.push_back(tone::contourOf(part));
    return contours;
}

// The reference's one syllable.
tone::Contour contourOfReference(const std::string& path)
{
    return contoursOfFile(path, 1).front();
}

std::string formatLevels(const tone::Levels& levels)
{
    std::string text;
    for (const double level : levels) {
        char number[16];
        std::snprintf(number, sizeof number, "%.1f", std::clamp(level, 1.0, 5.0));
        text += (text.empty() ? "" : " ") + std::string(number);
    }
    return text;
}

} // namespace

int runToneCommand(const std::vector<std::string>& arguments)
{
    std::vector<std::string> references, files;
    int syllables = 0;
    auto setSyllables = [&](const std::string& value) {
        const bool number = !value.empty() && value.size() <= 2 &&
                            std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isdigit(c); });
        syllables = number ? std::stoi(value) : 0;
        if (syllables < 1 || syllables > tone::kMostSyllables) {
            std::cerr << "voxlinga-dict: --syllables needs a number from 1 to " << tone::kMostSyllables << ", not '"
                      << value << "'\n";
            return false;
        }
        return true;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << toneCommandHelp() << std::flush;
            return 0;
        }
        if (argument == "--reference" || argument == "--syllables") {
            if (i + 1 >= arguments.size()) {
                std::cerr << "voxlinga-dict: " << argument
                          << (argument == "--reference" ? " needs a file\n" : " needs a number\n");
                return kExitUsage;
            }
            if (argument == "--reference")
                references.push_back(arguments[++i]);
            else if (!setSyllables(arguments[++i]))
                return kExitUsage;
        } else if (argument.rfind("--reference=", 0) == 0) {
            references.push_back(argument.substr(12));
        } else if (argument.rfind("--syllables=", 0) == 0) {
            if (!setSyllables(argument.substr(12)))
                return kExitUsage;
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::cerr << "voxlinga-dict: unknown option " << argument << "\n";
            return kExitUsage;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        std::cerr << "voxlinga-dict: usage: " << toneCommandUsage() << "\n";
        return kExitUsage;
    }
    for (const std::string& reference : references)
        if (!toneOfName(reference)) {
            std::cerr << "voxlinga-dict: " << reference
                      << ": a reference's name must end in its tone digit 1-6 before .wav (si1.wav)\n";
            return kExitUsage;
        }

    int status = 0;
    try {
        tone::RangeFinder finder;
        for (const std::string& reference : references) {
            try {
                finder.add(*toneOfName(reference), contourOfReference(reference));
            } catch (const tone::PitchError&) {
                throw;
            } catch (const std::exception& e) {
                std::cerr << "voxlinga-dict: reference " << e.what() << "\n";
                status = kExitUsage;
            }
        }

        std::vector<std::vector<tone::Contour>> contours; // empty for a file not judged
        std::vector<tone::Contour> heard;
        for (const std::string& file : files) {
            try {
                contours.push_back(contoursOfFile(file, syllables));
                heard.insert(heard.end(), contours.back().begin(), contours.back().end());
            } catch (const tone::PitchError&) {
                throw;
            } catch (const std::exception& e) {
                std::cerr << "voxlinga-dict: " << e.what() << "\n";
                contours.emplace_back();
                status = kExitUsage;
            }
        }
        std::optional<tone::VoiceRange> range = finder.range();
        if (!range && !heard.empty()) {
            // No reference heard: the syllables themselves tell the range, when they span enough.
            range = tone::rangeOfSyllables(heard);
            char span[16];
            std::snprintf(span, sizeof span, "%.1f", tone::spreadOf(heard));
            if (!range) {
                std::cerr << "voxlinga-dict: cannot tell the voice's range: without --reference the syllables "
                             "heard span only "
                          << span << " semitones, too little to say which tone is high and which low; give "
                          << "recordings of the same voice as --reference (si1.wav, si3.wav, si4.wav)\n";
                return kExitUsage;
            }
            std::cerr << "voxlinga-dict: no reference: the voice's range is estimated from the syllables heard, "
                      << std::lround(tone::semitonesToHz(range->bottom)) << " Hz to "
                      << std::lround(tone::semitonesToHz(range->top)) << " Hz (" << span
                      << " semitones); references make the verdicts surer\n";
        }
        for (size_t i = 0; i < files.size(); ++i) {
            if (contours[i].empty() || !range)
                continue;
            std::string tones, shapes;
            for (size_t syllable = 0; syllable < contours[i].size(); ++syllable) {
                const tone::Verdict verdict = tone::judge(contours[i][syllable], *range);
                if (!tones.empty()) {
                    tones += ' ';
                    shapes += " / ";
                }
                tones += verdict.isATone ? std::to_string(verdict.tone) : std::string("?");
                shapes += formatLevels(verdict.levels);
                if (!verdict.isATone)
                    std::cerr << "voxlinga-dict: " << files[i] << ": syllable " << syllable + 1 << ": "
                              << tone::describeNonTone(verdict.shape()) << "\n";
            }
            std::cout << files[i] << '\t' << tones << '\t' << shapes << '\n';
        }
    } catch (const tone::PitchError& e) {
        std::cerr << "voxlinga-dict: " << e.what() << "\n";
        return 1;
    }
    std::cout << std::flush;
    return std::cout ? status : 1;
}

} // namespace voxlinga
