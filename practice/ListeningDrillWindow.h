#pragma once

#include "ListeningDrill.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace voxlinga {

class SyllablePlayer;

// The listening drill (功能 → 听辨练习): one syllable of a pair that learners confuse is played,
// the learner picks the one heard, and the score says which kinds of pair are hardest. Keys only:
// 1 or Left and 2 or Right answer (and, once answered, play that syllable, to compare), Space or R
// plays the syllable again, Enter goes on, Esc closes the window (and only the window: in the main
// window Esc ends the program).
class ListeningDrillWindow : public QWidget {
    Q_OBJECT
public:
    // The pairs of `textSyllables` (the last conversion's) come first, then the bank's; `seed`
    // makes the questions repeatable.
    ListeningDrillWindow(const QStringList& textSyllables, std::uint32_t seed, QWidget* parent = nullptr);
    ~ListeningDrillWindow() override;

    // How the buttons write a syllable; none writes Jyutping.
    void setSpelling(std::function<QString(const QString& jyutping)> spelling);
    // A new text: its pairs come first from the next question on; the score starts again.
    void setTextSyllables(const QStringList& textSyllables);

    const ListeningDrill& drill() const { return *m_drill; }

public slots:
    void choose(int choice);
    void replay();
    void nextQuestion();

signals:
    // A syllable was asked of the player (for the tests: the offscreen platform has no sound).
    void syllablePlayed(const QString& syllable);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void play(const QString& syllable);
    void showQuestion();
    void showScore();
    QString spelled(const QString& syllable) const;
    QString contrastName(Contrast contrast) const;

    std::uint32_t m_seed;
    std::unique_ptr<ListeningDrill> m_drill;
    std::function<QString(const QString&)> m_spelling;
    SyllablePlayer* m_player = nullptr;
    QLabel* m_prompt = nullptr;
    QPushButton* m_choices[2] = {nullptr, nullptr};
    QPushButton* m_replay = nullptr;
    QPushButton* m_next = nullptr;
    QLabel* m_verdict = nullptr;
    QLabel* m_score = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace voxlinga
