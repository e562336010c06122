#include "AnnotatedTextEdit.h"

#include "LineWrapper.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace voxlinga {
namespace {

// Lines per paragraph: short enough to lay out in a few milliseconds when scrolled into view,
// long enough that a book does not need tens of thousands of paragraphs.
constexpr int kLinesPerParagraph = 64;
// Edits may join paragraphs; one that grows past this is cut again.
constexpr int kMostLinesPerParagraph = 2 * kLinesPerParagraph;

// Every kind of line break becomes a line separator, which ends a line within a paragraph.
QString withLineSeparators(QString text)
{
    auto isBreak = [](QChar c) { return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator; };
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text; // a converted text has none; spares a copy of a book
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    std::replace_if(text.begin(), text.end(), isBreak, QChar::LineSeparator);
    return text;
}

std::vector<qsizetype> paragraphEnds(QStringView run, const std::vector<qsizetype>& lines)
{
    return ParagraphCuts::paragraphEnds(run, lines, kLinesPerParagraph);
}

bool matchesAny(QKeyEvent* event, std::initializer_list<QKeySequence::StandardKey> keys)
{
    return std::any_of(keys.begin(), keys.end(),
                       [event](QKeySequence::StandardKey key) { return event->matches(key); });
}

bool isBackspace(QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
}

} // namespace

AnnotatedTextEdit::AnnotatedTextEdit(QWidget* parent)
    : QPlainTextEdit(parent), m_editStart(document()), m_editEnd(document())
{
    // Always shown, so the width that lines wrap at never changes with the text's length.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    followDocument();
}

void AnnotatedTextEdit::followDocument()
{
    connect(document(), &QTextDocument::contentsChange, this, &AnnotatedTextEdit::noteEdit);
    connect(document(), &QTextDocument::undoCommandAdded, this, &AnnotatedTextEdit::forgetUndoneMendings);
    connect(document(), &QTextDocument::contentsChanged, this, &AnnotatedTextEdit::annotatedTextChanged);
}

qreal AnnotatedTextEdit::wrapWidth() const
{
    // The width each line of a paragraph gets: the box lays its document out at the width of
    // its viewport, less the document's margins.
    const qreal width = viewport()->width() > 0 ? qreal(viewport()->width()) : qreal(INT_MAX);
    return width - 2 * document()->documentMargin();
}

LineWrapper AnnotatedTextEdit::lineWrapper() const
{
    return LineWrapper(document()->defaultFont(), document()->defaultTextOption(), wrapWidth());
}

void AnnotatedTextEdit::setAnnotatedText(const QString& text)
{
    showRun(text);
    m_edits.clear();
    document()->setModified(false);
}

void AnnotatedTextEdit::showRun(const QString& text)
{
    const QString run = withLineSeparators(text);
    m_wrappedAt = wrapWidth();
    const std::vector<qsizetype> ends = paragraphEnds(run, lineWrapper().lineStarts(run));
    QString shown;
    shown.reserve(run.size() + qsizetype(ends.size()));
    qsizetype paragraphStart = 0;
    for (const qsizetype end : ends) {
        if (paragraphStart > 0)
            shown.append(u'\n');
        shown.append(QStringView(run).mid(paragraphStart, end - paragraphStart));
        paragraphStart = end;
    }

    m_mending = true;
    setUpdatesEnabled(false);
    setPlainText(shown);
    setUpdatesEnabled(true);
    m_mending = false;
    m_mendPending = false;
    m_mendings.clear(); // the undo history is gone
}

AnnotatedTextEdit::TextSettings AnnotatedTextEdit::textSettings() const
{
    return {document()->defaultFont(), document()->defaultTextOption(), document()->documentMargin(), wrapWidth()};
}

AnnotatedTextEdit::PreparedText AnnotatedTextEdit::prepareText(const QString& text, const TextSettings& settings,
                                                               QThread* home, const PreparingProgress& progress)
{
    // Wrapping takes most of the time, filling the document the rest.
    constexpr double kWrappingShare = 0.8;
    bool stopped = false;
    const QString run = withLineSeparators(text);
    const double length = std::max<double>(1, double(run.size()));
    const LineWrapper wrapper(settings.font, settings.option, settings.wrapWidth);
    const std::vector<qsizetype> lines = wrapper.lineStarts(run, [&](qsizetype reached) {
        stopped = progress && !progress(kWrappingShare * double(reached) / length);
        return !stopped;
    });
    if (stopped)
        return {};
    const std::vector<qsizetype> ends = paragraphEnds(run, lines);

    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(settings.font);
    document->setDefaultTextOption(settings.option);
    document->setDocumentMargin(settings.documentMargin);
    // The paragraphs go in as pieces of about a megabyte: their text is copied once, and the
    // progress is told between them.
    constexpr qsizetype kPieceLength = 1 << 20;
    QTextCursor cursor(document.get());
    QString piece;
    qsizetype paragraphStart = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (paragraphStart > 0)
            piece.append(u'\n');
        piece.append(QStringView(run).mid(paragraphStart, ends[i] - paragraphStart));
        paragraphStart = ends[i];
        if (piece.size() >= kPieceLength || i + 1 == ends.size()) {
            cursor.insertText(piece);
            piece.resize(0);
            if (progress && !progress(kWrappingShare + (1 - kWrappingShare) * double(paragraphStart) / length))
                return {};
        }
    }
    document->setUndoRedoEnabled(true);
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    // Each paragraph's QTextLayout is made here, not on the box's thread when it is shown.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        block.layout();
    document->moveToThread(home);
    return {std::move(document), settings};
}

void AnnotatedTextEdit::showPreparedText(PreparedText prepared)
{
    setExtraSelections({});
    const QPointer<QTextDocument> old = document();
    old->disconnect(this);
    m_mending = true;
    prepared.document->setParent(this); // the next text shown deletes it
    setDocument(prepared.document.release());
    // The cursors that follow edits move to the new document, so the old one has none left;
    // the box's first document is deleted by setDocument itself.
    m_editStart = QTextCursor(document());
    m_editEnd = QTextCursor(document());
    if (old && old->parent() == this)
        delete old;
    followDocument();
    m_mending = false;
    m_mendPending = false;
    m_mendings.clear();
    m_edits.clear();
    m_textLength = cuts().textLength();
    document()->setModified(false);
    m_wrappedAt = prepared.settings.wrapWidth;
    emit annotatedTextChanged();
    if (prepared.settings.font != font()) {
        document()->setDefaultFont(font()); // as a font change gives the box's own document
        rewrap();
    } else if (m_wrappedAt != wrapWidth()) {
        rewrap();
    }
}

QString AnnotatedTextEdit::annotatedText() const
{
    return cuts().text();
}

QTextCursor AnnotatedTextEdit::cursorForRange(qsizetype start, qsizetype length) const
{
    // A range starts after the cut it begins at, and one that holds characters ends before the
    // cut it ends at.
    using AtCut = ParagraphCuts::AtCut;
    const ParagraphCuts paragraphs = cuts();
    QTextCursor cursor(document());
    cursor.setPosition(paragraphs.documentPosition(start, AtCut::StartOfNextParagraph));
    cursor.setPosition(
        paragraphs.documentPosition(start + length, length > 0 ? AtCut::EndOfParagraph : AtCut::StartOfNextParagraph),
        QTextCursor::KeepAnchor);
    return cursor;
}

qsizetype AnnotatedTextEdit::shownPosition(qsizetype position) const
{
    return m_edits.shownPosition(position);
}

bool AnnotatedTextEdit::isAsShown(qsizetype start, qsizetype length) const
{
    return m_edits.presentStart(start, length) >= 0;
}

void AnnotatedTextEdit::setSpokenRange(qsizetype start, qsizetype length)
{
    start = length > 0 ? m_edits.presentStart(start, length) : -1;
    if (start < 0) {
        setExtraSelections({});
        return;
    }
    QTextEdit::ExtraSelection spoken;
    spoken.cursor = cursorForRange(start, length);
    spoken.format.setBackground(palette().color(QPalette::Highlight));
    spoken.format.setForeground(palette().color(QPalette::HighlightedText));
    setExtraSelections({spoken});
    if (viewport()->rect().contains(cursorRect(spoken.cursor).center()))
        return;
    // Scrolled the way the caret would scroll to it; then the caret and selection go back.
    const QTextCursor caret = textCursor();
    const QSignalBlocker quiet(this);
    QTextCursor at = spoken.cursor;
    at.clearSelection();
    setTextCursor(at);
    ensureCursorVisible();
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    setTextCursor(caret);
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

void AnnotatedTextEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier)) {
        QPlainTextEdit::mousePressEvent(event);
        return;
    }
    // The character under the pointer: the boundary nearest the click, then the side clicked.
    const QPoint point = event->position().toPoint();
    QTextCursor cursor = cursorForPosition(point);
    int position = cursor.position();
    if (point.x() < cursorRect(cursor).x() && position > 0)
        --position;
    if (position >= document()->characterCount() - 1 && position > 0)
        --position;
    event->accept();
    const qsizetype runPosition = cuts().textPosition(position);
    if (event->modifiers() & Qt::ShiftModifier)
        emit characterCtrlShiftClicked(runPosition);
    else
        emit characterCtrlClicked(runPosition);
}

std::pair<qsizetype, qsizetype> AnnotatedTextEdit::selectedRange() const
{
    const QTextCursor selection = textCursor();
    if (!selection.hasSelection())
        return {0, 0};
    const ParagraphCuts paragraphs = cuts();
    return {paragraphs.textPosition(selection.selectionStart()), paragraphs.textPosition(selection.selectionEnd())};
}

QMimeData* AnnotatedTextEdit::createMimeDataFromSelection() const
{
    auto* mime = new QMimeData;
    mime->setText(ParagraphCuts::withoutCuts(textCursor().selectedText()));
    return mime;
}

void AnnotatedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source->hasText())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(withLineSeparators(source->text()));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void AnnotatedTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo)) {
        undoEdit();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redoEdit();
        return;
    }
    if (!isReadOnly() && event->matches(QKeySequence::InsertParagraphSeparator)) {
        QTextCursor cursor = textCursor();
        cursor.insertText(QString(QChar::LineSeparator));
        setTextCursor(cursor);
        ensureCursorVisible();
    } else {
        stepOverCut(event);
        QPlainTextEdit::keyPressEvent(event);
    }
    mendCuts(); // before the edit is first painted
}

void AnnotatedTextEdit::stepOverCut(QKeyEvent* event)
{
    // A cut is no character to the user: keys that would stop at it or delete it step over it
    // first, then do what they do.
    const bool selecting = matchesAny(event, {QKeySequence::SelectPreviousChar, QKeySequence::SelectNextChar,
                                              QKeySequence::SelectPreviousWord, QKeySequence::SelectNextWord});
    const bool leftward =
        isBackspace(event) || matchesAny(event, {QKeySequence::DeleteStartOfWord, QKeySequence::MoveToPreviousChar,
                                                 QKeySequence::SelectPreviousChar, QKeySequence::MoveToPreviousWord,
                                                 QKeySequence::SelectPreviousWord});
    const bool rightward =
        matchesAny(event, {QKeySequence::Delete, QKeySequence::DeleteEndOfWord, QKeySequence::MoveToNextChar,
                           QKeySequence::SelectNextChar, QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord});
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && !selecting)
        return;
    int step = 0;
    if (leftward && cursor.atBlockStart() && cursor.block().previous().isValid())
        step = -1;
    else if (rightward && cursor.atBlockEnd() && cursor.block().next().isValid())
        step = 1;
    if (step != 0) {
        cursor.setPosition(cursor.position() + step, selecting ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        setTextCursor(cursor);
    }
}

void AnnotatedTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    for (QAction* action : menu->actions()) {
        const bool isUndo = action->objectName() == QLatin1String("edit-undo");
        if (isUndo || action->objectName() == QLatin1String("edit-redo")) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    isUndo ? &AnnotatedTextEdit::undoEdit : &AnnotatedTextEdit::redoEdit);
        }
    }
    int position = textCursor().position();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QTextCursor cursor = cursorForPosition(event->pos());
        position = cursor.position();
        if (event->pos().x() < cursorRect(cursor).x() && position > 0)
            --position;
    }
    if (position >= document()->characterCount() - 1 && position > 0)
        --position;
    emit contextMenuOpening(menu.get(), cuts().textPosition(position));
    menu->exec(event->globalPos());
}

bool AnnotatedTextEdit::isMendedAt(int undoSteps, bool after) const
{
    return std::any_of(m_mendings.begin(), m_mendings.end(), [undoSteps, after](const auto& mending) {
        return (after ? mending.second : mending.first) == undoSteps;
    });
}

void AnnotatedTextEdit::undoEdit()
{
    // The mending of the cuts is an undo step of its own: it goes back together with its edit.
    const bool mended = isMendedAt(document()->availableUndoSteps(), true);
    m_undoing = true;
    undo();
    if (mended)
        undo();
    m_undoing = false;
    m_edits.followUndoSteps(document()->availableUndoSteps());
}

void AnnotatedTextEdit::redoEdit()
{
    m_undoing = true;
    redo();
    if (isMendedAt(document()->availableUndoSteps(), false) && document()->isRedoAvailable())
        redo();
    m_undoing = false;
    m_edits.followUndoSteps(document()->availableUndoSteps());
}

void AnnotatedTextEdit::forgetUndoneMendings()
{
    // A new edit drops what was undone after it, mendings included.
    if (m_mending)
        return;
    const int steps = document()->availableUndoSteps();
    m_mendings.erase(std::remove_if(m_mendings.begin(), m_mendings.end(),
                                    [steps](const auto& mending) { return mending.second >= steps; }),
                     m_mendings.end());
}

namespace {

// A paragraph's marks are those of its text's revision stored as its user state: an edit, its
// undo or a new cut leaves the paragraph unmarked, and its marks are asked for again.
constexpr int kUnmarked = -1;

} // namespace

void AnnotatedTextEdit::setMarks(MarkSource source)
{
    const bool hadMarks = bool(m_marks);
    m_marks = std::move(source);
    if (hadMarks) {
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            if (block.userState() != kUnmarked) {
                block.setUserState(kUnmarked);
                setParagraphMarks(block, {});
            }
        }
    }
    viewport()->update();
}

void AnnotatedTextEdit::setParagraphMarks(QTextBlock block, const std::vector<Mark>& marks)
{
    QTextLayout* layout = block.layout();
    if (!layout || (marks.empty() && layout->formats().isEmpty()))
        return;
    // Colours only: the font stays, so every glyph keeps its place and every line its length.
    QTextCharFormat inContext;
    inContext.setForeground(QColor(0xA0, 0x10, 0x10));
    QTextCharFormat rare;
    rare.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    const qsizetype paragraphStart = ParagraphCuts::paragraphStart(block);
    QList<QTextLayout::FormatRange> ranges;
    ranges.reserve(qsizetype(marks.size()));
    for (const Mark& mark : marks) {
        const qsizetype start = std::max(mark.start, paragraphStart);
        const qsizetype end =
            std::min(mark.start + mark.length, paragraphStart + ParagraphCuts::paragraphLength(block));
        if (start < end)
            ranges.append({int(start - paragraphStart), int(end - start), mark.rare ? rare : inContext});
    }
    layout->setFormats(ranges);
    // As a syntax highlighter does: the paragraph drawn again, with no change to the text told.
    document()->markContentsDirty(block.position(), block.length());
}

void AnnotatedTextEdit::markVisibleParagraphs()
{
    std::vector<Mark> marks;
    const QPointF offset = contentOffset();
    const int bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(offset).top() > bottom)
            break;
        if (block.userState() == block.revision())
            continue;
        // Asked of the text as shown, for what the paragraph was made from; each mark drawn where
        // its characters stand now, unless an edit went into it.
        const qsizetype start = ParagraphCuts::paragraphStart(block);
        const auto [from, to] = m_edits.shownRange(start, start + ParagraphCuts::paragraphLength(block));
        marks.clear();
        m_marks(from, to, marks);
        if (!m_edits.isEmpty()) {
            auto kept = marks.begin();
            for (const Mark& mark : marks) {
                const qsizetype present = m_edits.presentStart(mark.start, mark.length);
                if (present >= 0)
                    *kept++ = {present, mark.length, mark.rare};
            }
            marks.erase(kept, marks.end());
        }
        block.setUserState(block.revision());
        setParagraphMarks(block, marks);
    }
}

std::vector<AnnotatedTextEdit::Mark> AnnotatedTextEdit::marksShown(qsizetype from, qsizetype to) const
{
    std::vector<Mark> shown;
    const ParagraphCuts paragraphs = cuts();
    const int first = paragraphs.documentPosition(from, ParagraphCuts::AtCut::StartOfNextParagraph);
    for (QTextBlock block = document()->findBlock(first); block.isValid(); block = block.next()) {
        const qsizetype start = ParagraphCuts::paragraphStart(block);
        if (start >= to)
            break;
        if (start + ParagraphCuts::paragraphLength(block) <= from || !block.layout())
            continue;
        const QColor muted = palette().color(QPalette::Disabled, QPalette::Text);
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            const qsizetype at = start + range.start;
            if (at + range.length > from && at < to)
                shown.push_back({at, range.length, range.format.foreground().color() == muted});
        }
    }
    return shown;
}

void AnnotatedTextEdit::paintEvent(QPaintEvent* event)
{
    if (m_marks)
        markVisibleParagraphs();
    QPlainTextEdit::paintEvent(event);
}

void AnnotatedTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    if (wrapWidth() != m_wrappedAt)
        rewrap();
}

void AnnotatedTextEdit::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        rewrap();
}

void AnnotatedTextEdit::rewrap()
{
    // The cuts hold for one width and font only. Made afresh for the new ones; the undo
    // history goes with the old paragraphs, the edits made since the text was shown stay.
    if (document()->isEmpty()) {
        m_wrappedAt = wrapWidth();
        return;
    }
    const QTextCursor cursor = textCursor();
    const qsizetype anchor = cuts().textPosition(cursor.anchor());
    const qsizetype position = cuts().textPosition(cursor.position());
    const bool modified = document()->isModified();
    showRun(annotatedText());
    m_edits.forgetUndoHistory();
    document()->setModified(modified);
    QTextCursor restored = cursorForRange(anchor, 0);
    restored.setPosition(cuts().documentPosition(position, position > anchor
                                                               ? ParagraphCuts::AtCut::EndOfParagraph
                                                               : ParagraphCuts::AtCut::StartOfNextParagraph),
                         QTextCursor::KeepAnchor);
    setTextCursor(restored);
}

void AnnotatedTextEdit::noteEdit(int position, int removed, int added)
{
    Q_UNUSED(removed); // told by the lengths, since Qt may count the document's last character in
    const ParagraphCuts paragraphs = cuts();
    const int end = std::min(position + added, document()->characterCount() - 1);
    const qsizetype lengthBefore = std::exchange(m_textLength, paragraphs.textLength());
    if (m_mending)
        return; // the cuts alone changed: the paragraphs' new revisions have them marked afresh
    // The paragraphs edited are marked afresh when next drawn, undo bringing back their revisions.
    for (QTextBlock block = document()->findBlock(position); block.isValid() && block.position() <= end;
         block = block.next()) {
        block.setUserState(kUnmarked);
        if (QTextLayout* layout = block.layout())
            layout->clearFormats();
    }
    if (!m_undoing) {
        const qsizetype from = paragraphs.textPosition(position);
        const qsizetype textAdded = paragraphs.textPosition(end) - from;
        const qsizetype textRemoved = std::max<qsizetype>(0, textAdded - (m_textLength - lengthBefore));
        if (textAdded > 0 || textRemoved > 0)
            m_edits.add({from, textRemoved, textAdded}, document()->availableUndoSteps());
    }
    if (!m_mendPending) {
        m_editStart.setPosition(position);
        m_editEnd.setPosition(end);
        m_mendPending = true;
        // Mended once the edit is done: the document is not changed from within its own signal.
        QMetaObject::invokeMethod(this, &AnnotatedTextEdit::mendCuts, Qt::QueuedConnection);
        return;
    }
    if (position < m_editStart.position())
        m_editStart.setPosition(position);
    if (end > m_editEnd.position())
        m_editEnd.setPosition(end);
}

void AnnotatedTextEdit::mendCuts()
{
    if (!m_mendPending)
        return;
    m_mendPending = false;
    // From the paragraph before the edit: its last line may take up what the edit freed.
    QTextBlock first = m_editStart.block();
    if (first.previous().isValid())
        first = first.previous();
    int firstPosition = first.position();
    int reach = m_editEnd.position();
    const int stepsBefore = document()->availableUndoSteps();
    m_mending = true;
    QTextCursor editor(document());
    editor.beginEditBlock();
    while (mendWindow(editor, firstPosition, reach)) {
    }
    editor.endEditBlock();
    m_mending = false;
    if (document()->availableUndoSteps() != stepsBefore)
        m_mendings.emplace_back(stepsBefore, document()->availableUndoSteps());
}

bool AnnotatedTextEdit::mendWindow(QTextCursor& editor, int& firstPosition, int& reach)
{
    // The paragraphs from the first one through the one that holds `reach`, and one more whose
    // text tells whether the cut before it still falls at a line start.
    std::vector<QTextBlock> paragraphs;
    for (QTextBlock block = document()->findBlock(firstPosition); block.isValid(); block = block.next()) {
        paragraphs.push_back(block);
        if (block.position() > reach && paragraphs.size() >= 2)
            break;
    }
    QString text;
    std::vector<qsizetype> cuts; // where paragraphs end, in the window's text
    std::vector<int> separators; // the same in the document
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) {
            cuts.push_back(text.size());
            separators.push_back(paragraphs[i].position() - 1);
        }
        text += paragraphs[i].text();
    }
    const bool lastWindow = !paragraphs.back().next().isValid();
    const int windowEnd = paragraphs.back().position() + paragraphs.back().length() - 1;
    const int editEnd = m_editEnd.position();

    // Keep the cuts that still fall at a line start where a paragraph may begin; put the next
    // such line start in place of one that does not; cut a paragraph that grew too long. Once a
    // kept cut lies past the edit, everything after it is as it was.
    const std::vector<qsizetype> lines = lineWrapper().lineStarts(text);
    std::vector<qsizetype> wanted;
    bool resynced = false;
    bool replace = false;
    int linesSinceCut = 0;
    std::size_t next = 0;
    for (std::size_t i = 1; i < lines.size() && !resynced; ++i) {
        const qsizetype start = lines[i];
        for (; next < cuts.size() && cuts[next] < start; ++next)
            replace = true;
        ++linesSinceCut;
        const std::size_t firstAtStart = next;
        for (; next < cuts.size() && cuts[next] == start; ++next) {
        }
        const bool wasCut = next > firstAtStart;
        if (!LineWrapper::isSafeCut(text, start)) {
            replace = replace || wasCut;
            continue;
        }
        if (wasCut || replace || linesSinceCut >= kMostLinesPerParagraph) {
            wanted.push_back(start);
            linesSinceCut = 0;
            replace = false;
            resynced = wasCut && separators[firstAtStart] >= editEnd;
        }
    }
    const qsizetype decidedTo = resynced ? wanted.back() : text.size();

    // The changes, from the end backwards, so that the positions before each stay right.
    std::vector<std::pair<int, bool>> changes; // document position, true to insert a cut there
    for (std::size_t k = 0; k < cuts.size() && cuts[k] <= decidedTo; ++k) {
        const bool duplicate = k > 0 && cuts[k - 1] == cuts[k];
        if (duplicate || !std::binary_search(wanted.begin(), wanted.end(), cuts[k]))
            changes.emplace_back(separators[k], false);
    }
    for (const qsizetype cut : wanted) {
        if (!std::binary_search(cuts.begin(), cuts.end(), cut)) {
            const auto cutsBefore = std::lower_bound(cuts.begin(), cuts.end(), cut) - cuts.begin();
            changes.emplace_back(firstPosition + int(cut + cutsBefore), true);
        }
    }
    std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    int added = 0;
    for (const auto& [position, insert] : changes) {
        editor.setPosition(position);
        if (insert) {
            editor.insertBlock();
            ++added;
        } else {
            editor.deleteChar();
            --added;
        }
    }
    if (resynced || lastWindow)
        return false;
    // Go on from the last cut made or kept, to past the end of this window.
    if (!wanted.empty())
        firstPosition += int(wanted.back()) + int(wanted.size());
    reach = windowEnd + added;
    return true;
}

} // namespace voxlinga
