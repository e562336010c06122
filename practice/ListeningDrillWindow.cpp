/*
 * Shows a ListeningDrill as a window with two answer buttons, replay and next, which can also be
 * worked by keys. The drill holds the questions and scores; the window turns them into text and
 * sound. showQuestion labels the buttons and plays the syllable, choose passes on the answer and
 * shows verdict and score, and nextQuestion moves on and shows again. The drill's pair may be read
 * only when it is not empty, so the methods that need it test this first.
 */
#include "ListeningDrillWindow.h"

#include "ObjectNames.h"
#include "SoundBank.h"
#include "SyllablePlayer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace voxlinga {

ListeningDrillWindow::ListeningDrillWindow(const QStringList& textSyllables, std::uint32_t seed, QWidget* parent)
    : QWidget(parent, Qt::Window), m_seed(seed)
{
    setObjectName(QLatin1String(objectName::listeningDrillWindow));
    setWindowTitle(tr("听辨练习"));

    m_prompt = new QLabel(this);
    m_prompt->setWordWrap(true);
    QFont large = font();
    large.setPointSize(22);
    for (int i = 0; i < 2; ++i) {
        m_choices[i] = new QPushButton(this);
        m_choices[i]->setFont(large);
        m_choices[i]->setMinimumHeight(72);
        // i is captured by value, so each button keeps its own choice, 0 or 1.
        connect(m_choices[i], &QPushButton::clicked, this, [this, i] { choose(i); });
    }
    m_choices[0]->setObjectName(QLatin1String(objectName::drillFirstButton));
    m_choices[1]->setObjectName(QLatin1String(objectName::drillSecondButton));
    m_replay = new QPushButton(tr("再听一次 (空格)"), this);
    m_replay->setObjectName(QLatin1String(objectName::drillReplayButton));
    m_next = new QPushButton(tr("下一题 (回车)"), this);
    m_next->setObjectName(QLatin1String(objectName::drillNextButton));
    m_verdict = new QLabel(this);
    m_verdict->setObjectName(QLatin1String(objectName::drillVerdict));
    m_verdict->setFont(large);
    m_score = new QLabel(this);
    m_score->setObjectName(QLatin1String(objectName::drillScore));
    m_score->setWordWrap(true);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    // Room for a sound server's message of two lines, which a window's first layout does not give.
    m_message->setMinimumHeight(3 * m_message->fontMetrics().lineSpacing());
    // Syllables and the sound system's reasons come from outside: never read as markup.
    for (QLabel* label : {m_prompt, m_verdict, m_score, m_message})
        label->setTextFormat(Qt::PlainText);
    // The keys below answer; a button with the focus would take Space and the arrows itself.
    for (QPushButton* button : {m_choices[0], m_choices[1], m_replay, m_next}) {
        button->setAutoDefault(false);
        // No button can take the focus, by click or by Tab, so the keys reach the window and its
        // shortcuts.
        button->setFocusPolicy(Qt::NoFocus);
    }
    // With the buttons out of the focus chain, the window itself takes the focus, which Esc in
    // keyPressEvent needs.
    setFocusPolicy(Qt::StrongFocus);
    connect(m_replay, &QPushButton::clicked, this, &ListeningDrillWindow::replay);
    connect(m_next, &QPushButton::clicked, this, &ListeningDrillWindow::nextQuestion);
    // Each key gets a QShortcut owned by the window, so two keys can share one action.
    auto addKeys = [this](std::initializer_list<QKeySequence> keys, auto slot) {
        for (const QKeySequence& key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, this, slot);
    };
    addKeys({Qt::Key_1, Qt::Key_Left}, [this] { choose(0); });
    addKeys({Qt::Key_2, Qt::Key_Right}, [this] { choose(1); });
    addKeys({Qt::Key_Space, Qt::Key_R}, [this] { replay(); });
    addKeys({Qt::Key_Return, Qt::Key_Enter}, [this] { nextQuestion(); });

    auto* choices = new QHBoxLayout;
    choices->addWidget(m_choices[0]);
    choices->addWidget(m_choices[1]);
    auto* commands = new QHBoxLayout;
    commands->addWidget(m_replay);
    commands->addStretch();
    commands->addWidget(m_next);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addLayout(choices);
    layout->addWidget(m_verdict);
    layout->addLayout(commands);
    layout->addWidget(m_score);
    layout->addWidget(m_message);
    layout->addStretch();
    resize(460, 320);

    // Made before the first showQuestion, which plays a syllable at once.
    m_player = new SyllablePlayer(this);
    // Both failure signals write to the same label; play clears it before the next sound.
    connect(m_player, &SyllablePlayer::playbackFailed, m_message, &QLabel::setText);
    connect(m_player, &SyllablePlayer::playbackFailedAgain, m_message, &QLabel::setText);

    // The drill takes its partners from the names in the built-in bank. It must exist before
    // showQuestion and showScore, which read it.
    m_drill = std::make_unique<ListeningDrill>(textSyllables, SoundBank::builtIn().names(), m_seed);
    showQuestion();
    showScore();
}

ListeningDrillWindow::~ListeningDrillWindow() = default;

// Relabels the current question at once without playing it again. A verdict already on show keeps
// the spelling it was written with.
void ListeningDrillWindow::setSpelling(std::function<QString(const QString&)> spelling)
{
    // The parameter is a copy, so showQuestion can pass m_spelling itself and have it moved back.
    m_spelling = std::move(spelling);
    if (m_drill->isEmpty())
        return;
    // The digit in front is the key that picks this button.
    m_choices[0]->setText(QStringLiteral("1  %1").arg(spelled(m_drill->pair().first)));
    m_choices[1]->setText(QStringLiteral("2  %1").arg(spelled(m_drill->pair().second)));
}

// Starts over with a new drill: the scores go back to zero and the first question is played at
// once. The seed is the same, so the same text gives the same drill.
void ListeningDrillWindow::setTextSyllables(const QStringList& textSyllables)
{
    m_drill = std::make_unique<ListeningDrill>(textSyllables, SoundBank::builtIn().names(), m_seed);
    showQuestion();
    showScore();
}

bool ListeningDrillWindow::event(QEvent* event)
{
    // The main window's Esc (退出) is a shortcut of the whole program; here Esc is the window's
    // own key, so it is taken before any shortcut sees it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Qt deliver Esc as an ordinary key press, which
        // keyPressEvent then turns into closing the window.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ListeningDrillWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Other keys go on to the base class, so they keep their usual handling.
    QWidget::keyPressEvent(event);
}

QString ListeningDrillWindow::spelled(const QString& syllable) const
{
    // Without a spelling function the Jyutping is shown as it is; calling an empty std::function
    // would throw.
    return m_spelling ? m_spelling(syllable) : syllable;
}

// There is no default case, so a compiler that checks switches can warn when a new Contrast has no
// name here.
QString ListeningDrillWindow::contrastName(Contrast contrast) const
{
    switch (contrast) {
    case Contrast::Tones2And5:
        return tr("第2声和第5声");
    case Contrast::Tones3And6:
        return tr("第3声和第6声");
    case Contrast::Tones4And6:
        return tr("第4声和第6声");
    case Contrast::Tones1And3:
        return tr("第1声和第3声");
    case Contrast::InitialsNAndL:
        return tr("声母 n 和 l");
    case Contrast::InitialNgOrNone:
        return tr("声母 ng 和零声母");
    case Contrast::FinalStopOrNasal:
        return tr("韵尾 -p -t -k 和 -m -n -ng");
    }
    return {};
}

void ListeningDrillWindow::showQuestion()
{
    // The verdict belongs to the question before.
    m_verdict->clear();
    if (m_drill->isEmpty()) {
        m_prompt->setText(tr("声音库里没有可以练习的音节对。"));
        // Nothing enables the buttons again. Whether the drill is empty depends on the bank alone,
        // since each pair from the text is also a pair of the bank, so a new text does not change
        // it while the bank stays the same.
        for (QPushButton* button : {m_choices[0], m_choices[1], m_replay, m_next})
            button->setEnabled(false);
        return;
    }
    m_prompt->setText(m_drill->fromText()
                          ? tr("听到的是哪一个？（来自你的文本：%1）").arg(contrastName(m_drill->pair().contrast))
                          : tr("听到的是哪一个？（%1）").arg(contrastName(m_drill->pair().contrast)));
    // Passes the present spelling back in, to use its labelling of the two buttons.
    setSpelling(m_spelling);
    // Last, so that prompt and labels already fit the question when its syllable sounds.
    replay();
}

void ListeningDrillWindow::showScore()
{
    const ListeningDrill::Tally& total = m_drill->total();
    QString text = tr("答对 %1 / %2").arg(total.right).arg(total.asked);
    QStringList weakest;
    // weakest leaves out contrasts without a miss, so the second line appears with the first wrong
    // answer. One right of three for tones 2 and 5 reads 第2声和第5声（1 / 3）.
    for (Contrast contrast : m_drill->weakest()) {
        const ListeningDrill::Tally tally = m_drill->tally(contrast);
        weakest += tr("%1（%2 / %3）").arg(contrastName(contrast)).arg(tally.right).arg(tally.asked);
    }
    if (!weakest.isEmpty())
        text += QLatin1Char('\n') + tr("最难分辨：%1").arg(weakest.join(tr("，")));
    m_score->setText(text);
}

// Serves the buttons and the keys alike. The first call on a question answers it; later ones play
// the chosen syllable and leave verdict and score alone.
void ListeningDrillWindow::choose(int choice)
{
    if (m_drill->isEmpty())
        return;
    // This tests whether there is an answer, not its value: choice 0 counts as answered too.
    if (m_drill->answered()) {
        // Once answered, each button plays its own syllable, to hear the two side by side.
        play(choice == 0 ? m_drill->pair().first : m_drill->pair().second);
        return;
    }
    const bool right = m_drill->answer(choice);
    // The syllable that was played, not the one chosen, so a wrong answer shows what was really
    // heard.
    const QString played = spelled(m_drill->playedSyllable());
    m_verdict->setText(right ? tr("对了！是 %1。").arg(played) : tr("不对，播放的是 %1。").arg(played));
    // After answer, which has just changed the tallies shown here.
    showScore();
}

void ListeningDrillWindow::play(const QString& syllable)
{
    // Cleared before playing, so a failure reported during playSyllable stays on show.
    m_message->clear();
    // Cuts off a syllable still sounding, so quick presses do not queue up or overlap.
    m_player->stop();
    m_player->playSyllable(syllable);
    // Carries the Jyutping name, not the spelling on the button, and is sent whether or not the
    // sound could be played.
    emit syllablePlayed(syllable);
}

// Works before and after the answer and changes no score.
void ListeningDrillWindow::replay()
{
    if (m_drill->isEmpty())
        return;
    play(m_drill->playedSyllable());
}

void ListeningDrillWindow::nextQuestion()
{
    // An unanswered question may be skipped; it does not count as asked. On an empty drill next
    // does nothing, and showQuestion shows its message again.
    m_drill->next();
    showQuestion();
}

} // namespace voxlinga
