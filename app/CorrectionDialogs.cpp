/*
 * Two dialogs that pass the learner's input on and keep no readings of their own. The first
 * gathers a text and its syllables, hands both to the callback it was given, and closes only when
 * that answers with an empty string. The second shows the stored corrections in a table and sends
 * undo, import and export to the store. Its table is filled once at construction and again
 * whenever the store signals a change, so the commands never touch the rows themselves. What the
 * store throws during a command ends up in a message box.
 */
#include "CorrectionDialogs.h"

#include "MessageBoxes.h"
#include "ObjectNames.h"
#include "UserReadings.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace voxlinga {

CorrectionDialog::CorrectionDialog(const QString& word, const QString& wordSyllables, const QString& character,
                                   const QString& characterSyllable, Apply apply, QWidget* parent)
    : QDialog(parent), m_wordSyllables(wordSyllables), m_character(character), m_characterSyllable(characterSyllable),
      m_apply(std::move(apply))
{
    setObjectName(QLatin1String(objectName::correctionDialog));
    setWindowTitle(tr("更正读音"));
    auto* layout = new QVBoxLayout(this);
    m_wordChoice = new QRadioButton(tr("这个词，无论出现在哪里："), this);
    m_wordChoice->setObjectName(QLatin1String(objectName::correctionWordChoice));
    m_wordEdit = new QLineEdit(word, this);
    m_wordEdit->setObjectName(QLatin1String(objectName::correctionWord));
    auto* characterChoice = new QRadioButton(tr("“%1”这个字，单独出现时").arg(character), this);
    characterChoice->setObjectName(QLatin1String(objectName::correctionCharacterChoice));
    layout->addWidget(m_wordChoice);
    layout->addWidget(m_wordEdit);
    layout->addWidget(characterChoice);
    // Without a word beside it the character is its own: there is nothing to choose.
    const bool hasWord = !word.isEmpty();
    m_wordChoice->setVisible(hasWord);
    m_wordEdit->setVisible(hasWord);
    layout->addWidget(new QLabel(tr("读音（每字一个音节，以空格分开）："), this));
    m_syllables = new QLineEdit(this);
    m_syllables->setObjectName(QLatin1String(objectName::correctionSyllables));
    layout->addWidget(m_syllables);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QLatin1String(objectName::correctionProblem));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    layout->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("更正"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    layout->addWidget(buttons);
    // OK leads to apply() and not straight to accept(), so that a refused correction leaves the
    // dialog open with the input intact.
    connect(buttons, &QDialogButtonBox::accepted, this, &CorrectionDialog::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Radio buttons with the same parent exclude each other, so the word button's signal tells of
    // both: true when the word is chosen, false when the character is.
    connect(m_wordChoice, &QRadioButton::toggled, this, &CorrectionDialog::chooseWord);
    (hasWord ? m_wordChoice : characterChoice)->setChecked(true);
    // Needed for the character alone: the word button is unchecked from the start, so checking the
    // other one emits no toggled() and the syllables would stay empty. With a word this repeats
    // what the signal has just done.
    chooseWord(hasWord);
}

void CorrectionDialog::chooseWord(bool word)
{
    m_wordEdit->setEnabled(word);
    // Each change of choice puts the current reading of that choice in the field, replacing
    // whatever was typed there. It is selected whole, so that typing overwrites it.
    m_syllables->setText(word ? m_wordSyllables : m_characterSyllable);
    m_syllables->selectAll();
    // A refusal shown so far was about the other choice.
    m_problem->clear();
}

void CorrectionDialog::apply()
{
    // Only the word is trimmed here. The syllables go to the callback exactly as typed, so
    // splitting and checking them is its task.
    const QString problem =
        m_apply(m_wordChoice->isChecked() ? m_wordEdit->text().trimmed() : m_character, m_syllables->text());
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        return;
    }
    accept();
}

UserReadingsDialog::UserReadingsDialog(UserReadings& readings, QWidget* parent) : QDialog(parent), m_readings(readings)
{
    setObjectName(QLatin1String(objectName::userReadingsDialog));
    setWindowTitle(tr("我的读音更正"));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QLatin1String(objectName::userReadingsTable));
    m_table->setHorizontalHeaderLabels({tr("字词"), tr("读音")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    // Cells are read-only because an edit would change the table alone and not the store.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* undo = buttons->addButton(tr("撤销所选更正"), QDialogButtonBox::ActionRole);
    undo->setObjectName(QLatin1String(objectName::undoCorrectionButton));
    QPushButton* importButton = buttons->addButton(tr("导入…"), QDialogButtonBox::ActionRole);
    importButton->setObjectName(QLatin1String(objectName::importCorrectionsButton));
    QPushButton* exportButton = buttons->addButton(tr("导出…"), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QLatin1String(objectName::exportCorrectionsButton));
    QPushButton* close = buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(undo, &QPushButton::clicked, this, &UserReadingsDialog::undoChosen);
    connect(importButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("导入读音更正"), QString(), tr("读音更正 (*.tsv)"));
        if (!path.isEmpty())
            importFrom(path);
    });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, tr("导出读音更正"), QStringLiteral("readings.tsv"),
                                                          tr("读音更正 (*.tsv)"));
        if (!path.isEmpty())
            exportTo(path);
    });
    // The box's rejected() is not connected here, so the button's own click has to close the
    // dialog.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The store is held by reference and must outlive the dialog. The connection ends by itself
    // when the dialog is destroyed.
    connect(&m_readings, &UserReadings::changed, this, &UserReadingsDialog::refill);
    refill();
    resize(360, 420);
}

void UserReadingsDialog::refill()
{
    const auto corrections = m_readings.corrections()->list();
    // Cuts surplus rows after an undo or adds empty ones. The loop then sets both cells of every
    // row, and setItem() deletes the item it replaces.
    m_table->setRowCount(int(corrections.size()));
    for (std::size_t row = 0; row < corrections.size(); ++row) {
        QStringList syllables;
        for (const std::string& syllable : corrections[row].syllables)
            syllables << QString::fromStdString(syllable);
        m_table->setItem(int(row), 0, new QTableWidgetItem(QString::fromStdString(corrections[row].word)));
        m_table->setItem(int(row), 1, new QTableWidgetItem(syllables.join(QLatin1Char(' '))));
    }
}

void UserReadingsDialog::undoChosen()
{
    // The selection holds one index per cell, so a chosen row 3 comes as (3,0) and (3,1); the set
    // makes that a single 3.
    QSet<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    // The words are copied out before the first undo. A change in the store refills the table,
    // after which the row numbers gathered above could point at other words.
    QStringList words;
    for (const int row : rows)
        words << m_table->item(row, 0)->text();
    // The first failure ends the loop, so the words after it are not tried. With no selection the
    // loop has nothing to do.
    try {
        for (const QString& word : words)
            m_readings.undo(word);
    } catch (const std::exception& error) {
        showMessage(this, {QMessageBox::Warning, windowTitle(), QString::fromStdString(error.what())});
    }
}

void UserReadingsDialog::importFrom(const QString& path)
{
    try {
        const QStringList skipped = m_readings.importFile(path);
        // Skipped lines are no failure: they are listed one under the other, while an exception is
        // shown as a warning below.
        if (!skipped.isEmpty())
            showMessage(this, {QMessageBox::Information, windowTitle(),
                               tr("以下各行没有导入：\n%1").arg(skipped.join(QLatin1Char('\n')))});
    } catch (const std::exception& error) {
        showMessage(this, {QMessageBox::Warning, windowTitle(), QString::fromStdString(error.what())});
    }
}

void UserReadingsDialog::exportTo(const QString& path)
{
    try {
        m_readings.exportFile(path);
    } catch (const std::exception& error) {
        showMessage(this, {QMessageBox::Warning, windowTitle(), QString::fromStdString(error.what())});
    }
}

} // namespace voxlinga
