// Checks that every recording of the bank says its tone: Praat tracks the pitch
// of the whole bank in one run (track-pitch.praat), and each contour is matched
// against the tones' shapes and heights on the bank speaker's own scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Pitch of one recording in semitones, medians of its voiced stretch from 10 to
// 30 %, 40 to 60 % and 70 to 90 % of its length (track-pitch.praat).
struct Contour {
    std::string name;
    int tone = 0;
    double start = NAN, mid = NAN, end = NAN;
    double voicedDb = NAN;    // RMS of the voiced frames, dBFS
    bool synthesised = false; // not the speaker's: judged on a scale of its own
};

// The speaker's scale: the top is where tone 1 ends, the bottom where tone 4 ends.
// Heights are in five levels, 1 the bottom and 5 the top.
struct Scale {
    double bottom, top;
    double level(double semitones) const { return 1 + 4 * (semitones - bottom) / (top - bottom); }
};

// How a person says the tones, in levels: 1 (55) high and level; 3 (33) mid and
// level; 6 (22) low and level; 4 (21) sinks to the bottom, or starts there, and
// may creak; 5 (23) rises from low to mid; 2 (25) rises from low to the top, in a
// short syllable ending in p, t or k often only late and not quite so high.
// A change of at most this many levels from the middle to the end is level.
constexpr double kLevelTolerance = 0.75;
// A rising tone rises at least this much from its lowest point to its end.
constexpr double kMinRise = 1.2;
// Tone 2 ends this high, or rises this much and ends above tone 5's end.
constexpr double kTone2End = 3.8;
constexpr double kTone2Rise = 2.5;
constexpr double kTone2LateEnd = 3.3;
// The heights of the middle and end that part the tones that do not rise.
constexpr double kAboveTone3 = 4.0, kAboveTone6 = 2.6, kAboveTone4 = 1.5;
constexpr double kMinSpanSemitones = 6.0;
// Syllables played one after another are equally loud: the voiced parts' RMS of
// 90 % of the bank lies within this range.
constexpr double kMaxVoicedSpreadDb = 3.0;

// The tone a contour sounds like, from its heights in levels.
int toneHeard(double from, double mid, double to)
{
    const double low = std::min(from, mid);
    if (to - low >= kMinRise)
        return to >= kTone2End || (to - low >= kTone2Rise && to >= kTone2LateEnd) ? 2 : 5;
    const double height = (mid + to) / 2;
    return height >= kAboveTone3 ? 1 : height >= kAboveTone6 ? 3 : height >= kAboveTone4 ? 6 : 4;
}

// Empty when the contour says its tone on the scale, else why not.
std::string toneFault(const Contour& c, const Scale& s)
{
    if (c.tone < 1 || c.tone > 6)
        return "name has no tone digit";
    if (std::isnan(c.start) || std::isnan(c.mid) || std::isnan(c.end))
        return "no voiced part found";
    const double from = s.level(c.start), mid = s.level(c.mid), to = s.level(c.end);
    const double rise = to - std::min(from, mid);
    switch (c.tone) {
    case 1:
    case 3:
    case 6:
        if (std::abs(to - mid) > kLevelTolerance)
            return "not level";
        break;
    case 2:
    case 5:
        if (rise < kMinRise)
            return "does not rise enough";
        break;
    case 4:
        if (rise > kLevelTolerance)
            return "rises";
        break;
    }
    const int heard = toneHeard(from, mid, to);
    if (heard != c.tone) {
        char why[64];
        std::snprintf(why, sizeof why, "sounds like tone %d (levels %.1f %.1f %.1f)", heard, from, mid, to);
        return why;
    }
    return {};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? NAN : v[v.size() / 2];
}

// The scale of the speaker's recordings, or of the synthesised ones.
Scale scaleOf(const std::vector<Contour>& contours, bool synthesised = false)
{
    std::vector<double> ends1, ends4;
    for (const Contour& c : contours) {
        if (c.synthesised != synthesised)
            continue;
        if (c.tone == 1)
            ends1.push_back(c.end);
        if (c.tone == 4)
            ends4.push_back(c.end);
    }
    return {median(ends4), median(ends1)};
}

TEST(ToneClassifier, JudgesContoursOnTheScale)
{
    const Scale s{0, 8}; // two semitones per level: level L is 2 (L - 1) semitones
    const struct {
        const char* what;
        Contour c;
        std::string fault;
    } cases[] = {
        {"tone 1 high level", {"SI1", 1, 8, 8, 8}, ""},
        {"tone 1 gliding in from below", {"SI1", 1, 6.6, 7.8, 8}, ""},
        {"tone 1 falling at its end", {"SI1", 1, 8, 8, 6}, "not level"},
        {"tone 1 too low", {"SI1", 1, 4, 4, 4}, "sounds like tone 3 (levels 3.0 3.0 3.0)"},
        {"tone 2 rising to the top", {"SI2", 2, 1, 2, 7.5}, ""},
        {"tone 2 rising late in a short syllable", {"SIK2", 2, 0.4, 0, 5}, ""},
        {"tone 2 rising only a little", {"SI2", 2, 2, 3, 4}, "does not rise enough"},
        {"tone 3 mid level", {"SI3", 3, 4, 4, 4.2}, ""},
        {"tone 3 said as tone 6", {"SI3", 3, 2, 2, 2}, "sounds like tone 6 (levels 2.0 2.0 2.0)"},
        {"tone 4 low falling", {"SI4", 4, 2, 1, 0}, ""},
        {"tone 4 starting at the bottom and creaking", {"SI4", 4, 0, 0, 0.4}, ""},
        {"tone 4 said as tone 6", {"SI4", 4, 2, 2, 2}, "sounds like tone 6 (levels 2.0 2.0 2.0)"},
        {"tone 4 rising", {"SI4", 4, 0, 1, 3}, "rises"},
        {"tone 5 low rising", {"SI5", 5, 2, 3, 4.4}, ""},
        {"tone 5 rising like tone 2", {"SI5", 5, 2, 5, 8}, "sounds like tone 2 (levels 2.0 3.5 5.0)"},
        {"tone 6 low level", {"SI6", 6, 2, 2, 2}, ""},
        {"tone 6 sinking like tone 4", {"SI6", 6, 2, 1, 0}, "sounds like tone 4 (levels 2.0 1.5 1.0)"},
        {"unvoiced", {"SI6", 6, NAN, NAN, NAN}, "no voiced part found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toneFault(c.c, s), c.fault) << c.what;
}

std::vector<Contour> readContours(const std::string& path)
{
    std::vector<Contour> contours;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Contour c;
        std::string voiced, frames, start, mid, end, voicedDb;
        fields >> c.name >> voiced >> frames >> start >> mid >> end >> voicedDb;
        c.name = c.name.substr(0, c.name.size() - 4); // .wav
        c.tone = c.name.back() - '0';
        // Praat writes "--undefined--" where a fifth has no voiced frame.
        const auto num = [](const std::string& s) {
            char* parsedEnd = nullptr;
            const double v = std::strtod(s.c_str(), &parsedEnd);
            return parsedEnd == s.c_str() ? NAN : v;
        };
        c.start = num(start);
        c.mid = num(mid);
        c.end = num(end);
        c.voicedDb = num(voicedDb);
        contours.push_back(c);
    }
    return contours;
}

// Tracks every recording of a folder in one Praat run. The output is written
// under a name of this process's own and then renamed, so that tests run side
// by side never read a half-written file.
std::vector<Contour> track(const std::string& folder, const std::string& out)
{
    const std::string part = out + "." + std::to_string(getpid());
    const std::string command = std::string("\"") + VOXLINGA_PRAAT + "\" --run \"" + VOXLINGA_TRACK_SCRIPT + "\" \"" +
                                folder + "\" \"" + part + "\"";
    if (std::system(command.c_str()) != 0)
        ADD_FAILURE() << command;
    std::error_code error;
    fs::rename(part, out, error);
    if (error)
        ADD_FAILURE() << "cannot rename " << part << ": " << error.message();
    return readContours(out);
}

// The whole bank, tracked once for the tests that need it (each runs in a
// process of its own): the tracker's output is used again while it is newer
// than every recording and the tracker.
const std::vector<Contour>& bank()
{
    static const std::vector<Contour> contours = [] {
        const fs::path out = VOXLINGA_PITCH_OUT;
        std::error_code error;
        bool fresh = fs::exists(out, error);
        if (fresh) {
            const auto made = fs::last_write_time(out);
            fresh = fs::last_write_time(VOXLINGA_TRACK_SCRIPT) < made && fs::last_write_time(VOXLINGA_BANK_DIR) < made;
            for (const auto& entry : fs::directory_iterator(VOXLINGA_BANK_DIR))
                fresh = fresh && entry.last_write_time() < made;
        }
        auto tracked = fresh ? readContours(out.string()) : track(VOXLINGA_BANK_DIR, out.string());
        // SOURCES.tsv (written by the bank tool) tells the synthesised recordings.
        std::set<std::string> synthesised;
        std::ifstream sources(fs::path(VOXLINGA_BANK_DIR) / "SOURCES.tsv");
        for (std::string line; std::getline(sources, line);) {
            const auto tab = line.find('\t');
            if (tab != std::string::npos && line.compare(tab + 1, 11, "synthesised") == 0)
                synthesised.insert(line.substr(0, line.rfind('.', tab)));
        }
        for (Contour& c : tracked)
            c.synthesised = synthesised.count(c.name) > 0;
        return tracked;
    }();
    return contours;
}

// Recordings that may fail, each with its reason: "NAME<TAB>reason", # comments.
std::map<std::string, std::string> readExceptions(const std::string& path)
{
    std::map<std::string, std::string> exceptions;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto tab = line.find('\t');
        exceptions[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return exceptions;
}

TEST(Bank, EveryRecordingSaysItsTone)
{
    const auto& contours = bank();
    ASSERT_FALSE(contours.empty());
    const auto exceptions = readExceptions(VOXLINGA_TONE_EXCEPTIONS);
    for (const auto& e : exceptions)
        EXPECT_FALSE(e.second.empty()) << e.first << " is listed as an exception without a reason";

    // The speaker's recordings on his scale, the few synthesised ones on theirs.
    const Scale scale = scaleOf(contours), synthesisedScale = scaleOf(contours, true);
    const double span = scale.top - scale.bottom;
    std::map<int, std::vector<double>> ends;
    int passed = 0;
    for (const Contour& c : contours) {
        if (!c.synthesised)
            ends[c.tone].push_back(c.end);
        const std::string fault = toneFault(c, c.synthesised ? synthesisedScale : scale);
        if (fault.empty())
            ++passed;
        else if (!exceptions.count(c.name))
            ADD_FAILURE() << c.name << ": " << fault;
    }
    std::printf("tones matched: %d of %zu recordings (%.1f%%)\n", passed, contours.size(),
                100.0 * passed / contours.size());
    std::printf("the speaker's median span, end of tone 1 to end of tone 4: %.2f semitones\n", span);
    for (auto& [tone, e] : ends)
        std::printf("  tone %d: median end %.2f semitones re 100 Hz (%zu recordings)\n", tone, median(e), e.size());

    EXPECT_GE(span, kMinSpanSemitones);
    // Level tones stand apart: 1 above 3 above 6, at least a semitone each.
    EXPECT_GE(median(ends[1]) - median(ends[3]), 1.0);
    EXPECT_GE(median(ends[3]) - median(ends[6]), 1.0);
}

TEST(Bank, VoicedPartsAreEquallyLoud)
{
    std::vector<double> loudness;
    for (const Contour& c : bank())
        if (!std::isnan(c.voicedDb))
            loudness.push_back(c.voicedDb);
    ASSERT_FALSE(loudness.empty());
    std::sort(loudness.begin(), loudness.end());
    const double low = loudness[loudness.size() * 5 / 100], high = loudness[loudness.size() * 95 / 100];
    std::printf("voiced RMS: median %.2f dBFS, 5%% to 95%% from %.2f to %.2f dBFS, a range of %.2f dB\n",
                median(loudness), low, high, high - low);
    EXPECT_LE(high - low, kMaxVoicedSpreadDb);
}

// The tone test hears what a recording says, not what its name says: the bank's
// own recordings, each put in the place of a syllable of another tone, all fail.
TEST(Bank, ARecordingOfAnotherToneInASyllablesPlaceFails)
{
    const struct {
        const char* recording;
        const char* placedAs;
    } swaps[] = {
        {"SI3", "SI1"},       {"SI1", "SI3"},     {"FU6", "FU3"},   {"FU3", "FU6"},     {"SI5", "SI2"},
        {"SI2", "SI5"},       {"SI6", "SI4"},     {"SI4", "SI6"},   {"FAAN2", "FAAN5"}, {"FAAN6", "FAAN4"},
        {"GWONG3", "GWONG6"}, {"MAA5", "MAA6"},   {"JAU4", "JAU5"}, {"HOI1", "HOI2"},   {"NGO5", "NGO2"},
        {"SIK6", "SIK3"},     {"BAAK3", "BAAK6"},
    };
    const auto& whole = bank();
    ASSERT_FALSE(whole.empty());
    const Scale scale = scaleOf(whole);
    const fs::path folder = fs::path(VOXLINGA_PITCH_OUT).parent_path() / "swapped-recordings";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::map<std::string, std::string> said;
    for (const auto& s : swaps) {
        fs::copy_file(fs::path(VOXLINGA_BANK_DIR) / (std::string(s.recording) + ".wav"),
                      folder / (std::string(s.placedAs) + ".wav"));
        said[s.placedAs] = s.recording;
    }
    const auto contours = track(folder.string(), (folder / "pitch.tsv").string());
    ASSERT_EQ(contours.size(), std::size(swaps));
    for (const Contour& c : contours)
        EXPECT_NE(toneFault(c, scale), "") << said[c.name] << " put in the place of " << c.name << " passed";
}

} // namespace
