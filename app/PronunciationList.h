#pragma once

#include "Conversion.h"
#include "RubyLayout.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <memory>

class QMenu;

namespace voxlinga {

// The readings of the last conversion as list rows; a book has hundreds of thousands,
// far more than real button widgets could hold.
class PronunciationModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles {
        SyllableRole = Qt::UserRole + 1,
        InContextRole, // true for the reading this occurrence takes in its word (or alone)
        RareRole,      // true for a reading after the main one that no word uses: shown muted
        // The button's caption, "字(syllable)" in the romanisation chosen; the display role
        // keeps the dictionary's syllable for whoever reads the list (the practice window).
        CaptionRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // The rows of a conversion: its pronunciation list, shared with whoever else reads it.
    void setConversion(std::shared_ptr<const ConversionResult> conversion);
    // How the buttons write their syllables; none: as the dictionary stores them, "字(zi6)".
    void setSpelling(Spelling spelling);
    void clear();
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const ConversionResult> m_conversion;
    Spelling m_spelling;
};

// Paints each row as a push button through the style: 80 x 25, caption = the annotation,
// in bold for the reading in context.
class PronunciationButtonDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 25;

    using QStyledItemDelegate::QStyledItemDelegate;

    void setPressedRow(int row) { m_pressedRow = row; }
    void setHighlightedRow(int row) { m_highlightedRow = row; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_pressedRow = -1;
    int m_highlightedRow = -1;
};

// The column of pronunciation buttons: a click, Space or Enter on a row asks to play it.
class PronunciationListView : public QListView {
    Q_OBJECT
public:
    // Rows placed at a time: a few milliseconds of work, and more than a short text gives, so
    // that its buttons are all in place at once.
    static constexpr int kRowsPerBatch = 50'000;

    explicit PronunciationListView(QWidget* parent = nullptr);

    PronunciationModel* pronunciationModel() const { return m_model; }
    // The syllable that row's button carries.
    QString syllableAt(int row) const;
    // Marks the button of the syllable being spoken; -1 for none.
    void setHighlightedRow(int row);
    int highlightedRow() const { return m_highlightedRow; }

signals:
    void buttonClicked(int row);
    // The right button on a row: whoever listens adds its commands to the menu, which shows when it has any.
    void contextMenuOpening(QMenu* menu, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setPressedRow(int row);

    PronunciationModel* m_model;
    PronunciationButtonDelegate* m_delegate;
    int m_pressedRow = -1;
    int m_highlightedRow = -1;
};

} // namespace voxlinga
