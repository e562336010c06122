#include "Annotate.h"

#include "BlockOutput.h"
#include "Conversion.h"
#include "Dictionary.h"

#include "SystemCalls.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <unistd.h>

namespace voxlinga {

std::string readInputs(const std::vector<std::string>& files, bool& allRead)
{
    allRead = true;
    const std::vector<std::string> standardInput{"-"};
    std::string text;
    for (const auto& name : files.empty() ? standardInput : files) {
        const bool isStandardInput = name == "-";
        const int fd = isStandardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        std::optional<std::string> read;
        if (fd >= 0)
            read = readToEnd(fd, std::numeric_limits<std::size_t>::max());
        const int error = errno;
        if (fd >= 0 && !isStandardInput)
            ::close(fd);
        if (read) {
            text += *read;
        } else {
            std::cerr << "voxlinga-dict: " << name << ": " << std::strerror(error) << '\n';
            allRead = false;
        }
    }
    return text;
}

void annotate(const std::string& input, BlockOutput& out, const Dictionary& dictionary, const Words& words,
              const ReadingCorrections& corrections, AnnotateOutput output)
{
    const ConvertedText converted = convertText(QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size())),
                                                dictionary, words, 0, {}, &corrections);
    if (output == AnnotateOutput::AnnotatedText) {
        out.write(converted.annotatedText.toStdString());
        out.write("\n");
        return;
    }
    const ConversionResult& result = *converted.result;
    // The pronunciation list holds each found character's readings one after another,
    // and the play list one entry per found character.
    std::string line;
    std::size_t found = 0;
    for (std::size_t i = 0; i < result.pronunciationCount(); ++found) {
        const char32_t character = result.pronunciation(i).character;
        const std::size_t readings = dictionary.readings(character).size();
        line = QString::fromUcs4(&character, 1).toStdString();
        if (output == AnnotateOutput::ReadAll) {
            line += '\t' + result.playedSyllable(found).toStdString();
        } else {
            for (std::size_t k = 0; k < readings; ++k)
                line += '\t' + result.syllableOf(result.pronunciation(i + k)).toStdString();
        }
        line += '\n';
        out.write(line);
        i += readings;
    }
}

} // namespace voxlinga
