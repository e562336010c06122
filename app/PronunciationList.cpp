#include "PronunciationList.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "Annotation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace voxlinga {

void PronunciationModel::setConversion(std::shared_ptr<const ConversionResult> conversion)
{
    beginResetModel();
    m_conversion = std::move(conversion);
    endResetModel();
}

void PronunciationModel::clear()
{
    setConversion(nullptr);
}

int PronunciationModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_conversion ? 0 : static_cast<int>(m_conversion->pronunciationCount());
}

void PronunciationModel::setSpelling(Spelling spelling)
{
    m_spelling = std::move(spelling);
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {CaptionRole, Qt::AccessibleTextRole});
}

QVariant PronunciationModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Pronunciation& pronunciation = m_conversion->pronunciation(static_cast<std::size_t>(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return m_conversion->annotationOf(pronunciation);
    case CaptionRole:
    case Qt::AccessibleTextRole:
        if (m_spelling)
            return annotation(pronunciation.character, m_spelling(m_conversion->syllableOf(pronunciation)));
        return m_conversion->annotationOf(pronunciation);
    case SyllableRole:
        return m_conversion->syllableOf(pronunciation);
    case InContextRole:
        return pronunciation.inContext;
    case RareRole:
        return pronunciation.rare;
    default:
        return {};
    }
}

void PronunciationButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QStyleOptionButton button;
    button.rect = QRect(option.rect.topLeft(), QSize(kButtonWidth, kButtonHeight));
    button.text = index.data(PronunciationModel::CaptionRole).toString();
    button.fontMetrics = option.fontMetrics;
    button.palette = option.palette;
    if (index.row() == m_highlightedRow) {
        // The syllable being spoken: the button in the selection colours.
        button.palette.setColor(QPalette::Button, option.palette.color(QPalette::Highlight));
        button.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::HighlightedText));
    }
    if (index.row() != m_highlightedRow && index.data(PronunciationModel::RareRole).toBool())
        // A rare reading: still a button that plays, its caption muted.
        button.palette.setColor(QPalette::ButtonText, option.palette.color(QPalette::Disabled, QPalette::ButtonText));
    button.state = QStyle::State_Enabled;
    button.state |= index.row() == m_pressedRow ? QStyle::State_Sunken : QStyle::State_Raised;
    // The current button of a focused list shows the style's focus frame, as a button would.
    if (option.state & QStyle::State_HasFocus)
        button.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    if (option.state & QStyle::State_MouseOver)
        button.state |= QStyle::State_MouseOver;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    painter->save();
    if (index.data(PronunciationModel::InContextRole).toBool()) {
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        button.fontMetrics = QFontMetrics(bold);
    }
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
    painter->restore();
}

QSize PronunciationButtonDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {kButtonWidth, kButtonHeight};
}

PronunciationListView::PronunciationListView(QWidget* parent)
    : QListView(parent), m_model(new PronunciationModel(this)), m_delegate(new PronunciationButtonDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setUniformItemSizes(true);
    // A book's hundreds of thousands of rows are placed a batch at a time between the window's
    // other work; placing them all at once kept the window from answering for half a second.
    setLayoutMode(QListView::Batched);
    setBatchSize(kRowsPerBatch);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

QString PronunciationListView::syllableAt(int row) const
{
    return m_model->index(row).data(PronunciationModel::SyllableRole).toString();
}

void PronunciationListView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && currentIndex().isValid()) {
        emit buttonClicked(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void PronunciationListView::setHighlightedRow(int row)
{
    if (row == m_highlightedRow)
        return;
    m_highlightedRow = row;
    m_delegate->setHighlightedRow(row);
    viewport()->update();
}

void PronunciationListView::setPressedRow(int row)
{
    m_pressedRow = row;
    m_delegate->setPressedRow(row);
    viewport()->update();
}

void PronunciationListView::mousePressEvent(QMouseEvent* event)
{
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() &&
        visualRect(index).left() + PronunciationButtonDelegate::kButtonWidth > event->position().x())
        setPressedRow(index.row());
}

void PronunciationListView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid())
        return;
    QMenu menu(this);
    emit contextMenuOpening(&menu, index.row());
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

void PronunciationListView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    const int pressed = m_pressedRow;
    setPressedRow(-1);
    if (event->button() != Qt::LeftButton || pressed < 0)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // Like a real button: the click counts only when released over the button that was pressed.
    if (index.isValid() && index.row() == pressed)
        emit buttonClicked(pressed);
}

} // namespace voxlinga
