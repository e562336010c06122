// The model contours the practice window draws, over every recording of the sound bank:
// a learner copies what is drawn, so it must move as a voice can, without the tracker's
// jumps.
#include "PitchTrack.h"
#include "Recording.h"
#include "ToneJudge.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <cmath>

namespace voxlinga::tone {
namespace {

// The most a drawn contour may move from one 5 ms frame to the next, in levels: tone 2 on a
// short syllable (wat2, fuk2) rises three levels in about 80 ms at its quickest; the
// tracker's square jumps and spikes are steps of up to a level.
constexpr double kLargestDrawnStep = 0.25;

VoicedPart voicedPartOf(const Recording& recording)
{
    return voicedPart(trackPitch(soundFromPcm(recording.pcm, recording.format.sampleRate, recording.format.channels,
                                              recording.format.bitsPerSample)));
}

double largestStep(const std::vector<double>& semitones, const VoiceRange& range)
{
    double largest = 0;
    for (size_t i = 1; i < semitones.size(); ++i)
        largest = std::max(largest, std::abs(range.level(semitones[i]) - range.level(semitones[i - 1])));
    return largest;
}

TEST(BankContours, EveryDrawnContourMovesAsAVoiceCan)
{
    const QDir bank(VOXLINGA_BANK_DIR);
    RangeFinder finder;
    for (const char* reference : {"SI1", "SI3", "SI4"})
        finder.add(reference[2] - '0',
                   contourOf(voicedPartOf(Recording::load(bank.filePath(QString::fromLatin1(reference) + ".wav")))));
    const VoiceRange range = *finder.range();

    double largestTracked = 0, largestDrawn = 0;
    QString worstTracked, worstDrawn;
    const QStringList files = bank.entryList({"*.wav"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const VoicedPart part = voicedPartOf(Recording::load(bank.filePath(file)));
        const std::vector<double> drawn = drawnContour(part);
        if (part.empty()) {
            EXPECT_TRUE(drawn.empty()) << file.toStdString();
            continue;
        }
        ASSERT_FALSE(drawn.empty()) << file.toStdString();
        const double tracked = largestStep(part.semitones, range), shown = largestStep(drawn, range);
        if (tracked > largestTracked) {
            largestTracked = tracked;
            worstTracked = file;
        }
        if (shown > largestDrawn) {
            largestDrawn = shown;
            worstDrawn = file;
        }
        EXPECT_LE(shown, kLargestDrawnStep) << file.toStdString();
    }
    std::printf("largest step a frame, in levels: as tracked %.2f (%s), as drawn %.2f (%s)\n", largestTracked,
                qPrintable(worstTracked), largestDrawn, qPrintable(worstDrawn));
}

} // namespace
} // namespace voxlinga::tone
