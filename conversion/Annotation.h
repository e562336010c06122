#pragma once

#include <QString>
#include <QStringList>

namespace voxlinga {

// How the annotated text writes a reading: the character followed by its syllable in
// parentheses, e.g. "字(zi6)". What writes it, measures it and reads it back stays here.

// Appends the annotation of `character` read as `syllable` to text.
void appendAnnotation(QString& text, char32_t character, const QString& syllable);
// The annotation on its own.
QString annotation(char32_t character, const QString& syllable);
// How many UTF-16 units the character takes at the start of its annotation.
constexpr qsizetype annotatedCharacterLength(char32_t character)
{
    return character > 0xffff ? 2 : 1;
}
// How many UTF-16 units an annotation of `character` with a syllable of that length takes.
constexpr qsizetype annotationLength(char32_t character, qsizetype syllableLength)
{
    return annotatedCharacterLength(character) + 1 + syllableLength + 1;
}

// The syllable written in text (as the user may have edited it) at `position`: that of the
// annotation holding it, or on a character that of the annotation it begins. Empty when
// none is written there.
QString writtenSyllableAt(const QString& text, qsizetype position);
// Every syllable written in text, in order.
QStringList writtenSyllables(const QString& text);

} // namespace voxlinga
