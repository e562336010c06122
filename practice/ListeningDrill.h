#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace voxlinga {

// The sounds Cantonese learners most often hear as one.
enum class Contrast {
    Tones2And5,       // the two rising tones
    Tones3And6,       // the two low level tones
    Tones4And6,       // the low fall and the low level tone
    Tones1And3,       // the high and the middle level tone
    InitialsNAndL,    // n- and l-, merged by many speakers
    InitialNgOrNone,  // ng- and no initial
    FinalStopOrNasal, // -p -t -k against -m -n -ng
};
inline constexpr std::array kContrasts{Contrast::Tones2And5,      Contrast::Tones3And6,    Contrast::Tones4And6,
                                       Contrast::Tones1And3,      Contrast::InitialsNAndL, Contrast::InitialNgOrNone,
                                       Contrast::FinalStopOrNasal};

// Two syllables (Jyutping, small letters) that differ only in one contrast; `first` is the one
// shown first: the lower tone, n, the syllable without ng, the stop.
struct SyllablePair {
    QString first;
    QString second;
    Contrast contrast;

    friend bool operator==(const SyllablePair& a, const SyllablePair& b)
    {
        return a.first == b.first && a.second == b.second && a.contrast == b.contrast;
    }
};

// The pairs a syllable (in any letter case) makes with the syllables for which `exists` is true:
// none for a name that is no syllable of the table.
std::vector<SyllablePair> confusablePairs(const QString& syllable, const std::function<bool(const QString&)>& exists);

// A listening drill, apart from any widget: one syllable of a pair is played, the learner says
// which of the two it was. The pairs of the text's syllables come first, in the text's order;
// then the bank's, shuffled. After the last pair the drill starts again from the first.
class ListeningDrill {
public:
    struct Tally {
        int asked = 0;
        int right = 0;
    };

    // `bankSyllables` are the syllables that can be played (any letter case); a text syllable is
    // drilled only when the bank has it and a partner of it. `seed` makes the order and the
    // syllable played of each question repeatable.
    ListeningDrill(const QStringList& textSyllables, const QStringList& bankSyllables, std::uint32_t seed);

    bool isEmpty() const { return m_pairs.empty(); }
    // The question now: its pair, and which of the two (0 or 1) is played. Not for an empty drill.
    const SyllablePair& pair() const { return m_pairs[m_index]; }
    int playedChoice() const { return m_played; }
    QString playedSyllable() const { return m_played == 0 ? pair().first : pair().second; }
    // True while the questions come from the text's own syllables.
    bool fromText() const { return m_index < m_textPairs; }

    // The learner's choice (0 or 1): true when right. Only the first answer to a question counts;
    // answering again gives the verdict and changes no score.
    bool answer(int choice);
    std::optional<int> answered() const { return m_answer; }
    // The next question, answered or not.
    void next();

    const Tally& total() const { return m_total; }
    Tally tally(Contrast contrast) const { return m_tallies[std::size_t(contrast)]; }
    // The contrasts missed at least once, the lowest share right first (more misses first on a tie).
    std::vector<Contrast> weakest() const;

private:
    void choosePlayed();

    std::vector<SyllablePair> m_pairs;
    std::size_t m_textPairs = 0;
    std::size_t m_index = 0;
    int m_played = 0;
    std::optional<int> m_answer;
    std::mt19937 m_random;
    Tally m_total;
    std::array<Tally, kContrasts.size()> m_tallies{};
};

} // namespace voxlinga
