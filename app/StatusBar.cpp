#include "StatusBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace voxlinga {

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {}

void StatusBar::setPanels(const std::vector<int>& widths, const QStringList& texts)
{
    m_widths = widths;
    m_texts = texts;
    update();
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int left = 0;
    for (std::size_t i = 0; i < m_widths.size(); ++i) {
        const bool last = i + 1 == m_widths.size();
        const QRect panel(left, 0, last ? width() - left : m_widths[i], height());
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = panel.adjusted(0, 1, -2, 0);
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(frame.rect.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(m_texts.value(static_cast<int>(i)), Qt::ElideRight,
                                                  frame.rect.width() - 5));
        left += m_widths[i];
    }
}

void StatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(qRound(event->position().x()));
    QWidget::mouseReleaseEvent(event);
}

} // namespace voxlinga
