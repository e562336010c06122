#pragma once

#include <iosfwd>

namespace voxlinga {

class Dictionary;

// Converts UTF-8 text the way the window does. Prints, for every character found,
// "hz<TAB>py1[<TAB>py2...]" in input order, or with `annotatedText` the annotated text.
void annotate(std::istream& in, std::ostream& out, const Dictionary& dictionary, bool annotatedText);

} // namespace voxlinga
