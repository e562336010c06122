#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace voxlinga {

class UserReadings;

// Asks how a character or its word should be read: for the word wherever it stands (the word as
// cut, which the learner may lengthen or shorten), or for the character wherever it stands alone,
// and the syllables, as the learner writes them.
class CorrectionDialog : public QDialog {
    Q_OBJECT
public:
    // Makes the correction of `word` (or of the character alone) by the syllables typed, separated
    // by spaces; an empty answer when it is made, else why it is refused, which the dialog shows
    // and stays open.
    using Apply = std::function<QString(const QString& word, const QString& syllables)>;

    // `wordSyllables` and `characterSyllable` are the readings now, written as the learner reads them;
    // an empty word offers the character alone.
    CorrectionDialog(const QString& word, const QString& wordSyllables, const QString& character,
                     const QString& characterSyllable, Apply apply, QWidget* parent = nullptr);

private:
    void chooseWord(bool word);
    void apply();

    QString m_wordSyllables;
    QString m_character;
    QString m_characterSyllable;
    Apply m_apply;
    QRadioButton* m_wordChoice = nullptr;
    QLineEdit* m_wordEdit = nullptr;
    QLineEdit* m_syllables = nullptr;
    QLabel* m_problem = nullptr;
};

// The learner's corrections listed, each of them one row, with the commands to undo the ones
// chosen, to take in a list handed out (merged, each as if corrected here) and to hand the list on.
class UserReadingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserReadingsDialog(UserReadings& readings, QWidget* parent = nullptr);

public slots:
    // What the buttons do once a file is chosen; a failure, or the lines skipped, shown in a message.
    void importFrom(const QString& path);
    void exportTo(const QString& path);

private:
    void refill();
    void undoChosen();

    UserReadings& m_readings;
    QTableWidget* m_table = nullptr;
};

} // namespace voxlinga
