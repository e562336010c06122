#pragma once

#include "Recording.h"
#include "ToneJudge.h"
#include "VoiceRangeSettings.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QLabel;
class QPushButton;

namespace voxlinga {

class ContourView;
class MicrophoneRecorder;
class SyllablePlayer;

// 跟读练习: one syllable at a time, its model recording's pitch drawn on the tone scale;
// the learner records an attempt, sees it drawn over the model on the learner's own
// scale and hears which tone it was. The first time (and after 重新设定我的音域) the
// window asks for three syllables of known tone to learn the learner's range, which
// Voxlinga.ini keeps; every attempt heard in the tone asked for refines it.
class PracticeWindow : public QWidget {
    Q_OBJECT
public:
    // `syllables` holds the text's readings as the pronunciation list shows them, one
    // "字(syllable)" per row (nothing or an empty list: a built-in set of six tones);
    // `row` is the one to start with. `settingsPath` is Voxlinga.ini.
    PracticeWindow(const QAbstractItemModel* syllables, int row, const QString& settingsPath,
                   QWidget* parent = nullptr);
    ~PracticeWindow() override;

    // The syllable shown, as "字(syllable)".
    QString currentAnnotation() const;
    // How the syllable shown is written (none: in Jyutping); what plays stays the same.
    void setSpelling(std::function<QString(const QString& jyutping)> spelling);
    bool isSettingRange() const { return m_rangeStep >= 0; }
    QString verdictText() const;
    QString messageText() const;
    std::optional<tone::VoiceRange> learnerRange() const { return m_learner.range(); }

public slots:
    // Shows row `row` of the text's syllables (from the pronunciation list).
    void showRow(int row);
    void playModel();
    void recordAttempt();
    void playAttempt();
    void nextSyllable();
    void previousSyllable();
    void setRangeAgain();

signals:
    // An attempt's verdict is on the screen, `sinceVoiceEnded` after the learner fell silent.
    void verdictShown(int heardTone, std::chrono::microseconds sinceVoiceEnded);
    // An attempt came to nothing (no input, no voice); the message says why.
    void attemptFailed(const QString& message);

private:
    struct Item {
        QString character;
        QString syllable;
    };
    void loadItems(const QAbstractItemModel* syllables);
    void showItem(const Item& item);
    void startSettingRange();
    void attemptRecorded(const QByteArray& pcm, std::chrono::steady_clock::time_point voiceEnded);
    void showMessage(const QString& text, bool problem = false);
    void saveRange();
    void updateButtons();
    Item currentItem() const;

    std::vector<Item> m_items;
    bool m_builtInItems = false; // no text converted: the six tones of si
    int m_index = 0;
    int m_rangeStep = -1; // which of the three range syllables is asked for; -1: practising
    Item m_shown;

    VoiceRangeSettings m_settings;
    tone::RangeFinder m_learner;
    std::optional<Recording> m_attempt;
    std::chrono::steady_clock::time_point m_voiceEnded;
    int m_attemptTone = 0;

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
