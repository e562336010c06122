#pragma once

#include "ParagraphCuts.h"
#include "ShownTextEdits.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextOption>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QThread;

namespace voxlinga {

class LineWrapper;

// The box that shows the annotated text: one run, wrapped at the box's width, that the user
// may edit. Laid out as one paragraph, a book's run would cost Qt seconds up front, so the box
// holds it as paragraphs of a few dozen lines each, cut exactly where Qt wraps the whole run
// and only before a character that Qt shapes on its own, so every line stays as it would be.
// A line break in the text is a line separator (U+2028) within a paragraph, never a paragraph
// end; so every paragraph end is a cut, left out of what is read, copied or dragged, and undo
// and redo bring cuts back as they were. After an edit the cuts near it are mended; undo and
// redo take the mending with its edit.
//
// The box remembers the text it was last given (the text as shown) and follows every edit made
// since, so that the places in that text (where its readings are, what to mark, what is spoken)
// are found in the text as it is now: typing leaves the marks of everything else where they
// were, and undo brings back the text as it was with its marks.
class AnnotatedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit AnnotatedTextEdit(QWidget* parent = nullptr);

    // What laying a text out for the box takes from it: read on the box's thread, used on any.
    struct TextSettings {
        QFont font;
        QTextOption option;
        qreal documentMargin = 0;
        qreal wrapWidth = 0;
    };
    // Told how far preparing a text has come, from 0 to 1; returning false stops it.
    using PreparingProgress = std::function<bool(double done)>;
    // A text laid out for the box, and what it was laid out for.
    struct PreparedText {
        std::unique_ptr<QTextDocument> document;
        TextSettings settings;
    };

    // Shows text; its line breaks stay line breaks.
    void setAnnotatedText(const QString& text);
    TextSettings textSettings() const;
    // Lays text out as setAnnotatedText would, on any thread and without the box: a document
    // that belongs to thread `home` once made, for showPreparedText(); none when stopped.
    static PreparedText prepareText(const QString& text, const TextSettings& settings, QThread* home,
                                    const PreparingProgress& progress = {});
    // Shows a text made by prepareText in place of what the box held, at a cost that does not
    // grow with its length (laid out afresh if the box's width or font changed meanwhile).
    void showPreparedText(PreparedText prepared);
    // The text as the user sees and edits it, without the cuts.
    QString annotatedText() const;
    // Selects characters [start, start + length) of the annotated text, for marking part of it
    // without changing it.
    QTextCursor cursorForRange(qsizetype start, qsizetype length) const;
    // Marks characters [start, start + length) of the text as shown as being spoken, where they
    // stand now, and scrolls them into view, leaving the text, the caret and the selection as
    // they are; a length of 0, or characters edited since, take the mark away.
    void setSpokenRange(qsizetype start, qsizetype length);

    // The place in the text as shown of character `position` of the annotated text; -1 for one
    // typed since.
    qsizetype shownPosition(qsizetype position) const;
    // True while characters [start, start + length) of the text as shown are all still there,
    // none of them edited and nothing put between them.
    bool isAsShown(qsizetype start, qsizetype length) const;
    // A stretch of the annotated text drawn in a colour of its own: the annotation of a reading
    // in context, or of a rare reading. Only the colour changes: the text, its copy and its
    // lines stay as they are.
    struct Mark {
        qsizetype start;
        qsizetype length;
        bool rare;
    };
    // Appends the marks that meet characters [from, to) of the text as shown.
    using MarkSource = std::function<void(qsizetype from, qsizetype to, std::vector<Mark>& marks)>;
    // Marks the text from `source`, asked only for the paragraphs as they come into view, so
    // that a book costs no more than a page; none takes every mark away. A mark stays on its
    // characters through edits elsewhere, and goes with an edit within it.
    void setMarks(MarkSource source);
    // The marks drawn on characters [from, to) of the annotated text so far, where they stand now.
    std::vector<Mark> marksShown(qsizetype from, qsizetype to) const;

    // The selection as characters [first, end) of the annotated text; empty without one.
    std::pair<qsizetype, qsizetype> selectedRange() const;

signals:
    // Ctrl+click: the position in the annotated text of the character clicked.
    void characterCtrlClicked(qsizetype position);
    // Ctrl+Shift+click: the same, for hearing the word the character belongs to.
    void characterCtrlShiftClicked(qsizetype position);
    // The text changed: edited, or replaced by a new one.
    void annotatedTextChanged();
    // The context menu, about to show, at a position in the annotated text (that of the character
    // under the pointer, or of the caret): whoever listens may add commands for that place.
    void contextMenuOpening(QMenu* menu, qsizetype position);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal wrapWidth() const;
    LineWrapper lineWrapper() const;
    ParagraphCuts cuts() const { return ParagraphCuts(document()); }
    void followDocument();
    void showRun(const QString& text);
    void rewrap();
    void stepOverCut(QKeyEvent* event);
    void noteEdit(int position, int removed, int added);
    void mendCuts();
    bool mendWindow(QTextCursor& editor, int& firstPosition, int& reach);
    void undoEdit();
    void redoEdit();
    bool isMendedAt(int undoSteps, bool after) const;
    void forgetUndoneMendings();

    void markVisibleParagraphs();
    void setParagraphMarks(QTextBlock block, const std::vector<Mark>& marks);

    MarkSource m_marks;
    qreal m_wrappedAt = -1; // the width the cuts were made for
    bool m_mending = false;
    bool m_mendPending = false;
    bool m_undoing = false; // undo or redo is going on: what it changes is followed by its undo steps
    ShownTextEdits m_edits;
    qsizetype m_textLength = 0; // of the annotated text before the document's last change
    // What edits changed since the cuts were last mended. Made once and only moved: a cursor made
    // or dropped while the document reports a change is one the document may go on to touch after
    // it is gone (clearing the box restores its list of cursors when it is done).
    QTextCursor m_editStart;
    QTextCursor m_editEnd;
    // The mendings in the undo history, as the undo steps before and after each.
    std::vector<std::pair<int, int>> m_mendings;
};

} // namespace voxlinga
