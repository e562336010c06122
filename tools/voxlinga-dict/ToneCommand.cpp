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
constexpr const char* kUsage = "voxlinga-dict tone [--reference REF.wav]... FILE.wav...";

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

std::string toneCommandUsage()
{
    return kUsage;
}

std::string toneCommandHelp()
{
    return std::string("usage: ") + kUsage +
           "\n\n"
           "Tracks the pitch of each FILE.wav, a recording of one Cantonese syllable,\n"
           "and prints one line for it: the file, a tab, the tone heard (1-6), a tab\n"
           "and the contour, the pitch on the voice's five-level tone scale at 10, 30,\n"
           "50, 70 and 90 % of the voiced part (one decimal each, spaces between).\n"
           "Any uncompressed PCM WAV: 8 or 16 bits, any sample rate, mono or stereo.\n"
           "\n"
           "  --reference REF.wav  a recording of the same voice whose name ends in its\n"
           "                       tone digit (si1.wav, SI3.WAV); its tone tells the\n"
           "                       voice's range. Best three: si1, si3 and si4. Without\n"
           "                       references the range is the one the files span.\n"
           "  --help, -h           print this help and exit\n"
           "\n"
           "Exit status: 0 every file judged; 2 bad usage, or a file that could not be\n"
           "read or holds no voice (a line on standard error names it; the other files\n"
           "are judged all the same).\n";
}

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
        std::cerr << "voxlinga-dict: usage: " << kUsage << "\n";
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
