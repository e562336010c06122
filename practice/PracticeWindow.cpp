#include "PracticeWindow.h"

#include "Aubio.h"
#include "ClipPlayer.h"
#include "ContourView.h"
#include "MicrophoneRecorder.h"
#include "SoundBank.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace voxlinga {
namespace {

// Six tones of one syllable, for a window opened before any text was converted.
const char16_t* const kSixTones[][2] = {{u"詩", u"si1"}, {u"史", u"si2"}, {u"試", u"si3"},
                                        {u"時", u"si4"}, {u"市", u"si5"}, {u"事", u"si6"}};
// The syllables that tell a voice's range: its top, its middle and its bottom.
const char16_t* const kRangeSyllables[][2] = {{u"詩", u"si1"}, {u"試", u"si3"}, {u"時", u"si4"}};

int toneOf(const QString& syllable)
{
    const QChar last = syllable.isEmpty() ? QChar() : syllable.back();
    return last >= u'1' && last <= u'6' ? last.digitValue() : 0;
}

// The voiced part of a recording; empty when none is heard.
tone::VoicedPart voicedPartOf(const Recording& recording)
{
    return tone::voicedPart(tone::trackPitch(tone::soundFromPcm(
        recording.pcm, recording.format.sampleRate, recording.format.channels, recording.format.bitsPerSample)));
}

// The bank speaker's range, from his si1, si3 and si4, learnt once.
std::optional<tone::VoiceRange> bankRange()
{
    static const std::optional<tone::VoiceRange> range = [] {
        tone::RangeFinder finder;
        for (const auto& syllable : kRangeSyllables) {
            const QString name = QString::fromUtf16(syllable[1]);
            if (const auto recording = SoundBank::builtIn().find(name)) {
                const tone::VoicedPart part = voicedPartOf(*recording);
                if (!part.empty())
                    finder.add(toneOf(name), tone::contourOf(part));
            }
        }
        return finder.range();
    }();
    return range;
}

// The part's pitch as drawn: freed of the tracker's slips and spikes, smoothed.
std::vector<double> levelsOf(const tone::VoicedPart& part, const tone::VoiceRange& range)
{
    std::vector<double> levels = tone::drawnContour(part);
    for (double& level : levels)
        level = range.level(level);
    return levels;
}

QString toneName(int tone)
{
    return PracticeWindow::tr("第%1声").arg(tone);
}

QString colouredTone(int tone)
{
    return QStringLiteral("<span style=\"color:%1\"><b>%2</b></span>")
        .arg(ContourView::toneColour(tone).name(), toneName(tone));
}

} // namespace

PracticeWindow::PracticeWindow(const QAbstractItemModel* syllables, int row, const QString& settingsPath,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settingsPath), m_learner(m_settings.load())
{
    setObjectName(QStringLiteral("PracticeWindow"));
    setWindowTitle(tr("跟读练习"));

    loadItems(syllables);
    m_index = m_builtInItems ? 0 : std::clamp(row, 0, int(m_items.size()) - 1);
    if (syllables)
        // A new conversion brings new syllables; the window follows the text on screen.
        connect(syllables, &QAbstractItemModel::modelReset, this, [this, syllables] {
            loadItems(syllables);
            m_index = 0;
            if (m_rangeStep < 0)
                showItem(currentItem());
        });

    m_character = new QLabel(this);
    QFont big = font();
    big.setPointSize(40);
    m_character->setFont(big);
    m_syllable = new QLabel(this);
    QFont large = font();
    large.setPointSize(18);
    m_syllable->setFont(large);
    m_tone = new QLabel(this);
    m_tone->setFont(large);
    m_position = new QLabel(this);
    m_view = new ContourView(this);
    m_verdict = new QLabel(this);
    m_verdict->setFont(large);
    m_verdict->setTextFormat(Qt::RichText);
    m_message = new QLabel(this);
    m_message->setWordWrap(true);
    // The character, the syllable (the dictionary's or the text's) and the messages (a file's
    // name, the sound system's reason) come from outside: never read as markup. The tone and
    // the verdict are the window's own markup around the tone names.
    for (QLabel* label : {m_character, m_syllable, m_position, m_message})
        label->setTextFormat(Qt::PlainText);
    m_tone->setTextFormat(Qt::RichText);

    m_playModel = new QPushButton(tr("播放示范 (空格)"), this);
    m_record = new QPushButton(tr("录我的声音 (R)"), this);
    m_playAttempt = new QPushButton(tr("播放我的录音 (M)"), this);
    m_previous = new QPushButton(tr("← 上一个"), this);
    m_next = new QPushButton(tr("下一个 →"), this);
    m_rangeAgain = new QPushButton(tr("重新设定我的音域"), this);
    for (QPushButton* button : {m_playModel, m_record, m_playAttempt, m_previous, m_next, m_rangeAgain})
        button->setAutoDefault(false);
    connect(m_playModel, &QPushButton::clicked, this, &PracticeWindow::playModel);
    connect(m_record, &QPushButton::clicked, this, &PracticeWindow::recordAttempt);
    connect(m_playAttempt, &QPushButton::clicked, this, &PracticeWindow::playAttempt);
    connect(m_previous, &QPushButton::clicked, this, &PracticeWindow::previousSyllable);
    connect(m_next, &QPushButton::clicked, this, &PracticeWindow::nextSyllable);
    connect(m_rangeAgain, &QPushButton::clicked, this, &PracticeWindow::setRangeAgain);
    auto addKeys = [this](std::initializer_list<QKeySequence> keys, void (PracticeWindow::*slot)()) {
        for (const QKeySequence& key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, this, slot);
    };
    addKeys({Qt::Key_Space, Qt::Key_P}, &PracticeWindow::playModel);
    addKeys({Qt::Key_R}, &PracticeWindow::recordAttempt);
    addKeys({Qt::Key_M}, &PracticeWindow::playAttempt);
    addKeys({Qt::Key_Left, Qt::Key_PageUp}, &PracticeWindow::previousSyllable);
    addKeys({Qt::Key_Right, Qt::Key_PageDown}, &PracticeWindow::nextSyllable);

    auto* heading = new QHBoxLayout;
    heading->addWidget(m_character);
    auto* names = new QVBoxLayout;
    names->addWidget(m_syllable);
    names->addWidget(m_tone);
    heading->addLayout(names);
    heading->addStretch();
    heading->addWidget(m_position, 0, Qt::AlignTop);
    auto* playing = new QHBoxLayout;
    for (QPushButton* button : {m_playModel, m_record, m_playAttempt})
        playing->addWidget(button);
    auto* moving = new QHBoxLayout;
    moving->addWidget(m_previous);
    moving->addWidget(m_next);
    moving->addStretch();
    moving->addWidget(m_rangeAgain);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_verdict);
    layout->addWidget(m_message);
    layout->addLayout(playing);
    layout->addLayout(moving);

    m_player = new ClipPlayer(this);
    connect(m_player, &ClipPlayer::failed, this, [this](const QString& message) { showMessage(message, true); });
    m_recorder = new MicrophoneRecorder(this);
    connect(m_recorder, &MicrophoneRecorder::listening, this,
            [this] { showMessage(tr("请说…… 说完停一下，录音会自动结束。")); });
    connect(m_recorder, &MicrophoneRecorder::recorded, this, &PracticeWindow::attemptRecorded);
    connect(m_recorder, &MicrophoneRecorder::failed, this, [this](const QString& message) {
        showMessage(message, true);
        updateButtons();
        emit attemptFailed(message);
    });
    connect(m_view, &ContourView::attemptDrawn, this, [this] {
        if (m_attemptTone > 0)
            emit verdictShown(m_attemptTone, std::chrono::duration_cast<std::chrono::microseconds>(
                                                 std::chrono::steady_clock::now() - m_voiceEnded));
    });

    if (m_learner.isEmpty())
        startSettingRange();
    else
        showItem(currentItem());
}

PracticeWindow::~PracticeWindow() = default;

void PracticeWindow::loadItems(const QAbstractItemModel* syllables)
{
    m_items.clear();
    m_builtInItems = false;
    if (syllables)
        for (int r = 0; r < syllables->rowCount(); ++r) {
            const QString annotation = syllables->index(r, 0).data().toString();
            const qsizetype open = annotation.indexOf(u'(');
            if (open > 0 && annotation.endsWith(u')'))
                m_items.push_back({annotation.left(open), annotation.mid(open + 1, annotation.size() - open - 2)});
        }
    if (m_items.empty()) {
        for (const auto& item : kSixTones)
            m_items.push_back({QString::fromUtf16(item[0]), QString::fromUtf16(item[1])});
        m_builtInItems = true;
    }
}

PracticeWindow::Item PracticeWindow::currentItem() const
{
    if (m_rangeStep >= 0)
        return {QString::fromUtf16(kRangeSyllables[m_rangeStep][0]),
                QString::fromUtf16(kRangeSyllables[m_rangeStep][1])};
    return m_items[size_t(m_index)];
}

QString PracticeWindow::currentAnnotation() const
{
    return m_shown.character + u'(' + m_shown.syllable + u')';
}

QString PracticeWindow::verdictText() const
{
    return m_verdict->text();
}

QString PracticeWindow::messageText() const
{
    return m_message->text();
}

void PracticeWindow::setSpelling(std::function<QString(const QString&)> spelling)
{
    m_spelling = std::move(spelling);
    m_syllable->setText(m_spelling ? m_spelling(m_shown.syllable) : m_shown.syllable);
}

void PracticeWindow::showItem(const Item& item)
{
    m_shown = item;
    const int tone = toneOf(item.syllable);
    m_character->setText(item.character);
    m_syllable->setText(m_spelling ? m_spelling(item.syllable) : item.syllable);
    m_tone->setText(colouredTone(tone));
    m_position->setText(m_rangeStep >= 0 ? tr("设定音域 %1 / 3").arg(m_rangeStep + 1)
                                         : QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_items.size()));
    m_view->clearAttempt();
    m_verdict->clear();
    m_attempt.reset();
    m_attemptTone = 0;

    std::vector<double> levels;
    try {
        const auto recording = SoundBank::builtIn().find(item.syllable);
        const auto range = bankRange();
        if (recording && range) {
            const tone::VoicedPart part = voicedPartOf(*recording);
            levels = levelsOf(part, *range);
        }
        if (m_rangeStep < 0)
            showMessage(recording ? QString() : tr("声音库里没有 %1 的录音，只能看到标准调形。").arg(item.syllable));
    } catch (const tone::PitchError& e) {
        showMessage(tr("无法分析音高：%1").arg(QString::fromStdString(e.what())), true);
    }
    m_view->setModel(std::move(levels), tone);
    updateButtons();
}

void PracticeWindow::showRow(int row)
{
    if (m_rangeStep >= 0 || row < 0 || row >= int(m_items.size()))
        return;
    m_index = row;
    showItem(currentItem());
}

void PracticeWindow::nextSyllable()
{
    showRow(m_index + 1);
}

void PracticeWindow::previousSyllable()
{
    showRow(m_index - 1);
}

void PracticeWindow::playModel()
{
    const auto recording = SoundBank::builtIn().find(m_shown.syllable);
    m_player->play(recording ? *recording : SoundBank::builtIn().fallback());
}

void PracticeWindow::playAttempt()
{
    if (m_attempt)
        m_player->play(*m_attempt);
}

void PracticeWindow::recordAttempt()
{
    if (m_recorder->isRecording())
        return;
    m_player->stop(); // the model must not be heard as the learner
    m_view->clearAttempt();
    m_verdict->clear();
    m_attemptTone = 0;
    showMessage(tr("正在打开录音……"));
    m_recorder->start();
    updateButtons();
}

void PracticeWindow::startSettingRange()
{
    m_rangeStep = 0;
    showItem(currentItem());
    showMessage(tr("先认识你的音域：请依次读出 詩 si1、試 si3、時 si4，每读一个按一次“录我的声音”。"));
}

void PracticeWindow::setRangeAgain()
{
    if (m_recorder->isRecording())
        m_recorder->cancel();
    m_learner = tone::RangeFinder();
    saveRange();
    startSettingRange();
}

void PracticeWindow::saveRange()
{
    try {
        m_settings.save(m_learner);
    } catch (const std::exception& e) {
        showMessage(tr("音域未能保存：%1").arg(QString::fromStdString(e.what())), true);
    }
}

void PracticeWindow::attemptRecorded(const QByteArray& pcm, std::chrono::steady_clock::time_point voiceEnded)
{
    m_voiceEnded = voiceEnded;
    Recording attempt;
    attempt.source = QStringLiteral("attempt");
    attempt.format = {MicrophoneRecorder::kSampleRate, 1, 16};
    attempt.pcm = pcm;
    m_attempt = attempt;
    updateButtons();

    tone::VoicedPart part;
    try {
        part = voicedPartOf(attempt);
    } catch (const tone::PitchError& e) {
        showMessage(tr("无法分析音高：%1").arg(QString::fromStdString(e.what())), true);
        return;
    }
    if (part.empty()) {
        const QString message = tr("听到了声音，但没有听到清楚的元音（太短或只有噪音）。请再读一次，把元音拉长一点。");
        showMessage(message, true);
        emit attemptFailed(message);
        return;
    }
    const tone::Contour contour = tone::contourOf(part);
    const int asked = toneOf(m_shown.syllable);

    if (m_rangeStep >= 0) {
        m_learner.add(asked, contour);
        const auto range = m_learner.range();
        m_attemptTone = asked;
        m_view->setAttempt(levelsOf(part, *range), asked);
        if (++m_rangeStep < 3) {
            showItem(currentItem());
            showMessage(tr("好。下一个：请读 %1 %2。").arg(m_shown.character, m_shown.syllable));
            return;
        }
        m_rangeStep = -1;
        saveRange();
        showItem(currentItem());
        showMessage(tr("你的音域已记下：%1 Hz 到 %2 Hz。现在可以跟读了。")
                        .arg(qRound(tone::semitonesToHz(range->bottom)))
                        .arg(qRound(tone::semitonesToHz(range->top))));
        return;
    }

    const tone::VoiceRange range = *m_learner.range();
    const tone::Verdict verdict = tone::judge(contour, range);
    m_attemptTone = verdict.tone;
    m_view->setAttempt(levelsOf(part, range), verdict.tone);
    if (verdict.tone == asked) {
        m_verdict->setText(tr("听到 %1 —— 对了！").toHtmlEscaped().arg(colouredTone(verdict.tone)));
        // Said as asked: the attempt tells where this tone lies in the learner's voice.
        m_learner.add(asked, contour);
        saveRange();
    } else {
        m_verdict->setText(
            tr("听到 %1，应该是 %2。").toHtmlEscaped().arg(colouredTone(verdict.tone), colouredTone(asked)));
    }
    showMessage(QString());
}

void PracticeWindow::showMessage(const QString& text, bool problem)
{
    m_message->setStyleSheet(problem ? QStringLiteral("color: #b00020") : QString());
    m_message->setText(text);
}

void PracticeWindow::updateButtons()
{
    const bool recording = m_recorder && m_recorder->isRecording();
    m_record->setEnabled(!recording);
    m_playAttempt->setEnabled(m_attempt.has_value());
    m_previous->setEnabled(m_rangeStep < 0 && m_index > 0);
    m_next->setEnabled(m_rangeStep < 0 && m_index + 1 < int(m_items.size()));
}

} // namespace voxlinga
