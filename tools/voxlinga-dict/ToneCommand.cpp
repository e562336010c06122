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

// The contour of one file; throws std::runtime_error saying why it cannot be judged.
tone::Contour contourOfFile(const std::string& path)
{
    const Recording recording = Recording::load(QString::fromLocal8Bit(path.c_str()));
    const tone::Sound sound = tone::soundFromPcm(recording.pcm, recording.format.sampleRate, recording.format.channels,
                                                 recording.format.bitsPerSample);
    const tone::VoicedPart part = tone::voicedPart(tone::trackPitch(sound));
    if (part.empty())
        throw std::runtime_error(path + ": no voice heard (no voiced stretch of at least " +
                                 std::to_string(int(tone::kMinVoicedSeconds * 1000)) + " ms)");
    return tone::contourOf(part);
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
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << toneCommandHelp() << std::flush;
            return 0;
        }
        if (argument == "--reference") {
            if (i + 1 >= arguments.size()) {
                std::cerr << "voxlinga-dict: --reference needs a file\n";
                return kExitUsage;
            }
            references.push_back(arguments[++i]);
        } else if (argument.rfind("--reference=", 0) == 0) {
            references.push_back(argument.substr(12));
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
                finder.add(*toneOfName(reference), contourOfFile(reference));
            } catch (const tone::PitchError&) {
                throw;
            } catch (const std::exception& e) {
                std::cerr << "voxlinga-dict: reference " << e.what() << "\n";
                status = kExitUsage;
            }
        }

        std::vector<std::optional<tone::Contour>> contours;
        std::vector<tone::Contour> judged;
        for (const std::string& file : files) {
            try {
                contours.push_back(contourOfFile(file));
                judged.push_back(*contours.back());
            } catch (const tone::PitchError&) {
                throw;
            } catch (const std::exception& e) {
                std::cerr << "voxlinga-dict: " << e.what() << "\n";
                contours.push_back(std::nullopt);
                status = kExitUsage;
            }
        }
        const std::optional<tone::VoiceRange> range =
            finder.isEmpty() ? tone::rangeOfSyllables(judged) : finder.range();
        for (size_t i = 0; i < files.size(); ++i) {
            if (!contours[i] || !range)
                continue;
            const tone::Verdict verdict = tone::judge(*contours[i], *range);
            std::cout << files[i] << '\t' << verdict.tone << '\t' << formatLevels(verdict.levels) << '\n';
        }
    } catch (const tone::PitchError& e) {
        std::cerr << "voxlinga-dict: " << e.what() << "\n";
        return 1;
    }
    std::cout << std::flush;
    return std::cout ? status : 1;
}

} // namespace voxlinga
