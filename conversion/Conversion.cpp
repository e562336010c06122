#include "Conversion.h"

#include "Dictionary.h"
#include "Gbk.h"

#include <cstdint>
#include <deque>
#include <string>

namespace voxlinga {
namespace {

void appendCharacter(QString& text, char32_t character)
{
    if (QChar::requiresSurrogates(character)) {
        text.append(QChar(QChar::highSurrogate(character)));
        text.append(QChar(QChar::lowSurrogate(character)));
    } else {
        text.append(QChar(static_cast<char16_t>(character)));
    }
}

void appendAnnotation(QString& text, char32_t character, const QString& syllable)
{
    appendCharacter(text, character);
    text.append(QLatin1Char('('));
    text.append(syllable);
    text.append(QLatin1Char(')'));
}

// What one character contributes, worked out once per conversion however often it occurs:
// a book repeats a few thousand characters hundreds of thousands of times.
struct CharacterResult {
    char32_t character = 0;
    QString annotations;       // all its annotations, in store order
    std::vector<QString> syllables; // shared copies, so the outputs allocate nothing per occurrence
};

class CharacterCache {
public:
    explicit CharacterCache(const Dictionary& dictionary) : m_dictionary(dictionary), m_slots(65536, kUnknown) {}

    // The character's contribution, or nullptr when the key has no readings.
    const CharacterResult* lookup(unsigned char lead, unsigned char trail)
    {
        std::int32_t& slot = m_slots[(static_cast<unsigned>(lead) << 8) | trail];
        if (slot == kUnknown)
            slot = resolve(gbk::decodeKey(lead, trail));
        return slot == kNoReadings ? nullptr : &m_results[static_cast<std::size_t>(slot)];
    }

private:
    static constexpr std::int32_t kUnknown = -1;
    static constexpr std::int32_t kNoReadings = -2;

    std::int32_t resolve(char32_t character)
    {
        if (character == 0)
            return kNoReadings;
        const std::vector<std::string>& readings = m_dictionary.readings(character);
        if (readings.empty())
            return kNoReadings;
        CharacterResult result;
        result.character = character;
        for (const std::string& reading : readings) {
            result.syllables.push_back(QString::fromUtf8(reading.data(), static_cast<qsizetype>(reading.size())));
            appendAnnotation(result.annotations, character, result.syllables.back());
        }
        m_results.push_back(std::move(result));
        return static_cast<std::int32_t>(m_results.size() - 1);
    }

    const Dictionary& m_dictionary;
    std::vector<std::int32_t> m_slots;
    std::deque<CharacterResult> m_results; // keeps addresses while it grows
};

} // namespace

QString Pronunciation::annotation() const
{
    QString text;
    appendAnnotation(text, character, syllable);
    return text;
}

ConversionResult convertText(const QString& text, const Dictionary& dictionary)
{
    ConversionResult result;
    CharacterCache cache(dictionary);
    const std::string bytes = gbk::encode(text);
    const std::size_t length = bytes.size();
    std::vector<const CharacterResult*> found;
    found.reserve(length / 2);
    std::size_t pronunciationCount = 0;
    qsizetype annotatedLength = 0;

    std::size_t pos = 0;
    while (pos < length) {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (!gbk::isLeadByte(lead)) {
            ++pos;
            continue;
        }
        // A lead byte in the last position is a key of one byte: it stands for no character.
        const CharacterResult* character =
            pos + 1 < length ? cache.lookup(lead, static_cast<unsigned char>(bytes[pos + 1])) : nullptr;
        pos += 2;
        if (!character)
            continue;
        found.push_back(character);
        pronunciationCount += character->syllables.size();
        annotatedLength += character->annotations.size();
    }

    // Sized once, then filled: a book's outputs hold hundreds of thousands of entries.
    result.annotatedText.reserve(annotatedLength);
    result.pronunciations.reserve(pronunciationCount);
    result.playList.reserve(static_cast<qsizetype>(found.size()));
    for (const CharacterResult* character : found) {
        result.annotatedText.append(character->annotations);
        result.playList.append(character->syllables.front());
        for (const QString& syllable : character->syllables)
            result.pronunciations.push_back({character->character, syllable});
    }
    return result;
}

} // namespace voxlinga
