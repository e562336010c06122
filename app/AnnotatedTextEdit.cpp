#include "AnnotatedTextEdit.h"

#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace voxlinga {
namespace {

// User state of a block that continues in the next one without a line break.
constexpr int kContinuesInNextBlock = 1;
// Lines per paragraph: short enough to lay out in a few milliseconds when scrolled
// into view, long enough that a book does not need tens of thousands of paragraphs.
constexpr int kLinesPerBlock = 64;

} // namespace

AnnotatedTextEdit::AnnotatedTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

qreal AnnotatedTextEdit::characterWidth(QChar character) const
{
    if (m_characterWidths.empty())
        m_characterWidths.assign(65536, -1.0);
    qreal& width = m_characterWidths[character.unicode()];
    if (width < 0)
        width = QFontMetricsF(font()).horizontalAdvance(character);
    return width;
}

qreal AnnotatedTextEdit::lineWidth() const
{
    // The scroll bar is always shown, so the width is known before the box is first laid out.
    const qreal margins = 2 * document()->documentMargin() + cursorWidth() + 4;
    return contentsRect().width() - verticalScrollBar()->sizeHint().width() - margins;
}

void AnnotatedTextEdit::setAnnotatedText(const QString& text)
{
    m_characterWidths.clear(); // the font may have changed since the last time
    const qreal available = std::max<qreal>(lineWidth(), 20);
    QString laidOut;
    laidOut.reserve(text.size() + text.size() / 16);
    qsizetype lineStart = 0;
    qsizetype lastCut = -1; // where the latest annotation of this line begins
    qreal width = 0;
    qreal widthAtCut = 0;
    int linesInBlock = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An annotation begins with its character, right after the ")" of the one before.
        if (i > lineStart && text.at(i - 1) == QLatin1Char(')')) {
            lastCut = i;
            widthAtCut = width;
        }
        width += characterWidth(c);
        if (width > available && i > lineStart) {
            const qsizetype cut = lastCut > lineStart ? lastCut : i;
            laidOut.append(QStringView(text).mid(lineStart, cut - lineStart));
            if (++linesInBlock == kLinesPerBlock) {
                laidOut.append(QLatin1Char('\n'));
                linesInBlock = 0;
            }
            width -= lastCut > lineStart ? widthAtCut : width - characterWidth(c);
            lineStart = cut;
            lastCut = -1;
        }
    }
    laidOut.append(QStringView(text).mid(lineStart));

    setUpdatesEnabled(false);
    setPlainText(laidOut);
    for (QTextBlock block = document()->firstBlock(); block.isValid() && block.next().isValid(); block = block.next())
        block.setUserState(kContinuesInNextBlock);
    setUpdatesEnabled(true);
}

QString AnnotatedTextEdit::textBetween(int start, int end) const
{
    QString result;
    QTextBlock block = document()->findBlock(start);
    while (block.isValid() && block.position() <= end) {
        const int blockStart = block.position();
        const QString blockText = block.text();
        const int from = std::max(start - blockStart, 0);
        const int to = std::min(end - blockStart, static_cast<int>(blockText.size()));
        if (to > from)
            result.append(QStringView(blockText).mid(from, to - from));
        const QTextBlock next = block.next();
        const bool selectionGoesOn = next.isValid() && next.position() <= end;
        if (selectionGoesOn && block.userState() != kContinuesInNextBlock)
            result.append(QLatin1Char('\n'));
        block = next;
    }
    return result;
}

QString AnnotatedTextEdit::annotatedText() const
{
    return textBetween(0, document()->characterCount());
}

QMimeData* AnnotatedTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

} // namespace voxlinga
