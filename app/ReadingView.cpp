/*
 * Draws the session's reading block by block and turns mouse, wheel and keys into scrolling or
 * requests to the session. Painting, hitAt and entryRect each walk down from m_topBlock, starting
 * m_topOffset above the margin, and must keep the same starting point or clicks would miss what is
 * drawn. layoutOf fills m_layouts on demand from the reading, metrics, width and spelling, so a
 * change to one of these has to empty that cache: restart does it for a new text, relayout for the
 * rest. Scrolling by wheel, keys, scroll bar or spoken entry ends in scrollByPixels, which settles
 * the position and then sets the bar.
 */
#include "ReadingView.h"

#include "Fonts.h"
#include "ObjectNames.h"
#include "TextZoom.h"
#include "ViewSettings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace voxlinga {
namespace {

// A tooltip takes text that looks like markup for markup; the dictionary's syllables are shown
// as they are, lines kept.
QString asPlainToolTip(const QString& text)
{
    // Plain text keeps its line breaks without help; only text Qt would read as markup is escaped
    // and wrapped, with white-space:pre to hold the lines.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(text.toHtmlEscaped());
}

// Blocks laid out and kept; a screen shows a few dozen at most.
constexpr std::size_t kKeptLayouts = 400;

// The rows of the pronunciation list that belong to an entry's character: its readings.
std::vector<std::uint32_t> readingRowsOf(const ConversionResult& conversion, std::size_t entry)
{
    std::vector<std::uint32_t> rows;
    // Relies on a character's rows standing next to each other: it starts at the first and stops
    // at the first row of another entry, so rows 4, 5 and 6 are found without searching the list.
    for (std::uint32_t row = conversion.firstPronunciation(entry);
         row < conversion.pronunciationCount() && conversion.playListIndexOf(row) == entry; ++row)
        rows.push_back(row);
    return rows;
}

} // namespace

ReadingView::ReadingView(ReadingSession& session, QWidget* parent) : QAbstractScrollArea(parent), m_session(session)
{
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Without tracking, moves arrive only while a button is held, and the pointer could not change
    // shape over a character.
    viewport()->setMouseTracking(true);
    // The bar counts blocks, so one step is one block.
    verticalScrollBar()->setSingleStep(1);
    connect(&m_session, &ReadingSession::conversionChanged, this, &ReadingView::restart);
    connect(&m_session, &ReadingSession::spellingChanged, this, &ReadingView::relayout);
    connect(&m_session, &ReadingSession::spokenEntryChanged, this, &ReadingView::followSpokenEntry);
    // relayout makes m_metrics, which layoutOf dereferences; with no blocks yet it lays nothing
    // out. restart then takes the reading the session already holds, for which no signal will
    // come.
    relayout();
    restart();
}

ReadingView::~ReadingView() = default;

void ReadingView::setTextSize(int pixels)
{
    // Clamped before the comparison, so zooming on at either limit changes nothing and emits no
    // signal.
    pixels = std::clamp(pixels, ViewSettings::kSmallestText, ViewSettings::kLargestText);
    if (pixels == m_textSize)
        return;
    m_textSize = pixels;
    relayout();
    emit textSizeChanged(pixels);
}

void ReadingView::zoomIn()
{
    setTextSize(zoomedTextSize(m_textSize, 1));
}

void ReadingView::zoomOut()
{
    setTextSize(zoomedTextSize(m_textSize, -1));
}

void ReadingView::setToneColours(bool on)
{
    if (on == m_toneColours)
        return;
    m_toneColours = on;
    // The style is handed to each block as it is painted, so a repaint is enough and the layouts
    // stay.
    m_style.toneColours = on;
    viewport()->update();
}

RubyStyle ReadingView::style() const
{
    return m_style;
}

void ReadingView::restart()
{
    // The view shares ownership of the reading, so the text its layouts were made from lives on
    // until this line, even after the session has moved to another.
    m_reading = m_session.sharedReading();
    m_layouts.clear();
    m_layouts.resize(m_reading->blockCount());
    m_laidOut.clear();
    m_topBlock = 0;
    m_topOffset = 0;
    m_spokenEntry = m_session.spokenEntry();
    updateScrollBar();
    viewport()->update();
}

void ReadingView::relayout()
{
    // The order matters: the metrics are measured from the style, and the layouts from the
    // metrics. forPalette gives a fresh style, so the tone colour choice has to be put back each
    // time.
    m_style = RubyStyle::forPalette(songFont(m_textSize), palette());
    m_style.toneColours = m_toneColours;
    m_metrics = std::make_unique<RubyMetrics>(m_style, viewport());
    for (std::unique_ptr<BlockLayout>& layout : m_layouts)
        layout.reset();
    m_laidOut.clear();
    // The block on top stays on top; where in it cannot be kept across another layout.
    m_topOffset = 0;
    // Moves nowhere, but brings the top block into range, fills the view if the text now ends too
    // high, and updates the bar.
    scrollByPixels(0);
}

qreal ReadingView::margin() const
{
    // Half the text size: 12 at 24 pixels, with 8 as the floor for text under 16.
    return std::max(8, m_textSize / 2);
}

qreal ReadingView::contentWidth() const
{
    // At 24 pixels a viewport 600 wide leaves 576; one only 50 wide would leave 26, so the floor
    // of two characters, 48, is used instead.
    return std::max(qreal(m_textSize * 2), qreal(viewport()->width()) - 2 * margin());
}

const BlockLayout& ReadingView::layoutOf(std::size_t block)
{
    std::unique_ptr<BlockLayout>& layout = m_layouts[block];
    if (!layout) {
        layout = std::make_unique<BlockLayout>(*m_reading, block, *m_metrics, contentWidth(), m_session.spelling());
        m_laidOut.push_back(block);
        // The block laid out longest ago goes first, even if it was used since; it is simply laid
        // out again when next needed. A returned reference therefore holds only until later calls
        // push its block out, or until restart or relayout, so callers use it at once.
        if (m_laidOut.size() > kKeptLayouts) {
            if (m_laidOut.front() != block)
                m_layouts[m_laidOut.front()].reset();
            m_laidOut.pop_front();
        }
    }
    return *layout;
}

void ReadingView::scrollByPixels(qreal pixels)
{
    const std::size_t count = m_layouts.size();
    if (count == 0) {
        m_topBlock = 0;
        m_topOffset = 0;
        updateScrollBar();
        viewport()->update();
        return;
    }
    m_topBlock = std::min(m_topBlock, count - 1);
    // Going down, a step that passes the block's end carries over: at offset 80 in a block 100
    // high, 50 pixels use up 20 and end at offset 30 in the next. The last block takes no more
    // than its own rest.
    while (pixels > 0) {
        const qreal rest = layoutOf(m_topBlock).height() - m_topOffset;
        if (pixels < rest || m_topBlock + 1 == count) {
            m_topOffset += std::min(pixels, rest);
            pixels = 0;
        } else {
            pixels -= rest;
            ++m_topBlock;
            m_topOffset = 0;
        }
    }
    // Going up enters the previous block from its bottom: from offset 30, -50 leaves -20, and a
    // previous block 100 high is entered at 100 and left at offset 80. At the first block the
    // remainder is dropped.
    while (pixels < 0) {
        if (-pixels <= m_topOffset) {
            m_topOffset += pixels;
            pixels = 0;
        } else if (m_topBlock == 0) {
            m_topOffset = 0;
            pixels = 0;
        } else {
            pixels += m_topOffset;
            --m_topBlock;
            m_topOffset = layoutOf(m_topBlock).height();
        }
    }
    // The end of the text stops at the bottom of the view, not at its top.
    const qreal edge = margin();
    const qreal room = viewport()->height() - 2 * edge;
    // Height of text from the top of the view down, counted only until the room is filled, so
    // blocks further down are not laid out.
    qreal below = -m_topOffset;
    for (std::size_t block = m_topBlock; block < count && below < room; ++block)
        below += layoutOf(block).height();
    m_allShown = below < room && m_topBlock == 0 && m_topOffset == 0;
    if (below < room && (m_topBlock > 0 || m_topOffset > 0)) {
        // Up by the shortfall, once: scrolling up never moves the end into view again.
        qreal up = room - below;
        // With room for 500 and only 280 below, up is 220. An offset of 20 is used first, then a
        // previous block 300 high is entered at its bottom and the last 200 bring its offset to
        // 100, which puts the end exactly at the bottom edge.
        while (up > 0) {
            if (up <= m_topOffset) {
                m_topOffset -= up;
                up = 0;
            } else if (m_topBlock == 0) {
                m_topOffset = 0;
                up = 0;
                // The start was reached with room still to fill, so the text is shorter than the
                // view.
                m_allShown = true;
            } else {
                up -= m_topOffset;
                --m_topBlock;
                m_topOffset = layoutOf(m_topBlock).height();
            }
        }
    }
    updateScrollBar();
    viewport()->update();
}

void ReadingView::updateScrollBar()
{
    // setRange and setValue can call scrollContentsBy, which would take the change for the
    // learner's and throw away m_topOffset; the flag makes it return at once.
    m_settingScrollBar = true;
    QScrollBar* bar = verticalScrollBar();
    const int count = int(std::min<std::size_t>(m_layouts.size(), std::size_t(INT_MAX)));
    // No bar where the whole text is in sight.
    bar->setRange(0, m_allShown ? 0 : std::max(0, count - 1));
    // About a fiftieth of the text to a page: 500 blocks give a step of 11, and a short text still
    // gets 1.
    bar->setPageStep(std::max(1, count / 50 + 1));
    bar->setValue(int(m_topBlock));
    m_settingScrollBar = false;
}

void ReadingView::scrollContentsBy(int, int)
{
    if (m_settingScrollBar)
        return;
    // The scroll bar moved by the learner: its value is the block on top.
    m_topBlock = std::size_t(std::max(0, verticalScrollBar()->value()));
    m_topOffset = 0;
    // A bar dragged to its end puts the last block on top; this call pulls the text down to fill
    // the view and sets the bar to the block that is then on top.
    scrollByPixels(0);
}

void ReadingView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const qreal edge = margin();
    if (m_reading->blockCount() == 0 || m_reading->text().isEmpty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect().adjusted(int(edge), int(edge), -int(edge), -int(edge)),
                         Qt::AlignCenter | Qt::TextWordWrap, tr("按 F2 转换上面的文字后，这里逐字显示它的读音。"));
        return;
    }
    // The top block starts above the margin by what is scrolled past; the walk ends once a block
    // would begin below the area to repaint.
    qreal y = edge - m_topOffset;
    for (std::size_t block = m_topBlock; block < m_layouts.size() && y < area.bottom() + 1; ++block) {
        const BlockLayout& layout = layoutOf(block);
        if (y + layout.height() >= area.top()) {
            // The clip is in the block's own coordinates, hence the subtraction of y.
            const QRectF clip(0, area.top() - y, contentWidth(), area.height());
            layout.paint(painter, QPointF(edge, y), *m_reading, m_style, *m_metrics, m_spokenEntry, clip);
        }
        y += layout.height();
    }
}

void ReadingView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Lines break by width, so the kept layouts no longer fit. A change of height alone takes the
    // same path, and the top block returns to its start.
    relayout();
}

void ReadingView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // A desktop switched to dark, or back: the colours follow.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        relayout();
}

void ReadingView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is 120 units, but fine wheels and touchpads send less. The rest is kept
        // between events: 100 and then 50 zoom once and leave 30.
        m_wheelRemainder += event->angleDelta().y();
        while (m_wheelRemainder >= 120) {
            zoomIn();
            m_wheelRemainder -= 120;
        }
        while (m_wheelRemainder <= -120) {
            zoomOut();
            m_wheelRemainder += 120;
        }
        event->accept();
        return;
    }
    const qreal pixels = !event->pixelDelta().isNull()
                             ? qreal(event->pixelDelta().y())
                             : event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() *
                                   (m_metrics->lineHeight() + m_metrics->lineGap()) / 2;
    // A positive delta means towards the start of the text, while scrollByPixels counts downwards
    // as positive.
    scrollByPixels(-pixels);
    event->accept();
}

void ReadingView::keyPressEvent(QKeyEvent* event)
{
    const qreal line = m_metrics->lineHeight() + m_metrics->lineGap();
    // One line less than the view, so the last line read stays visible after a page; in a very low
    // window still a whole line.
    const qreal page = std::max(line, viewport()->height() - line);
    switch (event->key()) {
    case Qt::Key_Down:
        scrollByPixels(line);
        break;
    case Qt::Key_Up:
        scrollByPixels(-line);
        break;
    case Qt::Key_PageDown:
    case Qt::Key_Space:
        scrollByPixels(page);
        break;
    case Qt::Key_PageUp:
        scrollByPixels(-page);
        break;
    case Qt::Key_Home:
        m_topBlock = 0;
        m_topOffset = 0;
        scrollByPixels(0);
        break;
    case Qt::Key_End:
        m_topBlock = m_layouts.empty() ? 0 : m_layouts.size() - 1;
        m_topOffset = 0;
        // More than a block's height, so the scroll runs to the end of the last block and is then
        // pulled back to fill the view. Only the blocks near the end are laid out.
        scrollByPixels(1e9);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Gives block, cell and entry for a point. Between cells only the block is set, and in the margin
// above or below the text nothing is, so callers test entry for a negative value.
ReadingView::Hit ReadingView::hitAt(QPoint point)
{
    const qreal edge = margin();
    qreal y = edge - m_topOffset;
    for (std::size_t block = m_topBlock; block < m_layouts.size() && y <= point.y(); ++block) {
        const BlockLayout& layout = layoutOf(block);
        if (point.y() < y + layout.height()) {
            const std::ptrdiff_t cell = layout.cellAt(QPointF(point.x() - edge, point.y() - y));
            if (cell < 0)
                return {block, -1, -1};
            return {block, cell, layout.cells()[std::size_t(cell)].entry};
        }
        y += layout.height();
    }
    return {};
}

std::ptrdiff_t ReadingView::entryAt(QPoint point)
{
    return hitAt(point).entry;
}

QRect ReadingView::entryRect(std::size_t entry)
{
    if (entry >= m_reading->result().playListSize())
        return {};
    const std::size_t wanted = m_reading->blockOfEntry(entry);
    const qreal edge = margin();
    qreal y = edge - m_topOffset;
    // Only blocks from the top one to the bottom of the view are walked; an entry in a block
    // outside them gives an empty rectangle without its block being laid out.
    for (std::size_t block = m_topBlock; block < m_layouts.size() && y < viewport()->height(); ++block) {
        const BlockLayout& layout = layoutOf(block);
        if (block == wanted) {
            const std::ptrdiff_t cell = layout.cellOfEntry(entry);
            if (cell < 0)
                return {};
            const QRect rect = layout.cellRect(std::size_t(cell)).translated(edge, y).toAlignedRect();
            return rect.intersects(viewport()->rect()) ? rect : QRect();
        }
        y += layout.height();
    }
    return {};
}

void ReadingView::followSpokenEntry(std::ptrdiff_t entry)
{
    m_spokenEntry = entry;
    if (entry < 0 || std::size_t(entry) >= m_reading->result().playListSize()) {
        viewport()->update();
        return;
    }
    const QRect shown = entryRect(std::size_t(entry));
    const int height = viewport()->height();
    // The whole character must be inside, so one cut off by an edge counts as out of sight and
    // causes a jump.
    if (!shown.isEmpty() && shown.top() >= 0 && shown.bottom() < height) {
        viewport()->update(); // in sight already: the highlight moves, the text does not
        return;
    }
    // Out of sight: the spoken line goes a third of the way down the view, so that what follows
    // is read before the next jump.
    const std::size_t block = m_reading->blockOfEntry(std::size_t(entry));
    const BlockLayout& layout = layoutOf(block);
    const std::ptrdiff_t cell = layout.cellOfEntry(std::size_t(entry));
    m_topBlock = block;
    // First the spoken line is put at the top, then the text is scrolled back by a third: in a
    // view 600 high the line lands about 200 down, or elsewhere if the text begins or ends too
    // near.
    m_topOffset = cell >= 0 ? layout.cellRect(std::size_t(cell)).top() : 0;
    scrollByPixels(-height / 3.0);
}

QString ReadingView::toolTipOf(std::size_t entry) const
{
    const ConversionResult& conversion = m_reading->result();
    const QString& syllable = m_reading->syllableOf(entry);
    QStringList lines;
    lines << m_session.spell(syllable);
    if (const auto base = m_reading->changedToneBase(entry))
        lines << tr("变调：这个字本读 %1，在这里读 %2").arg(m_session.spell(*base), m_session.spell(syllable));
    QStringList others;
    for (const std::uint32_t row : readingRowsOf(conversion, entry)) {
        const QString& other = conversion.syllableOf(conversion.pronunciation(row));
        // The list holds only readings that differ from the one shown, compared as stored and not
        // as spelled.
        if (other != syllable)
            others << m_session.spell(other);
    }
    if (!others.isEmpty())
        lines << tr("其他读音：%1（右键单击可听）").arg(others.join(QStringLiteral("、")));
    return lines.join(QLatin1Char('\n'));
}

bool ReadingView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = hitAt(help->pos());
        if (hit.entry >= 0)
            QToolTip::showText(help->globalPos(), asPlainToolTip(toolTipOf(std::size_t(hit.entry))), viewport());
        else
            QToolTip::hideText();
        // Handled here in both cases, so the base class does not see the event.
        return true;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        viewport()->setCursor(hitAt(move->position().toPoint()).entry >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // Only the cursor is set; the move still goes on to the base class.
        break;
    }
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ReadingView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const Hit hit = hitAt(event->position().toPoint());
    if (hit.entry < 0)
        return;
    const auto entry = std::size_t(hit.entry);
    // Both keys are needed for the word; with one of them, or none, the click plays the syllable
    // alone.
    if ((event->modifiers() & Qt::ControlModifier) && (event->modifiers() & Qt::ShiftModifier))
        m_session.readWord(entry);
    else
        m_session.playSyllable(m_reading->syllableOf(entry));
    event->accept();
}

void ReadingView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu asked for by keyboard has no character under a pointer, so the empty Hit ends it here
    // and no menu opens.
    const Hit hit = event->reason() == QContextMenuEvent::Mouse ? hitAt(event->pos()) : Hit();
    if (hit.entry < 0)
        return;
    showReadingsMenu(std::size_t(hit.entry), event->globalPos());
}

void ReadingView::showReadingsMenu(std::size_t entry, QPoint globalPosition)
{
    const ConversionResult& conversion = m_reading->result();
    const QString inContext = m_reading->syllableOf(entry);
    QMenu menu(this);
    bool inContextListed = false;
    for (const std::uint32_t row : readingRowsOf(conversion, entry)) {
        const Pronunciation& pronunciation = conversion.pronunciation(row);
        const QString& syllable = conversion.syllableOf(pronunciation);
        QString caption = tr("听 %1").arg(m_session.spell(syllable));
        // The reading in context is marked as such even when it is also rare; the same order
        // decides the italics below.
        if (syllable == inContext) {
            caption += tr("（这里的读音）");
            inContextListed = true;
        } else if (pronunciation.rare) {
            caption += tr("（少用）");
        }
        QAction* play = menu.addAction(caption);
        if (pronunciation.rare && syllable != inContext) {
            // Muted, as its button is.
            QFont muted = menu.font();
            muted.setItalic(true);
            play->setFont(muted);
        }
        // The lambda keeps its own copy of the string, though syllable is a reference here.
        connect(play, &QAction::triggered, this, [this, syllable] { m_session.playSyllable(syllable); });
    }
    if (!inContextListed) {
        // A word's reading that is none of the character's own.
        QAction* play = menu.addAction(tr("听 %1").arg(m_session.spell(inContext)) + tr("（这里的读音）"));
        connect(play, &QAction::triggered, this, [this, inContext] { m_session.playSyllable(inContext); });
    }
    menu.addSeparator();
    QAction* word = menu.addAction(tr("朗读这个词\tCtrl+Shift+单击"));
    connect(word, &QAction::triggered, this, [this, entry] { m_session.readWord(entry); });
    QAction* fromHere = menu.addAction(tr("从这里朗读到最后"));
    connect(fromHere, &QAction::triggered, this,
            [this, entry] { m_session.readEntries(entry, m_reading->result().playListSize()); });
    menu.addSeparator();
    QAction* correct = menu.addAction(tr("更正读音…"));
    correct->setObjectName(QLatin1String(objectName::correctReadingAction));
    connect(correct, &QAction::triggered, this, [this, entry] { m_session.requestCorrection(entry); });
    // Blocks until an action is chosen or the menu is dismissed. The menu is a local object, so
    // its actions run during this call and are gone after it.
    menu.exec(globalPosition);
}

} // namespace voxlinga
