#include "Annotate.h"

#include "BlockOutput.h"
#include "Conversion.h"
#include "Dictionary.h"

#include "SideBySide.h"
#include "SystemCalls.h"
#include "TextCodec.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace voxlinga {

namespace {

// The lines of play list entries [first, end): each one's character, then its reading in
// context (read-all) or all its readings in store order, the pronunciation list holding a
// character's readings one after another from the entry's first.
std::string listedLines(const ConversionResult& result, const std::vector<std::string>& syllables,
                        AnnotateOutput output, IndexRange entries)
{
    std::string lines;
    // About a line's size: a character, a tab, a syllable and the line's end.
    constexpr std::size_t kLineSize = 10;
    lines.reserve((entries.second - entries.first) * kLineSize);
    for (std::size_t entry = entries.first; entry < entries.second; ++entry) {
        const std::size_t first = result.firstPronunciation(entry);
        char character[kMaxUtf8Length];
        lines.append(character, putUtf8(character, result.pronunciation(first).character));
        if (output == AnnotateOutput::ReadAll) {
            lines += '\t';
            lines += syllables[result.playedSyllableIndex(entry)];
        } else {
            const std::size_t end =
                entry + 1 < result.playListSize() ? result.firstPronunciation(entry + 1) : result.pronunciationCount();
            for (std::size_t row = first; row < end; ++row) {
                lines += '\t';
                lines += syllables[result.pronunciation(row).syllable];
            }
        }
        lines += '\n';
    }
    return lines;
}

} // namespace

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
    const bool textWanted = output == AnnotateOutput::AnnotatedText;
    const ConvertedText converted =
        convertText(QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size())), dictionary, words, 0, {},
                    &corrections, textWanted ? AnnotatedTextOutput::Written : AnnotatedTextOutput::Skipped);
    if (textWanted) {
        const QByteArray annotated = converted.annotatedText.toUtf8();
        out.write(std::string_view(annotated.constData(), static_cast<std::size_t>(annotated.size())));
        out.write("\n");
        return;
    }
    const ConversionResult& result = *converted.result;
    // Each syllable in UTF-8 once: a book has hundreds of thousands of lines but a few
    // thousand syllables.
    std::vector<std::string> syllables;
    syllables.reserve(static_cast<std::size_t>(result.syllables().size()));
    for (const QString& syllable : result.syllables())
        syllables.push_back(syllable.toStdString());
    // A book's lines are written side by side, each part's into a text of its own, and
    // printed in order.
    constexpr std::size_t kLinesPerPart = 32768;
    const std::size_t entries = result.playListSize();
    std::vector<std::string> parts(sideBySideParts(entries, kLinesPerPart));
    runSideBySide(parts.size(), [&](std::size_t part) {
        parts[part] = listedLines(result, syllables, output,
                                  {entries * part / parts.size(), entries * (part + 1) / parts.size()});
    });
    for (const std::string& lines : parts)
        out.write(lines);
}

} // namespace voxlinga
