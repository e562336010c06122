#pragma once

#include <string>
#include <vector>

namespace voxlinga {

class BlockOutput;
class Dictionary;
class ReadingCorrections;
class Words;

// What annotate prints for every character found, in input order.
enum class AnnotateOutput {
    Readings,      // "hz<TAB>py1[<TAB>py2...]": every reading in store order
    AnnotatedText, // the annotated text as the window shows it
    ReadAll,       // "hz<TAB>py": the reading that read-all speaks, the one in context
};

// The text of the files named, one after the other, as cat reads them: "-", or no name at
// all, is standard input. A file that cannot be read is named on standard error with the
// reason and the others are read all the same; allRead tells whether every one was.
std::string readInputs(const std::vector<std::string>& files, bool& allRead);

// Converts UTF-8 text the way the window does, the learner's corrections winning over the words.
void annotate(const std::string& input, BlockOutput& out, const Dictionary& dictionary, const Words& words,
              const ReadingCorrections& corrections, AnnotateOutput output);

} // namespace voxlinga
