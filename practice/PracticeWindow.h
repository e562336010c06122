#pragma once

#include "PracticeWord.h"
#include "Recording.h"
#include "ToneJudge.h"
#include "VoiceRangeSettings.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace voxlinga {

class ContourView;
class MicrophoneRecorder;
class SyllablePlayer;

// 跟读练习: the text's words one at a time, each syllable's model recording's pitch drawn
// on the tone scale side by side; the learner says the whole word, sees each syllable of it
// drawn over its model on the learner's own scale and hears which syllable was off and how.
// The first time (and after 重新设定我的音域) the window asks for three syllables of known
// tone to learn the learner's range, which Voxlinga.ini keeps; every single syllable heard
// in the tone asked for refines it.
class PracticeWindow : public QWidget {
    Q_OBJECT
public:
    // `words` are the text's words to step through (none: a built-in set of the six tones);
    // `index` is the one to start with. `settingsPath` is Voxlinga.ini.
    PracticeWindow(std::vector<PracticeWord> words, int index, const QString& settingsPath, QWidget* parent = nullptr);
    ~PracticeWindow() override;

    // A new text's words; the window shows the one at `index`.
    void setWords(std::vector<PracticeWord> words, int index = 0);
    // The word shown, as "銀行(ngan4 hong4)".
    QString currentAnnotation() const;
    // Where the word shown stands in the list, and how many there are ("3 / 20").
    QString positionText() const;
    // The tone heard in each syllable of the last attempt (0: none of the six).
    const std::vector<int>& heardTones() const { return m_heardTones; }
    // How the syllable shown is written (none: in Jyutping); what plays stays the same.
    void setSpelling(std::function<QString(const QString& jyutping)> spelling);
    bool isSettingRange() const { return m_rangeStep >= 0; }
    QString verdictText() const;
    QString messageText() const;
    std::optional<tone::VoiceRange> learnerRange() const { return m_learner.range(); }

public slots:
    // Shows word `index` of the list.
    void showIndex(int index);
    // Shows `word`: its place in the list when it is there, else on its own (a character
    // chosen in another reading than the text's).
    void showWord(const PracticeWord& word);
    void playModel();
    void recordAttempt();
    void playAttempt();
    void nextWord();
    void previousWord();
    void setRangeAgain();

signals:
    // An attempt's verdict is on the screen, `sinceVoiceEnded` after the learner fell silent;
    // `heardTone` is that of its first syllable (0: none of the six).
    void verdictShown(int heardTone, std::chrono::microseconds sinceVoiceEnded);
    // An attempt came to nothing (no input, no voice); the message says why.
    void attemptFailed(const QString& message);

private:
    void showItem(const PracticeWord& item);
    void startSettingRange();
    void attemptRecorded(const QByteArray& pcm, std::chrono::steady_clock::time_point voiceEnded);
    void judgeWord(const std::vector<tone::VoicedPart>& parts);
    void showMessage(const QString& text, bool problem = false);
    void saveRange();
    void updateButtons();
    PracticeWord currentItem() const;

    std::vector<PracticeWord> m_items;
    int m_index = 0;
    bool m_offList = false; // the word shown was chosen outside the list
    int m_rangeStep = -1;   // which of the three range syllables is asked for; -1: practising
    PracticeWord m_shown;
    std::vector<int> m_heardTones;

    VoiceRangeSettings m_settings;
    tone::RangeFinder m_learner;
    std::optional<Recording> m_attempt;
    std::chrono::steady_clock::time_point m_voiceEnded;

    ContourView* m_view;
    QLabel* m_character;
    QLabel* m_syllable;
    std::function<QString(const QString&)> m_spelling;
    QLabel* m_tone;
    QLabel* m_position;
    QLabel* m_verdict;
    QLabel* m_message;
    QPushButton* m_playModel;
    QPushButton* m_record;
    QPushButton* m_playAttempt;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_rangeAgain;
    SyllablePlayer* m_player;
    MicrophoneRecorder* m_recorder;
};

} // namespace voxlinga
