#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

namespace voxlinga {

// The five-level tone scale with the six tones' standard shapes faint behind, the model
// syllable's pitch over it and the learner's attempt over that. Each tone has a colour,
// and its digit stands beside every line drawn in it.
class ContourView : public QWidget {
    Q_OBJECT
public:
    explicit ContourView(QWidget* parent = nullptr);

    static QColor toneColour(int tone);

    // Levels (1 to 5) through the voiced part, evenly in time; empty draws nothing.
    void setModel(std::vector<double> levels, int tone);
    void setAttempt(std::vector<double> levels, int heardTone);
    void clearAttempt();

    QSize sizeHint() const override { return {520, 300}; }

signals:
    // The attempt set last has been painted on the screen.
    void attemptDrawn();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> m_model;
    int m_modelTone = 0;
    std::vector<double> m_attempt;
    int m_attemptTone = 0;
    bool m_attemptPending = false;
};

} // namespace voxlinga
