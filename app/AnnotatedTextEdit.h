#pragma once

#include <QPlainTextEdit>

#include <vector>

namespace voxlinga {

// The box that shows the annotated text. A whole book's annotations form one run with
// no line breaks; laid out as one paragraph it would cost seconds up front, so the run
// is cut into paragraphs of a few dozen lines, each ending where a line would wrap
// anyway, at an annotation boundary. The cuts are marked and left out again when the
// text is read or copied.
class AnnotatedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit AnnotatedTextEdit(QWidget* parent = nullptr);

    void setAnnotatedText(const QString& text);
    // The text as the user sees it, without the cuts made for display.
    QString annotatedText() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    QString textBetween(int start, int end) const;
    qreal characterWidth(QChar character) const;
    qreal lineWidth() const;

    mutable std::vector<qreal> m_characterWidths;
};

} // namespace voxlinga
