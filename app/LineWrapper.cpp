#include "LineWrapper.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace voxlinga {
namespace {

// Characters that Qt shapes and breaks the same alone as within a run: no spaces (a line's
// trailing spaces do not count), no controls, marks or surrogates, nothing right to left.
bool isPlainCharacter(QChar c)
{
    if (c.isSurrogate() || c.isSpace())
        return false;
    switch (c.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
        return false;
    default:
        break;
    }
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirCS:
    case QChar::DirON:
        return true;
    default:
        return false;
    }
}

// A script of its own, as opposed to Common and Inherited characters, which join the run
// of the character before them.
bool hasOwnScript(QChar c)
{
    return c.script() > QChar::Script_Common;
}

// Lines of one layout per window of this many characters, so that no window costs much.
constexpr qsizetype kLayoutWindow = 20000;
// The break opportunities of a line are found this many characters at a time, and a window's
// last ones, within the margin of its end, are found again by the next.
constexpr qsizetype kBreakWindow = 1 << 15;
constexpr qsizetype kBreakWindowMargin = 1 << 10;
// Characters wrapped between two calls of a CarryOn: a few milliseconds of work.
constexpr qsizetype kCarryOnStep = 1 << 16;

} // namespace

LineWrapper::LineWrapper(const QFont& font, const QTextOption& option, qreal width)
    : m_font(font), m_option(option), m_width(width)
{
}

bool LineWrapper::isSafeCut(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return false;
    const QChar c = text[position];
    const QChar before = text[position - 1];
    // A paragraph that ended in a line separator would show an empty line after it.
    if (!hasOwnScript(c) || c.isSurrogate() || before.isSurrogate() || before == QChar::LineSeparator)
        return false;
    // Ideographs are shaped one by one; any other script only where a run of it begins.
    if (c.script() == QChar::Script_Han || before.isSpace())
        return true;
    return hasOwnScript(before) && before.script() != c.script();
}

std::vector<qsizetype> LineWrapper::lineStarts(QStringView text, const CarryOn& carryOn) const
{
    std::vector<qsizetype> starts{0};
    if (!appendPieceLineStarts(text, starts, carryOn))
        appendLayoutLineStarts(text, starts, carryOn);
    return starts;
}

bool LineWrapper::appendPieceLineStarts(QStringView text, std::vector<qsizetype>& starts, const CarryOn& carryOn) const
{
    const QTextOption::WrapMode mode = m_option.wrapMode();
    if (mode != QTextOption::WrapAtWordBoundaryOrAnywhere && mode != QTextOption::WordWrap)
        return false;
    // What matters of each character, looked up once per distinct character.
    enum : quint8 { Known = 1, Plain = 2, OwnScript = 4 };
    std::vector<quint8> kinds(65536, 0);
    auto kind = [&kinds](QChar c) {
        quint8& k = kinds[c.unicode()];
        if (!k)
            k = Known | (isPlainCharacter(c) ? Plain : 0) | (hasOwnScript(c) ? OwnScript : 0);
        return k;
    };
    if (!std::all_of(text.begin(), text.end(),
                     [&kind](QChar c) { return c == QChar::LineSeparator || (kind(c) & Plain); }))
        return false;

    // QFixed::fromReal truncates, so the line's width does too.
    const qint64 lineWidth = static_cast<qint64>(m_width * 64);
    // Pieces are keyed by the script whose run their first character joins, if it joins one.
    // Most pieces of an annotated text are one ideograph, which needs no key of its own.
    QHash<std::pair<int, QStringView>, PieceWidth> widths;
    std::vector<PieceWidth> ideographs(65536, PieceWidth{-1, 0});
    std::vector<qsizetype> found;
    QChar lastOwnScript;   // the last character with a script of its own before the piece, line
    qsizetype scanned = 0; // separators between
    qsizetype nextReport = kCarryOnStep;
    for (qsizetype lineStart = 0; lineStart <= text.size();) {
        // Each line that a line separator ends is wrapped on its own, its first piece in the run
        // that goes on over the separator.
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != QChar::LineSeparator)
            ++lineEnd;
        const QStringView line = text.mid(lineStart, lineEnd - lineStart);
        qsizetype pieceStart = 0;
        // Qt finds the break opportunities of a window of the line at a time: its tables for a
        // book's whole run would take a second to make, in one go, and a few bytes a character.
        // A window ends well past the last break taken from it; the next starts at that break,
        // behind which the rules that place breaks between these characters do not look.
        qsizetype windowStart = 0;
        qsizetype windowEnd = std::min(line.size(), kBreakWindow);
        std::optional<QTextBoundaryFinder> breaks;
        breaks.emplace(QTextBoundaryFinder::Line, line.data(), windowEnd);
        const auto nextBreak = [&]() -> qsizetype {
            qsizetype at = breaks->toNextBoundary();
            if (windowEnd < line.size() && pieceStart > windowStart &&
                (at < 0 || windowStart + at > windowEnd - kBreakWindowMargin)) {
                windowStart = pieceStart;
                windowEnd = std::min(line.size(), windowStart + kBreakWindow);
                breaks.emplace(QTextBoundaryFinder::Line, line.data() + windowStart, windowEnd - windowStart);
                at = breaks->toNextBoundary();
            }
            return at < 0 ? -1 : windowStart + at;
        };
        qint64 used = 0;
        bool lineEmpty = true;
        for (qsizetype end = nextBreak(); end > 0; end = nextBreak()) {
            const QStringView piece = line.mid(pieceStart, end - pieceStart);
            const bool joinsRun = !(kind(piece[0]) & OwnScript);
            PieceWidth width;
            if (!joinsRun && piece.size() == 1) {
                PieceWidth& known = ideographs[piece[0].unicode()];
                if (known.advance < 0)
                    known = measure(QChar(), piece);
                width = known;
            } else {
                const QChar context = joinsRun ? lastOwnScript : QChar();
                const auto key = std::make_pair(context.isNull() ? -1 : int(context.script()), piece);
                auto known = widths.constFind(key);
                if (known == widths.constEnd())
                    known = widths.insert(key, measure(context, piece));
                width = *known;
            }
            if (!lineEmpty && used + width.advance + width.overhang > lineWidth) {
                found.push_back(lineStart + pieceStart);
                used = 0;
                lineEmpty = true;
            }
            if (lineEmpty && width.advance + width.overhang > lineWidth)
                return false; // Qt breaks such a piece inside; leave it to Qt's layout
            used += width.advance;
            lineEmpty = false;
            for (; scanned < lineStart + end; ++scanned) {
                if (kind(text[scanned]) & OwnScript)
                    lastOwnScript = text[scanned];
            }
            pieceStart = end;
            if (carryOn && scanned >= nextReport) {
                nextReport = scanned + kCarryOnStep;
                if (!carryOn(scanned)) {
                    starts.insert(starts.end(), found.begin(), found.end());
                    return true;
                }
            }
        }
        if (lineEnd == text.size())
            break;
        lineStart = lineEnd + 1;
        found.push_back(lineStart);
    }
    starts.insert(starts.end(), found.begin(), found.end());
    return true;
}

LineWrapper::PieceWidth LineWrapper::measure(QChar context, QStringView piece) const
{
    // The piece after a character of the run it joins, so that it is shaped as in the text.
    const qsizetype contextLength = context.isNull() ? 0 : 1;
    QString text;
    text.reserve(contextLength + piece.size());
    if (contextLength)
        text.append(context);
    text.append(piece);
    QTextLayout layout(text, m_font);
    QTextOption option = m_option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const qreal start = line.cursorToX(int(contextLength));
    const qreal end = line.cursorToX(int(text.size()));
    return {qRound64((end - start) * 64), std::max<qint64>(0, qRound64((line.naturalTextWidth() - end) * 64))};
}

void LineWrapper::appendLayoutLineStarts(QStringView text, std::vector<qsizetype>& starts, const CarryOn& carryOn) const
{
    qsizetype origin = 0;
    qsizetype window = kLayoutWindow;
    while (origin < text.size()) {
        if (carryOn && origin > 0 && !carryOn(origin))
            return;
        const qsizetype end = std::min(text.size(), origin + window);
        QTextLayout layout(text.mid(origin, end - origin).toString(), m_font);
        layout.setTextOption(m_option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        std::vector<qsizetype> lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(m_width);
            if (line.textStart() > 0)
                lines.push_back(origin + line.textStart());
        }
        layout.endLayout();
        if (end == text.size()) {
            starts.insert(starts.end(), lines.begin(), lines.end());
            return;
        }
        // Every line start found is right, but the window's last line may end early. The next
        // window starts at the last line start where the text can be taken up afresh.
        auto restart =
            std::find_if(lines.rbegin(), lines.rend(), [text](qsizetype start) { return isSafeCut(text, start); });
        if (restart == lines.rend()) {
            window *= 2;
            continue;
        }
        starts.insert(starts.end(), lines.begin(), restart.base());
        origin = *restart;
        window = kLayoutWindow;
    }
}

} // namespace voxlinga
