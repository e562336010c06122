#pragma once

#include <optional>
#include <string>

namespace voxlinga {

class Dictionary;
class Words;
enum class Romanisation;
class ReadingCorrections;

enum class ExportFormat { Html, Pdf };

// The text (UTF-8) as the reading view shows it: each character under its reading in
// context, as one HTML page or a PDF document; the syllables in `romanisation` (Jyutping
// when none), the tones in colour unless `toneColours` is false; the learner's corrections, when
// given, win over the words.
std::string exportReading(const std::string& text, const Dictionary& dictionary, const Words& words,
                          ExportFormat format, std::optional<Romanisation> romanisation, bool toneColours,
                          const ReadingCorrections* corrections = nullptr);

} // namespace voxlinga
