#pragma once

#include "ReadingSession.h"
#include "RubyLayout.h"

#include <QAbstractScrollArea>

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace voxlinga {

// The text last converted as the learner reads it: each character once, under the reading it
// takes in context, in the chosen romanisation and the colour of its tone, every other
// character of the text in place. A view of the session: a click plays the reading, Ctrl+Shift
// plays the word, the right button offers the character's other readings, and the syllable
// being read aloud is highlighted and kept in sight.
//
// A book is never laid out whole: the view stands at a block (a paragraph, or a part of a long
// one) and a pixel offset into it, the scroll bar counts blocks, and only the blocks on screen
// are laid out, the last few hundred kept.
class ReadingView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReadingView(ReadingSession& session, QWidget* parent = nullptr);
    ~ReadingView() override;

    // The characters' size in pixels; the readings above them a little over half of it.
    int textSize() const { return m_textSize; }
    void setTextSize(int pixels);
    void zoomIn();
    void zoomOut();
    static constexpr int kDefaultTextSize = 24;

    bool toneColours() const { return m_toneColours; }
    void setToneColours(bool on);

    // The look the view paints with, for printing the same.
    RubyStyle style() const;

    // The first block on screen, and how far it is scrolled past its top.
    std::size_t topBlock() const { return m_topBlock; }
    // The place of a play list entry's character on the viewport, or an empty rectangle when it
    // is not on screen.
    QRect entryRect(std::size_t entry);
    // The play list entry at a point of the viewport, or -1.
    std::ptrdiff_t entryAt(QPoint point);

signals:
    void textSizeChanged(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Hit {
        std::size_t block = 0;
        std::ptrdiff_t cell = -1;
        std::ptrdiff_t entry = -1;
    };

    void restart();  // a new text: back to its top
    void relayout(); // the same text at another width, size or spelling: the top block stays
    const BlockLayout& layoutOf(std::size_t block);
    qreal contentWidth() const;
    qreal margin() const; // around the text, growing with it
    // Scrolls by pixels, across blocks; negative goes up.
    void scrollByPixels(qreal pixels);
    void updateScrollBar();
    Hit hitAt(QPoint point);
    void followSpokenEntry(std::ptrdiff_t entry);
    void showReadingsMenu(std::size_t entry, QPoint globalPosition);
    QString toolTipOf(std::size_t entry) const;

    ReadingSession& m_session;
    std::shared_ptr<const ReadingText> m_reading;
    int m_textSize = kDefaultTextSize;
    bool m_toneColours = true;
    RubyStyle m_style;
    std::unique_ptr<RubyMetrics> m_metrics;
    std::vector<std::unique_ptr<BlockLayout>> m_layouts; // per block; laid out when first seen
    std::deque<std::size_t> m_laidOut;                   // oldest first, for dropping
    std::size_t m_topBlock = 0;
    qreal m_topOffset = 0;
    std::ptrdiff_t m_spokenEntry = -1;
    bool m_settingScrollBar = false;
    bool m_allShown = true; // the whole text is in sight
    qreal m_wheelRemainder = 0;
};

} // namespace voxlinga
