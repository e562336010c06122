// Checks every recording of sound/bank/ and the fallback sound: the exact WAVE
// layout the player expects, the file names, trimmed silence, even loudness, and
// that every syllable of the dictionary has a recording.
#include "Jyutping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kBank = VOXLINGA_BANK_DIR;
const fs::path kFallback = VOXLINGA_FALLBACK_DIR;
const fs::path kDictionary = VOXLINGA_DICTIONARY_TSV;

constexpr int kRate = 11025;
constexpr size_t kHeaderSize = 44;
// A sample further than this from the midline (128) counts as sound.
constexpr int kSilenceLimit = 2;
// Quiet samples count as silence here, and a person's recording begins and ends
// softly: the first of a hiss and the last of a vowel's fade lie within 2 steps
// of 8 bits. So the limit is about 50 ms of true silence plus such a soft edge.
constexpr double kMaxEdgeSilenceS = 0.075;
// A syllable said alone by a person lasts up to about 1.7 s (a long s before a
// long vowel); longer means the silence was not trimmed.
constexpr double kMaxSeconds = 1.8;
// The bank is levelled by the RMS of the voiced part, which the tone test checks
// with Praat's pitch tracker (5 % to 95 % within 3 dB). The loud part measured
// here also takes in loud fricatives, aspiration and bursts, so it only catches a
// recording that was not levelled at all.
constexpr double kMaxLoudPartOffDb = 6.0;

std::vector<std::uint8_t> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

std::vector<fs::path> wavFiles(const fs::path& dir)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".wav")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A syllable of the table in upper case, as the bank names its files.
bool isSyllableName(const std::string& name)
{
    return voxlinga::jyutping::isSyllable(name) &&
           std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The header fields every file must carry, byte for byte.
struct Field {
    const char* what;
    size_t offset;
    std::vector<std::uint8_t> bytes;
};
const std::vector<Field> kFields = {
    {"RIFF tag", 0, {'R', 'I', 'F', 'F'}},
    {"WAVE tag", 8, {'W', 'A', 'V', 'E'}},
    {"fmt tag", 12, {'f', 'm', 't', ' '}},
    {"format block size 16", 16, {16, 0, 0, 0}},
    {"PCM", 20, {1, 0}},
    {"one channel", 22, {1, 0}},
    {"11025 samples/s", 24, {0x11, 0x2B, 0, 0}},
    {"11025 bytes/s", 28, {0x11, 0x2B, 0, 0}},
    {"one byte per frame", 32, {1, 0}},
    {"8 bits", 34, {8, 0}},
    {"data tag", 36, {'d', 'a', 't', 'a'}},
};

// Empty when the file has the bank's layout, else what is wrong.
std::string layoutFault(const std::vector<std::uint8_t>& b)
{
    if (b.size() <= kHeaderSize)
        return "shorter than a header and one sample";
    for (const Field& f : kFields)
        if (!std::equal(f.bytes.begin(), f.bytes.end(), b.begin() + f.offset))
            return std::string("wrong ") + f.what;
    if (le32(b, 4) != b.size() - 8)
        return "RIFF size is not file size - 8";
    if (le32(b, 40) != b.size() - kHeaderSize)
        return "data size is not file size - 44 (extra chunk or padding?)";
    return {};
}

struct Measures {
    double seconds;
    double leadS;  // quiet time before the first sound sample
    double trailS; // quiet time after the last one
    double loudDb; // RMS of the loud part (20 ms frames within 20 dB of the loudest), dBFS
};

Measures measure(const std::vector<std::uint8_t>& b)
{
    std::vector<int> x;
    for (size_t i = kHeaderSize; i < b.size(); ++i)
        x.push_back(int(b[i]) - 128);
    const auto loud = [](int v) { return std::abs(v) > kSilenceLimit; };
    const auto first = std::find_if(x.begin(), x.end(), loud);
    const auto last = std::find_if(x.rbegin(), x.rend(), loud);
    Measures m;
    m.seconds = double(x.size()) / kRate;
    m.leadS = double(first - x.begin()) / kRate;
    m.trailS = double(last - x.rbegin()) / kRate;

    const size_t frame = kRate / 50;
    std::vector<double> energy;
    for (size_t at = 0; at + frame <= x.size(); at += frame / 2) {
        double e = 0;
        for (size_t i = at; i < at + frame; ++i)
            e += double(x[i]) * x[i];
        energy.push_back(e / frame);
    }
    const double peak = energy.empty() ? 0 : *std::max_element(energy.begin(), energy.end());
    double sum = 0;
    int n = 0;
    for (double e : energy)
        if (e >= peak / 100) {
            sum += e;
            ++n;
        }
    m.loudDb = n ? 10 * std::log10(sum / n / (128.0 * 128.0)) : -INFINITY;
    return m;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Sound faults of one file; none is expected anywhere in the bank.
void expectTrimmed(const std::string& name, const Measures& m)
{
    EXPECT_LE(m.leadS, kMaxEdgeSilenceS) << name << ": silence before the sound";
    EXPECT_LE(m.trailS, kMaxEdgeSilenceS) << name << ": silence after the sound";
}

TEST(SyllableName, TellsBankNamesFromOthers)
{
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"BAA6", true},   {"NG4", true},    {"HM4", true},       {"HNG6", true}, {"GWONG2", true},
        {"JYUT6", true},  {"NGAAI4", true}, {"OE1", true},       {"SI1", true},  {"LA3", true},
        {"baa6", false},  {"BAA7", false},  {"BAA0", false},     {"BAA", false}, {"BXA1", false},
        {"NGNG1", false}, {"BAA66", false}, {"FALLBACK", false}, {"", false},    {"HHM4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSyllableName(c.name), c.valid) << c.name;
}

TEST(WaveLayout, CatchesEachFault)
{
    // A good file: the 44-byte header and four samples.
    std::vector<std::uint8_t> good = {'R',  'I',  'F', 'F', 40,   0,    0, 0, 'W', 'A', 'V', 'E',
                                      'f',  'm',  't', ' ', 16,   0,    0, 0, 1,   0,   1,   0,
                                      0x11, 0x2B, 0,   0,   0x11, 0x2B, 0, 0, 1,   0,   8,   0,
                                      'd',  'a',  't', 'a', 4,    0,    0, 0, 128, 130, 126, 128};
    ASSERT_EQ(layoutFault(good), "");
    const struct {
        const char* fault;
        size_t offset;
        std::uint8_t value;
        std::string expected;
    } cases[] = {
        {"16-bit", 34, 16, "wrong 8 bits"},
        {"stereo", 22, 2, "wrong one channel"},
        {"22050 Hz", 25, 0x56, "wrong 11025 samples/s"},
        {"float format", 20, 3, "wrong PCM"},
        {"LIST chunk where data should be", 36, 'L', "wrong data tag"},
        {"RIFF size off by one", 4, 41, "RIFF size is not file size - 8"},
        {"data size of a padded odd block", 40, 3, "data size is not file size - 44 (extra chunk or padding?)"},
    };
    for (const auto& c : cases) {
        auto bad = good;
        bad[c.offset] = c.value;
        EXPECT_EQ(layoutFault(bad), c.expected) << c.fault;
    }
    EXPECT_EQ(layoutFault({good.begin(), good.begin() + 44}), "shorter than a header and one sample");
}

TEST(EdgeSilence, MeasuresQuietRunsAtBothEnds)
{
    // 10 quiet samples, 3 loud ones, 5 quiet ones; +-2 still counts as quiet.
    std::vector<std::uint8_t> b(kHeaderSize, 0);
    for (int v : {128, 129, 130, 126, 128, 128, 128, 128, 128, 128, 200, 60, 131, 128, 127, 130, 128, 128})
        b.push_back(std::uint8_t(v));
    const Measures m = measure(b);
    EXPECT_DOUBLE_EQ(m.leadS * kRate, 10);
    EXPECT_DOUBLE_EQ(m.trailS * kRate, 5);
}

TEST(Bank, EveryRecordingHasTheBankLayoutAndASyllableName)
{
    const auto files = wavFiles(kBank);
    ASSERT_FALSE(files.empty()) << kBank;
    for (const fs::path& file : files) {
        EXPECT_TRUE(isSyllableName(file.stem().string())) << file.filename();
        EXPECT_EQ(layoutFault(readBytes(file)), "") << file.filename();
    }
}

TEST(Bank, RecordingsAreTrimmedShortAndEvenlyLoud)
{
    std::vector<std::string> names;
    std::vector<double> loudness;
    for (const fs::path& file : wavFiles(kBank)) {
        const auto bytes = readBytes(file);
        if (!layoutFault(bytes).empty())
            continue; // reported by the layout test
        const Measures m = measure(bytes);
        const std::string name = file.filename().string();
        expectTrimmed(name, m);
        EXPECT_GE(m.seconds, 0.15) << name;
        EXPECT_LE(m.seconds, kMaxSeconds) << name;
        names.push_back(name);
        loudness.push_back(m.loudDb);
    }
    const double mid = median(loudness);
    std::printf("median loudness of the bank: %.1f dBFS\n", mid);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_NEAR(loudness[i], mid, kMaxLoudPartOffDb) << names[i];
}

TEST(Bank, EveryDictionarySyllableHasARecording)
{
    std::ifstream in(kDictionary);
    ASSERT_TRUE(in.is_open()) << "no dictionary data at " << kDictionary;
    std::set<std::string> syllables;
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        std::string py = line.substr(tab + 1);
        py.erase(py.find_last_not_of(" \r") + 1);
        std::transform(py.begin(), py.end(), py.begin(), ::toupper);
        syllables.insert(py);
    }
    ASSERT_FALSE(syllables.empty());
    for (const std::string& s : syllables)
        EXPECT_TRUE(fs::exists(kBank / (s + ".wav"))) << s << " has no recording";
}

TEST(Fallback, IsAShortAudibleSoundInTheBankLayout)
{
    const auto files = wavFiles(kFallback);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "FALLBACK.wav");
    const auto bytes = readBytes(files[0]);
    ASSERT_EQ(layoutFault(bytes), "");
    const Measures m = measure(bytes);
    expectTrimmed("FALLBACK.wav", m);
    EXPECT_GE(m.seconds, 0.15);
    EXPECT_LE(m.seconds, 0.25);
    EXPECT_GE(m.loudDb, -20.0);
}

} // namespace
