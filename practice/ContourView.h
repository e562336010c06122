#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

namespace voxlinga {

// The five-level tone scale with the tones' standard shapes faint behind, the model
// syllables' pitch over it and the learner's attempt over that; a word's syllables stand side
// by side, each in a slot of its own. Each tone has a colour, and its digit stands beside
// every line drawn in it.
class ContourView : public QWidget {
    Q_OBJECT
public:
    explicit ContourView(QWidget* parent = nullptr);

    static QColor toneColour(int tone);

    // One syllable as drawn: levels (1 to 5) through its voiced part, evenly in time (empty
    // draws nothing), and its tone (0: no tone, drawn grey).
    struct Syllable {
        std::vector<double> levels;
        int tone = 0;
    };
    // The model sets how many slots there are; the attempt's syllables fill them in order.
    void setModel(std::vector<Syllable> syllables);
    void setAttempt(std::vector<Syllable> syllables);
    void clearAttempt();

    QSize sizeHint() const override { return {520, 300}; }

signals:
    // The attempt set last has been painted on the screen.
    void attemptDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Syllable> m_model;
    std::vector<Syllable> m_attempt;
    bool m_attemptPending = false;
};

} // namespace voxlinga
