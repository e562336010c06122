#include "Conversion.h"

#include "Dictionary.h"
#include "Gbk.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace voxlinga {
namespace {

void appendAnnotation(QString& text, char32_t character, const QString& syllable)
{
    if (QChar::requiresSurrogates(character)) {
        text.append(QChar(QChar::highSurrogate(character)));
        text.append(QChar(QChar::lowSurrogate(character)));
    } else {
        text.append(QChar(static_cast<char16_t>(character)));
    }
    text.append(QLatin1Char('('));
    text.append(syllable);
    text.append(QLatin1Char(')'));
}

// What one character contributes, worked out once per conversion however often it
// occurs: a book repeats a few thousand characters hundreds of thousands of times.
struct CharacterResult {
    char32_t character = 0;
    QString annotations; // all its annotations, in store order
    std::vector<std::uint32_t> syllables;
};

class CharacterCache {
public:
    CharacterCache(const Dictionary& dictionary, QStringList& syllables)
        : m_dictionary(dictionary), m_syllables(syllables), m_slots(65536, unknown())
    {
    }

    // The character's contribution, or nullptr when the key has no readings.
    const CharacterResult* lookup(unsigned char lead, unsigned char trail)
    {
        const CharacterResult*& slot = m_slots[(static_cast<unsigned>(lead) << 8) | trail];
        if (slot == unknown())
            slot = resolve(gbk::decodeKey(lead, trail));
        return slot;
    }

private:
    // Marks a key not looked up yet; nullptr marks one without readings.
    static const CharacterResult* unknown()
    {
        static const CharacterResult marker;
        return &marker;
    }

    std::uint32_t syllableIndex(const std::string& syllable)
    {
        const auto [it, added] = m_syllableIndex.try_emplace(syllable, static_cast<std::uint32_t>(m_syllables.size()));
        if (added)
            m_syllables.append(QString::fromUtf8(syllable.data(), static_cast<qsizetype>(syllable.size())));
        return it->second;
    }

    const CharacterResult* resolve(char32_t character)
    {
        if (character == 0)
            return nullptr;
        const Readings readings = m_dictionary.readings(character);
        if (readings.empty())
            return nullptr;
        CharacterResult result;
        result.character = character;
        for (const std::string& reading : readings) {
            result.syllables.push_back(syllableIndex(reading));
            appendAnnotation(result.annotations, character, m_syllables[result.syllables.back()]);
        }
        m_results.push_back(std::move(result));
        return &m_results.back();
    }

    const Dictionary& m_dictionary;
    QStringList& m_syllables;
    std::unordered_map<std::string, std::uint32_t> m_syllableIndex;
    std::vector<const CharacterResult*> m_slots; // by two-byte key
    std::deque<CharacterResult> m_results; // keeps addresses while it grows
};

// Calls visit(character) for every character of text that has readings, in text order.
// The scan reads text as code page 936: a character there is one byte or a two-byte key,
// and only keys are looked up. Characters the code page cannot encode are passed over.
template <typename Visit>
void forEachFoundCharacter(const QString& text, CharacterCache& cache, Visit visit)
{
    const std::array<std::uint16_t, 65536>& codes = gbk::codeTable();
    for (const QChar c : text) {
        const std::uint16_t code = codes[c.unicode()];
        const auto lead = static_cast<unsigned char>(code >> 8);
        if (!gbk::isLeadByte(lead))
            continue;
        if (const CharacterResult* character = cache.lookup(lead, static_cast<unsigned char>(code & 0xFF)))
            visit(*character);
    }
}

} // namespace

QString annotation(char32_t character, const QString& syllable)
{
    QString text;
    appendAnnotation(text, character, syllable);
    return text;
}

QString ConversionResult::annotationOf(const Pronunciation& pronunciation) const
{
    return annotation(pronunciation.character, syllableOf(pronunciation));
}

QStringList ConversionResult::playListNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(playList.size()));
    for (const std::uint32_t index : playList)
        names.append(syllables[index]);
    return names;
}

ConversionResult convertText(const QString& text, const Dictionary& dictionary)
{
    ConversionResult result;
    CharacterCache cache(dictionary, result.syllables);

    // Measured first, then filled: a book's outputs hold hundreds of thousands of entries.
    std::size_t foundCount = 0;
    std::size_t pronunciationCount = 0;
    qsizetype annotatedLength = 0;
    forEachFoundCharacter(text, cache, [&](const CharacterResult& character) {
        ++foundCount;
        pronunciationCount += character.syllables.size();
        annotatedLength += character.annotations.size();
    });

    result.annotatedText.resize(annotatedLength);
    QChar* out = result.annotatedText.data();
    result.pronunciations.reserve(pronunciationCount);
    result.playList.reserve(foundCount);
    forEachFoundCharacter(text, cache, [&](const CharacterResult& character) {
        out = std::copy(character.annotations.cbegin(), character.annotations.cend(), out);
        result.playList.push_back(character.syllables.front());
        for (const std::uint32_t syllable : character.syllables)
            result.pronunciations.push_back({character.character, syllable});
    });
    return result;
}

} // namespace voxlinga
