/*
 * Finds pairs of syllables that differ in one easily confused sound, and runs a scored quiz over
 * them. confusablePairs splits a syllable into initial, final and tone, swaps one of them and
 * keeps the results that exist. The drill collects those pairs once in its constructor, the text's
 * before the bank's. After that, next moves through the list and draws the syllable to play,
 * answer scores the first choice, and weakest ranks the contrasts from those scores.
 */
#include "ListeningDrill.h"

#include "Jyutping.h"

#include <QSet>

#include <algorithm>

namespace voxlinga {
namespace {

// The syllable is initial + final + tone. A syllabic nasal keeps its whole body in initial: "m4"
// is "m", an empty final and 4.
struct Parts {
    QString initial;
    QString final; // empty for a syllabic nasal
    int tone = 0;
};

// Gives nothing for a name that is no syllable, so the code below can rely on a tone digit at the
// end. "ngo5" splits into "ng", "o" and 5.
std::optional<Parts> partsOf(const QString& name)
{
    const QString syllable = name.toLower();
    if (!jyutping::isSyllable(syllable.toStdString()))
        return std::nullopt;
    Parts parts;
    parts.tone = syllable.back().digitValue();
    const std::string body = syllable.chopped(1).toStdString();
    const jyutping::Table& table = jyutping::table();
    // Tested before the initials, since "m" and "ng" are initials too. The empty final is what
    // confusablePairs later knows a syllabic nasal by.
    if (std::find(table.nasals.begin(), table.nasals.end(), body) != table.nasals.end()) {
        parts.initial = QString::fromStdString(body);
        return parts;
    }
    // The longest initial after which a final of the table is left ("ng" before "n" and "g").
    std::string initial;
    for (const std::string& candidate : table.initials) {
        const bool fits =
            body.rfind(candidate, 0) == 0 &&
            std::find(table.finals.begin(), table.finals.end(), body.substr(candidate.size())) != table.finals.end();
        if (fits && candidate.size() > initial.size())
            initial = candidate;
    }
    // When no initial fits, it stays empty and the whole body is the final, as for "oi3".
    parts.initial = QString::fromStdString(initial);
    parts.final = QString::fromStdString(body.substr(initial.size()));
    return parts;
}

QString joined(const QString& initial, const QString& final, int tone)
{
    return initial + final + QString::number(tone);
}

// A final's ending swapped between a stop and the nasal made in the same place.
std::optional<QString> stopOrNasalPartner(const QString& final)
{
    static const std::array<std::pair<const char*, const char*>, 3> kPlaces{{{"p", "m"}, {"t", "n"}, {"k", "ng"}}};
    for (const auto& [stop, nasal] : kPlaces) {
        if (final.endsWith(QLatin1String(stop)))
            return final.chopped(1) + QLatin1String(nasal);
        // The nasal's own length is cut, as "ng" has two letters: "aang" becomes "aak", and "aan"
        // becomes "aat". A final ending in a vowel has no partner.
        if (final.endsWith(QLatin1String(nasal)))
            return final.chopped(QLatin1String(nasal).size()) + QLatin1String(stop);
    }
    return std::nullopt;
}

} // namespace

// Both members of a pair give it in the same order, whichever one is asked about; the drill relies
// on this to drop repeats.
std::vector<SyllablePair> confusablePairs(const QString& syllable, const std::function<bool(const QString&)>& exists)
{
    std::vector<SyllablePair> pairs;
    const std::optional<Parts> parts = partsOf(syllable);
    if (!parts)
        return pairs;
    // Rebuilt from the parts, so the pair holds small letters whatever the case of the argument.
    const QString self = joined(parts->initial, parts->final, parts->tone);
    // exists is asked about the partner alone; whether the syllable itself can be played is for
    // the caller to check.
    auto offer = [&](const QString& partner, Contrast contrast, bool selfFirst) {
        if (partner != self && exists(partner))
            pairs.push_back(selfFirst ? SyllablePair{self, partner, contrast} : SyllablePair{partner, self, contrast});
    };
    static const std::array<std::pair<Contrast, std::pair<int, int>>, 4> kTonePairs{{{Contrast::Tones2And5, {2, 5}},
                                                                                     {Contrast::Tones3And6, {3, 6}},
                                                                                     {Contrast::Tones4And6, {4, 6}},
                                                                                     {Contrast::Tones1And3, {1, 3}}}};
    // A tone may stand in more than one row: "si6" is offered with "si3" and then with "si4", and
    // stands second both times.
    for (const auto& [contrast, tones] : kTonePairs) {
        if (parts->tone == tones.first)
            offer(joined(parts->initial, parts->final, tones.second), contrast, true);
        else if (parts->tone == tones.second)
            offer(joined(parts->initial, parts->final, tones.first), contrast, false);
    }
    // Returning here also keeps the syllabic "ng" from being taken below for the initial ng.
    if (parts->final.isEmpty())
        return pairs; // a syllabic nasal has no initial or final to swap
    if (parts->initial == QLatin1String("n"))
        offer(joined(QStringLiteral("l"), parts->final, parts->tone), Contrast::InitialsNAndL, true);
    else if (parts->initial == QLatin1String("l"))
        offer(joined(QStringLiteral("n"), parts->final, parts->tone), Contrast::InitialsNAndL, false);
    if (parts->initial.isEmpty())
        offer(joined(QStringLiteral("ng"), parts->final, parts->tone), Contrast::InitialNgOrNone, true);
    else if (parts->initial == QLatin1String("ng"))
        offer(joined(QString(), parts->final, parts->tone), Contrast::InitialNgOrNone, false);
    // A stop ends only syllables of the level tones 1, 3 and 6 (the entering tones).
    if (parts->tone == 1 || parts->tone == 3 || parts->tone == 6) {
        if (const std::optional<QString> partner = stopOrNasalPartner(parts->final)) {
            // The stop goes first, so "sap1" and "sam1" both give the pair sap1, sam1.
            const bool selfIsStop = parts->final.endsWith(QLatin1Char('p')) ||
                                    parts->final.endsWith(QLatin1Char('t')) || parts->final.endsWith(QLatin1Char('k'));
            offer(joined(parts->initial, *partner, parts->tone), Contrast::FinalStopOrNasal, selfIsStop);
        }
    }
    return pairs;
}

ListeningDrill::ListeningDrill(const QStringList& textSyllables, const QStringList& bankSyllables, std::uint32_t seed)
    : m_random(seed)
{
    // Small letters, to match the names that confusablePairs builds.
    QSet<QString> bank;
    for (const QString& name : bankSyllables)
        bank.insert(name.toLower());
    const auto exists = [&bank](const QString& name) { return bank.contains(name); };
    QSet<QString> taken;
    auto add = [&](const SyllablePair& pair) {
        // A pair is found once from each of its members, and again in the bank pass if the text
        // had it. The shared key lets it in once.
        const QString key = pair.first + QLatin1Char(' ') + pair.second;
        if (taken.contains(key))
            return false;
        taken.insert(key);
        m_pairs.push_back(pair);
        return true;
    };
    for (const QString& syllable : textSyllables) {
        if (!exists(syllable.toLower()))
            continue;
        for (const SyllablePair& pair : confusablePairs(syllable, exists))
            add(pair);
    }
    // Taken before the bank's pairs are added: fromText compares the index with this count, so the
    // text's pairs must stay at the front.
    m_textPairs = m_pairs.size();
    std::vector<SyllablePair> fromBank;
    QStringList sorted(bank.begin(), bank.end());
    sorted.sort(); // the same seed gives the same drill, whatever the set's order
    for (const QString& syllable : sorted)
        for (const SyllablePair& pair : confusablePairs(syllable, exists))
            fromBank.push_back(pair);
    // The generator is used here first and then once for each question. Changing the number or
    // order of draws changes the drill a seed gives.
    std::shuffle(fromBank.begin(), fromBank.end(), m_random);
    for (const SyllablePair& pair : fromBank)
        add(pair);
    choosePlayed();
}

void ListeningDrill::choosePlayed()
{
    m_played = int(std::uniform_int_distribution<int>(0, 1)(m_random));
    // Clearing the answer opens the new question for scoring.
    m_answer.reset();
}

bool ListeningDrill::answer(int choice)
{
    if (isEmpty())
        return false;
    const bool right = choice == m_played;
    // A repeated answer skips the scores but still gets its verdict.
    if (!m_answer) {
        m_answer = choice;
        // The contrast's value is the index, so the enum must run from 0 without gaps and
        // kContrasts must list all its values.
        Tally& tally = m_tallies[std::size_t(pair().contrast)];
        ++tally.asked;
        ++m_total.asked;
        if (right) {
            ++tally.right;
            ++m_total.right;
        }
    }
    return right;
}

void ListeningDrill::next()
{
    if (isEmpty())
        return;
    // Wraps to the first pair after the last; the scores run on.
    m_index = (m_index + 1) % m_pairs.size();
    choosePlayed();
}

std::vector<Contrast> ListeningDrill::weakest() const
{
    std::vector<Contrast> missed;
    for (Contrast contrast : kContrasts) {
        const Tally& t = m_tallies[std::size_t(contrast)];
        // A contrast never asked has 0 < 0 and is left out, so asked is at least 1 for everything
        // sorted below.
        if (t.right < t.asked)
            missed.push_back(contrast);
    }
    std::stable_sort(missed.begin(), missed.end(), [this](Contrast a, Contrast b) {
        const Tally& x = m_tallies[std::size_t(a)];
        const Tally& y = m_tallies[std::size_t(b)];
        // x.right / x.asked < y.right / y.asked, without division
        const long long left = (long long)x.right * y.asked;
        // For 1 of 2 against 3 of 5, the products are 1 * 5 = 5 and 3 * 2 = 6, so 1 of 2 comes
        // first. The wide type keeps the products from overflowing.
        const long long right = (long long)y.right * x.asked;
        if (left != right)
            return left < right;
        // 2 of 4 goes before 1 of 2: the same share, but two misses against one. A full tie keeps
        // the order of kContrasts, as the sort is stable.
        return x.asked - x.right > y.asked - y.right;
    });
    return missed;
}

} // namespace voxlinga
