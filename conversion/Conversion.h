#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace voxlinga {

class Dictionary;

// One reading found in the text: one entry of the pronunciation list.
struct Pronunciation {
    char32_t character = 0;
    QString syllable; // as the dictionary stores it

    // The character followed by its syllable in parentheses, e.g. "字(zi6)".
    QString annotation() const;
};

// What converting a text produces: the annotated text, the pronunciation list
// (one entry per reading) and the play list (each found character's main reading).
struct ConversionResult {
    QString annotatedText;
    std::vector<Pronunciation> pronunciations;
    QStringList playList;
};

// Scans the text as code page 936 bytes: single bytes are skipped, every two-byte
// character is looked up, and every reading found is annotated in store order.
ConversionResult convertText(const QString& text, const Dictionary& dictionary);

} // namespace voxlinga
