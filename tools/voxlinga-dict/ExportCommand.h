#pragma once

#include <optional>
#include <string>

namespace voxlinga {

struct Invocation;
class Dictionary;
class Words;
enum class Romanisation;
class ReadingCorrections;

enum class ExportFormat { Html, Pdf, Anki };

// The text (UTF-8) as the reading view shows it: each character under its reading in
// context, as one HTML page or a PDF document; the syllables in `romanisation` (Jyutping
// when none), the tones in colour unless `toneColours` is false; the learner's corrections, when
// given, win over the words.
std::string exportReading(const std::string& text, const Dictionary& dictionary, const Words& words,
                          ExportFormat format, std::optional<Romanisation> romanisation, bool toneColours,
                          const ReadingCorrections* corrections = nullptr);

// The text's words as an Anki package at `outputFile` (cards/AnkiPackage.h): one note per word,
// the reading in `romanisation` (Jyutping when none), the word's sound from the built-in bank.
void exportStudyCards(const std::string& text, const Dictionary& dictionary, const Words& words,
                      std::optional<Romanisation> romanisation, const std::string& outputFile,
                      const ReadingCorrections* corrections = nullptr);

// `voxlinga-dict export`: the text on standard input as --format asks, to -o FILE or standard
// output. Returns the exit status; throws UsageError for a call that lacks what it needs.
int runExportCommand(const Invocation& call);

} // namespace voxlinga
