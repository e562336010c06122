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

void StatusBar::setPanelText(int index, const QString& text)
{
    if (index < 0 || index >= m_texts.size() || m_texts[index] == text)
        return;
    m_texts[index] = text;
    update(panelRect(index));
}

QRect StatusBar::panelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += m_widths[static_cast<std::size_t>(i)];
    const bool last = static_cast<std::size_t>(index) + 1 == m_widths.size();
    return QRect(left, 0, last ? width() - left : m_widths[static_cast<std::size_t>(index)], height());
}

int StatusBar::panelAt(int x) const
{
    for (int i = static_cast<int>(m_widths.size()) - 1; i >= 0; --i) {
        if (x >= panelRect(i).left())
            return i;
    }
    return -1;
}

void StatusBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (std::size_t i = 0; i < m_widths.size(); ++i) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = panelRect(static_cast<int>(i)).adjusted(0, 1, -2, 0);
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(
            frame.rect.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
            fontMetrics().elidedText(m_texts.value(static_cast<int>(i)), Qt::ElideRight, frame.rect.width() - 5));
    }
}

void StatusBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        const int panel = panelAt(qRound(event->position().x()));
        if (panel >= 0)
            emit panelClicked(panel);
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace voxlinga
