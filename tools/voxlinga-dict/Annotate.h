#pragma once

#include <iosfwd>

namespace voxlinga {

class Dictionary;
class ReadingCorrections;
class Words;

// What annotate prints for every character found, in input order.
enum class AnnotateOutput {
    Readings,      // "hz<TAB>py1[<TAB>py2...]": every reading in store order
    AnnotatedText, // the annotated text as the window shows it
    ReadAll,       // "hz<TAB>py": the reading that read-all speaks, the one in context
};

// Converts UTF-8 text the way the window does, the learner's corrections winning over the words.
void annotate(std::istream& in, std::ostream& out, const Dictionary& dictionary, const Words& words,
              const ReadingCorrections& corrections, AnnotateOutput output);

} // namespace voxlinga
