#pragma once

#include <QFont>
#include <QString>
#include <QTextOption>

#include <functional>
#include <vector>

namespace voxlinga {

// Where Qt's text layout starts each line of a text wrapped at a given width. Line
// separators (U+2028) end lines, as in a text box.
//
// Qt lays out one paragraph as a whole, which for a book's run of annotations takes seconds.
// A text without spaces, marks or right-to-left letters is wrapped here from the widths of
// its pieces between two break opportunities instead: each distinct piece is shaped once by
// Qt, and the pieces fill lines by Qt's rule (a piece fits when the line's width plus its own,
// plus the overhang of its last glyph past its advance, does not exceed the line). The tests
// compare the two ways over long texts. Any other text goes through Qt's layout, a window of
// lines at a time.
class LineWrapper {
public:
    // width is the line width in pixels, as QTextLine::setLineWidth takes it.
    LineWrapper(const QFont& font, const QTextOption& option, qreal width);

    // Told now and then how far the wrapping has come, in characters of the text; returning
    // false stops it.
    using CarryOn = std::function<bool(qsizetype reached)>;

    // The positions where lines start; the first is 0. Stopped by carryOn, it returns the
    // lines found so far.
    std::vector<qsizetype> lineStarts(QStringView text, const CarryOn& carryOn = {}) const;

    // Whether a text may be split into two paragraphs at a line start without changing any
    // line: the character there begins a run that Qt shapes on its own in the whole text too.
    static bool isSafeCut(QStringView text, qsizetype position);

private:
    struct PieceWidth {
        qint64 advance = 0;  // in 1/64 pixel, as Qt adds widths
        qint64 overhang = 0; // of the last glyph past its advance
    };

    bool appendPieceLineStarts(QStringView text, std::vector<qsizetype>& starts, const CarryOn& carryOn) const;
    void appendLayoutLineStarts(QStringView text, std::vector<qsizetype>& starts, const CarryOn& carryOn) const;
    PieceWidth measure(QChar context, QStringView piece) const;

    QFont m_font;
    QTextOption m_option;
    qreal m_width;
};

} // namespace voxlinga
