#include "Annotate.h"

#include "Conversion.h"
#include "Dictionary.h"

#include <QString>

#include <istream>
#include <iterator>
#include <ostream>
#include <string>

namespace voxlinga {

void annotate(std::istream& in, std::ostream& out, const Dictionary& dictionary, const Words& words,
              const ReadingCorrections& corrections, AnnotateOutput output)
{
    const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const ConvertedText converted = convertText(QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size())),
                                                dictionary, words, 0, {}, &corrections);
    if (output == AnnotateOutput::AnnotatedText) {
        out << converted.annotatedText.toStdString() << '\n';
        return;
    }
    const ConversionResult& result = *converted.result;
    // The pronunciation list holds each found character's readings one after another,
    // and the play list one entry per found character.
    std::string lines;
    std::size_t found = 0;
    for (std::size_t i = 0; i < result.pronunciationCount(); ++found) {
        const char32_t character = result.pronunciation(i).character;
        const std::size_t readings = dictionary.readings(character).size();
        lines += QString::fromUcs4(&character, 1).toStdString();
        if (output == AnnotateOutput::ReadAll) {
            lines += '\t' + result.playedSyllable(found).toStdString();
        } else {
            for (std::size_t k = 0; k < readings; ++k)
                lines += '\t' + result.syllableOf(result.pronunciation(i + k)).toStdString();
        }
        lines += '\n';
        i += readings;
    }
    out << lines;
}

} // namespace voxlinga
