#include "ContourView.h"

#include "ToneJudge.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace voxlinga {
namespace {

constexpr double kLowest = 0.5, kHighest = 5.5; // the levels the view shows

} // namespace

ContourView::ContourView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(360, 220);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor ContourView::toneColour(int tone)
{
    // Six hues far apart, dark enough to read on white.
    static const QColor kColours[6] = {QColor(0xd6, 0x27, 0x28), QColor(0xe6, 0x7e, 0x00), QColor(0x2c, 0xa0, 0x2c),
                                       QColor(0x1f, 0x60, 0xc4), QColor(0x94, 0x3c, 0xc8), QColor(0x8c, 0x56, 0x4b)};
    return tone >= 1 && tone <= 6 ? kColours[tone - 1] : QColor(Qt::gray);
}

void ContourView::setModel(std::vector<Syllable> syllables)
{
    m_model = std::move(syllables);
    update();
}

void ContourView::setAttempt(std::vector<Syllable> syllables)
{
    m_attempt = std::move(syllables);
    m_attemptPending = true;
    update();
}

void ContourView::clearAttempt()
{
    m_attempt.clear();
    m_attemptPending = false;
    update();
}

void ContourView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = QRectF(rect()).adjusted(34, 12, -40, -12);
    auto y = [&](double level) {
        return plot.bottom() - (std::clamp(level, kLowest, kHighest) - kLowest) / (kHighest - kLowest) * plot.height();
    };
    const size_t slotCount = std::max<size_t>(1, m_model.size());
    const double slotWidth = plot.width() / double(slotCount);
    // Where a fraction of a syllable's time lies in slot `slot`.
    auto x = [&](size_t slot, double fraction) { return plot.left() + (double(slot) + fraction) * slotWidth; };

    // The scale: five levels, numbered at the left; the slotCount parted by faint lines.
    painter.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), 1));
    for (int level = 1; level <= 5; ++level) {
        painter.drawLine(QPointF(plot.left(), y(level)), QPointF(plot.right(), y(level)));
        painter.save();
        painter.setPen(Qt::darkGray);
        painter.drawText(QRectF(0, y(level) - 10, 26, 20), Qt::AlignRight | Qt::AlignVCenter, QString::number(level));
        painter.restore();
    }
    for (size_t slot = 1; slot < slotCount; ++slot)
        painter.drawLine(QPointF(x(slot, 0), plot.top()), QPointF(x(slot, 0), plot.bottom()));

    // The standard shapes, faint, each digit at its line's end (those ending alike stacked):
    // all six for one syllable, each slot's own tone for a word.
    for (size_t slot = 0; slot < slotCount; ++slot) {
        const int modelTone = slot < m_model.size() ? m_model[slot].tone : 0;
        int endingAt[6] = {};
        for (int tone = 1; tone <= 6; ++tone) {
            if (slotCount > 1 && tone != modelTone)
                continue;
            const tone::ToneShape shape = tone::standardShape(tone);
            QColor colour = toneColour(tone);
            colour.setAlpha(tone == modelTone ? 110 : 55);
            painter.setPen(QPen(colour, tone == modelTone ? 6 : 4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(x(slot, 0.1), y(shape.from)), QPointF(x(slot, 0.9), y(shape.to)));
            const int stacked = endingAt[shape.to]++;
            painter.setPen(toneColour(tone));
            painter.drawText(QRectF(x(slot, 0.9) + 4 + stacked * 10, y(shape.to) - 10, 12, 20), Qt::AlignCenter,
                             QString::number(tone));
        }
    }

    auto drawContour = [&](size_t slot, const Syllable& syllable, Qt::PenStyle style) {
        const std::vector<double>& levels = syllable.levels;
        if (levels.size() < 2)
            return;
        QPainterPath path;
        for (size_t i = 0; i < levels.size(); ++i) {
            const QPointF point(x(slot, 0.1 + 0.8 * double(i) / double(levels.size() - 1)), y(levels[i]));
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        painter.setPen(QPen(toneColour(syllable.tone), 3, style, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        QFont bold = painter.font();
        bold.setBold(true);
        painter.save();
        painter.setFont(bold);
        painter.drawText(QRectF(x(slot, 0.1) - 28, y(levels.front()) - 10, 22, 20), Qt::AlignCenter,
                         syllable.tone >= 1 ? QString::number(syllable.tone) : QStringLiteral("?"));
        painter.restore();
    };
    for (size_t slot = 0; slot < m_model.size(); ++slot)
        drawContour(slot, m_model[slot], Qt::SolidLine);
    for (size_t slot = 0; slot < std::min(m_attempt.size(), slotCount); ++slot)
        drawContour(slot, m_attempt[slot], Qt::DashLine);

    if (m_attemptPending) {
        m_attemptPending = false;
        emit attemptDrawn();
    }
}

} // namespace voxlinga
