#include "ToneJudge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voxlinga::tone {
namespace {

constexpr double kPointFractions[kContourPoints] = {0.1, 0.3, 0.5, 0.7, 0.9};

// How the tones are said in careful isolated syllables, on the five-level scale at the
// contour's points: the standard shapes as a native speaker's recordings bear them out
// (tone 2 dips before it rises and tone 5 rises late; tones 4 and 6 lie a little lower
// than their digits, as tone 4 sinks to the bottom of the voice at once).
constexpr Levels kUsualLevels[6] = {
    {4.8, 4.8, 4.8, 4.8, 4.7}, // 55
    {1.3, 1.2, 2.6, 4.0, 4.7}, // 25
    {3.1, 3.1, 3.1, 3.1, 3.1}, // 33
    {1.4, 1.2, 1.1, 1.1, 1.2}, // 21
    {1.5, 1.7, 2.5, 3.0, 3.2}, // 23
    {2.2, 2.2, 2.1, 2.1, 2.2}, // 22
};

// A typical voice spans about 9 semitones from level 1 to level 5.
constexpr double kTypicalSpan = 9.0;
// Spans outside these are a fit gone wrong, not a voice.
constexpr double kWidestSpan = 18.0;

// What no tone does, in levels: Cantonese falls only at the bottom of the voice (21) and
// rises only from low (25, 23). The native speaker's syllables keep well inside these, and
// his farthest from its tone's usual shape lies 1.3 levels away.
constexpr double kSteepestChange = 1.5;
constexpr double kHighestFallStart = 3.5;
constexpr double kHighestRiseStart = 2.5;
constexpr double kFarthestFromATone = 1.5;

bool isATone(const Levels& levels, double distance)
{
    const double change = levels.back() - levels.front();
    if (-change >= kSteepestChange && levels.front() >= kHighestFallStart)
        return false;
    if (change >= kSteepestChange && levels.front() >= kHighestRiseStart)
        return false;
    return distance <= kFarthestFromATone;
}

} // namespace

Contour contourOf(const VoicedPart& part)
{
    Contour contour{};
    const size_t frames = part.semitones.size();
    if (frames == 0)
        return contour;
    for (int point = 0; point < kContourPoints; ++point) {
        const double centre = kPointFractions[point] * double(frames);
        const double half = std::max(0.5, 0.05 * double(frames));
        size_t from = size_t(std::max(0.0, std::floor(centre - half)));
        size_t to = std::min(frames, size_t(std::ceil(centre + half)));
        if (to <= from)
            to = std::min(frames, from + 1);
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += part.semitones[i];
        contour[size_t(point)] = sum / double(to - from);
    }
    return contour;
}

bool isPlausible(const Contour& contour)
{
    const double lowest = hzToSemitones(kLowestHz) - 1, highest = hzToSemitones(kHighestHz) + 1;
    // Written so that a NaN is not plausible either.
    return std::all_of(contour.begin(), contour.end(),
                       [&](double semitones) { return semitones >= lowest && semitones <= highest; });
}

ToneShape standardShape(int tone)
{
    static constexpr ToneShape kShapes[6] = {{5, 5}, {2, 5}, {3, 3}, {2, 1}, {2, 3}, {2, 2}};
    return tone >= 1 && tone <= 6 ? kShapes[tone - 1] : ToneShape{3, 3};
}

Levels standardLevels(int tone)
{
    const ToneShape shape = standardShape(tone);
    Levels levels{};
    for (int point = 0; point < kContourPoints; ++point)
        levels[size_t(point)] = shape.from + (shape.to - shape.from) * (kPointFractions[point] - 0.1) / 0.8;
    return levels;
}

Levels VoiceRange::levels(const Contour& contour) const
{
    Levels result{};
    for (int point = 0; point < kContourPoints; ++point)
        result[size_t(point)] = level(contour[size_t(point)]);
    return result;
}

void RangeFinder::add(int tone, const Contour& contour)
{
    if (tone < 1 || tone > 6 || !isPlausible(contour))
        return;
    const size_t index = size_t(tone - 1);
    const int count = std::min(m_counts[index] + 1, kMemory);
    for (int point = 0; point < kContourPoints; ++point)
        m_contours[index][size_t(point)] += (contour[size_t(point)] - m_contours[index][size_t(point)]) / count;
    m_counts[index] = count;
}

std::pair<Contour, int> RangeFinder::heard(int tone) const
{
    if (tone < 1 || tone > 6)
        return {Contour{}, 0};
    return {m_contours[size_t(tone - 1)], m_counts[size_t(tone - 1)]};
}

void RangeFinder::setHeard(int tone, const Contour& contour, int count)
{
    if (tone < 1 || tone > 6 || !isPlausible(contour))
        return;
    m_contours[size_t(tone - 1)] = contour;
    m_counts[size_t(tone - 1)] = std::clamp(count, 0, kMemory);
}

bool RangeFinder::isEmpty() const
{
    return std::all_of(m_counts.begin(), m_counts.end(), [](int count) { return count == 0; });
}

std::optional<VoiceRange> RangeFinder::range() const
{
    // Fit level = a + b * semitones over every point of every heard tone's mean contour.
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int tone = 1; tone <= 6; ++tone) {
        if (m_counts[size_t(tone - 1)] == 0)
            continue;
        const Levels target = standardLevels(tone);
        for (int point = 0; point < kContourPoints; ++point) {
            const double x = m_contours[size_t(tone - 1)][size_t(point)];
            const double y = target[size_t(point)];
            n += 1;
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
    }
    if (n == 0)
        return std::nullopt;
    const double meanX = sx / n, meanY = sy / n;
    const double varX = sxx / n - meanX * meanX;
    const double covXY = sxy / n - meanX * meanY;
    // Semitones per level; a typical one when the heard tones cannot tell it.
    double span = kTypicalSpan;
    if (varX > 1e-6 && covXY > 1e-9)
        span = std::clamp(4.0 * varX / covXY, kNarrowestSpan, kWidestSpan);
    VoiceRange range;
    range.bottom = meanX - (meanY - 1.0) * span / 4.0;
    range.top = range.bottom + span;
    return range;
}

namespace {

std::pair<double, double> lowestAndHighest(const std::vector<Contour>& contours)
{
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (const Contour& contour : contours) {
        low = std::min(low, *std::min_element(contour.begin(), contour.end()));
        high = std::max(high, *std::max_element(contour.begin(), contour.end()));
    }
    return {low, high};
}

} // namespace

double spreadOf(const std::vector<Contour>& contours)
{
    if (contours.empty())
        return 0;
    const auto [low, high] = lowestAndHighest(contours);
    return high - low;
}

std::optional<VoiceRange> rangeOfSyllables(const std::vector<Contour>& contours)
{
    // Written so that a NaN spread gives nothing too.
    if (contours.empty() || !(spreadOf(contours) >= kNarrowestSpan))
        return std::nullopt;
    const auto [low, high] = lowestAndHighest(contours);
    return VoiceRange{low, high};
}

ToneShape Verdict::shape() const
{
    auto rounded = [](double level) {
        return std::isfinite(level) ? int(std::lround(std::clamp(level, 1.0, 5.0))) : 3;
    };
    return {rounded(levels.front()), rounded(levels.back())};
}

std::string describeNonTone(const ToneShape& shape)
{
    const std::string from = std::to_string(shape.from), to = std::to_string(shape.to);
    const std::string how = shape.to < shape.from   ? "falls from " + from + " to " + to
                            : shape.to > shape.from ? "rises from " + from + " to " + to
                                                    : "stays at " + from;
    return "not a Cantonese tone contour: it " + how;
}

Verdict judge(const Contour& contour, const VoiceRange& range)
{
    Verdict verdict;
    verdict.levels = range.levels(contour);
    verdict.tone = 1;
    verdict.distance = std::numeric_limits<double>::infinity();
    for (int tone = 1; tone <= 6; ++tone) {
        double sum = 0;
        for (int point = 0; point < kContourPoints; ++point) {
            const double difference = verdict.levels[size_t(point)] - kUsualLevels[tone - 1][size_t(point)];
            sum += difference * difference;
        }
        const double distance = std::sqrt(sum / kContourPoints);
        if (distance < verdict.distance) {
            verdict.distance = distance;
            verdict.tone = tone;
        }
    }
    verdict.isATone = isATone(verdict.levels, verdict.distance);
    return verdict;
}

} // namespace voxlinga::tone
