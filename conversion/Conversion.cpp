#include "Conversion.h"

#include "Dictionary.h"
#include "Gbk.h"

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

bool isAscii(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Syllables are ASCII in practice; the check keeps a hand-edited dictionary's odd values intact.
QString syllableText(const std::string& syllable)
{
    const auto size = static_cast<qsizetype>(syllable.size());
    return isAscii(syllable) ? QString::fromLatin1(syllable.data(), size) : QString::fromUtf8(syllable.data(), size);
}

void appendAnnotation(QString& text, char32_t character, const std::string& syllable)
{
    appendCharacter(text, character);
    text.append(QLatin1Char('('));
    if (isAscii(syllable))
        text.append(QLatin1String(syllable.data(), static_cast<qsizetype>(syllable.size())));
    else
        text.append(QString::fromUtf8(syllable.data(), static_cast<qsizetype>(syllable.size())));
    text.append(QLatin1Char(')'));
}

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
    const std::string bytes = gbk::encode(text);
    const std::size_t length = bytes.size();
    std::size_t pos = 0;
    while (pos < length) {
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        if (!gbk::isLeadByte(lead)) {
            ++pos;
            continue;
        }
        // A lead byte in the last position is a key of one byte: it stands for no character.
        const char32_t character = pos + 1 < length ? gbk::decodeKey(lead, static_cast<unsigned char>(bytes[pos + 1])) : 0;
        pos += 2;
        if (character == 0)
            continue;
        const std::vector<std::string>& readings = dictionary.readings(character);
        if (readings.empty())
            continue;
        result.playList.append(syllableText(readings.front()));
        for (const std::string& syllable : readings) {
            appendAnnotation(result.annotatedText, character, syllable);
            result.pronunciations.push_back({character, syllable});
        }
    }
    return result;
}

} // namespace voxlinga
