#include "PracticeWindow.h"

#include "Aubio.h"
#include "ContourView.h"
#include "MicrophoneRecorder.h"
#include "SoundBank.h"
#include "SyllablePlayer.h"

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

PracticeWord wordOf(const char16_t* const (&item)[2])
{
    return {{QString::fromUtf16(item[0])}, {QString::fromUtf16(item[1])}};
}

// "第2个音节", the syllable's place in the word (from 0), for the verdict.
QString syllableOrdinal(int index)
{
    switch (index) {
    case 0:
        return PracticeWindow::tr("第1个音节");
    case 1:
        return PracticeWindow::tr("第2个音节");
    case 2:
        return PracticeWindow::tr("第3个音节");
    case 3:
        return PracticeWindow::tr("第4个音节");
    case 4:
        return PracticeWindow::tr("第5个音节");
    case 5:
        return PracticeWindow::tr("第6个音节");
    case 6:
        return PracticeWindow::tr("第7个音节");
    default:
        return PracticeWindow::tr("第8个音节");
    }
}

// What a contour that is none of the six tones does, for the verdict.
QString notAToneText(const tone::ToneShape& shape)
{
    if (shape.to < shape.from)
        return PracticeWindow::tr("不是粤语的声调：从%1降到%2").arg(shape.from).arg(shape.to);
    if (shape.to > shape.from)
        return PracticeWindow::tr("不是粤语的声调：从%1升到%2").arg(shape.from).arg(shape.to);
    return PracticeWindow::tr("不是粤语的声调：一直停在%1").arg(shape.from);
}

// The bank's recordings of the syllables one after another, as one sound; the first alone
// when they differ in format, the fallback for one missing.
Recording joinedModel(const QStringList& syllables)
{
    Recording joined;
    for (const QString& syllable : syllables) {
        const auto found = SoundBank::builtIn().find(syllable);
        const Recording& recording = found ? *found : SoundBank::builtIn().fallback();
        if (joined.pcm.isEmpty())
            joined = recording;
        else if (recording.format == joined.format)
            joined.pcm += recording.pcm;
    }
    return joined;
}

} // namespace

PracticeWindow::PracticeWindow(std::vector<PracticeWord> words, int index, const QString& settingsPath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settingsPath), m_learner(m_settings.load())
{
    setObjectName(QStringLiteral("PracticeWindow"));
    setWindowTitle(tr("跟读练习"));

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
    connect(m_previous, &QPushButton::clicked, this, &PracticeWindow::previousWord);
    connect(m_next, &QPushButton::clicked, this, &PracticeWindow::nextWord);
    connect(m_rangeAgain, &QPushButton::clicked, this, &PracticeWindow::setRangeAgain);
    auto addKeys = [this](std::initializer_list<QKeySequence> keys, void (PracticeWindow::*slot)()) {
        for (const QKeySequence& key : keys)
            connect(new QShortcut(key, this), &QShortcut::activated, this, slot);
    };
    addKeys({Qt::Key_Space, Qt::Key_P}, &PracticeWindow::playModel);
    addKeys({Qt::Key_R}, &PracticeWindow::recordAttempt);
    addKeys({Qt::Key_M}, &PracticeWindow::playAttempt);
    addKeys({Qt::Key_Left, Qt::Key_PageUp}, &PracticeWindow::previousWord);
    addKeys({Qt::Key_Right, Qt::Key_PageDown}, &PracticeWindow::nextWord);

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

    m_player = new SyllablePlayer(this);
    for (const auto failed : {&SyllablePlayer::playbackFailed, &SyllablePlayer::playbackFailedAgain})
        connect(m_player, failed, this, [this](const QString& message) { showMessage(message, true); });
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
        if (!m_heardTones.empty())
            emit verdictShown(m_heardTones.front(), std::chrono::duration_cast<std::chrono::microseconds>(
                                                        std::chrono::steady_clock::now() - m_voiceEnded));
    });

    setWords(std::move(words), index);
    if (m_learner.isEmpty())
        startSettingRange();
}

PracticeWindow::~PracticeWindow()
{
    // A sound server frozen in mid-syllable holds the player's write: the window does not wait for it.
    m_player->stop(SyllablePlayer::kEndingPatience);
}

void PracticeWindow::setWords(std::vector<PracticeWord> words, int index)
{
    m_items = std::move(words);
    m_index = std::clamp(index, 0, std::max(0, int(m_items.size()) - 1));
    if (m_items.empty()) {
        for (const auto& item : kSixTones)
            m_items.push_back(wordOf(item));
        m_index = 0;
    }
    m_offList = false;
    if (m_rangeStep < 0)
        showItem(currentItem());
}

PracticeWord PracticeWindow::currentItem() const
{
    if (m_rangeStep >= 0)
        return wordOf(kRangeSyllables[m_rangeStep]);
    return m_items[size_t(m_index)];
}

QString PracticeWindow::currentAnnotation() const
{
    return m_shown.annotation();
}

QString PracticeWindow::positionText() const
{
    return m_position->text();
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
    QStringList spelt;
    for (const QString& syllable : m_shown.syllables)
        spelt << (m_spelling ? m_spelling(syllable) : syllable);
    m_syllable->setText(spelt.join(u' '));
}

void PracticeWindow::showItem(const PracticeWord& item)
{
    m_shown = item;
    m_character->setText(item.characters.join(QString()));
    setSpelling(m_spelling);
    QStringList tones;
    for (const QString& syllable : item.syllables)
        tones << colouredTone(toneOf(syllable));
    m_tone->setText(tones.join(u' '));
    m_position->setText(m_rangeStep >= 0 ? tr("设定音域 %1 / 3").arg(m_rangeStep + 1)
                        : m_offList      ? tr("（不在文中词语里）")
                                         : QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_items.size()));
    m_view->clearAttempt();
    m_verdict->clear();
    m_attempt.reset();
    m_heardTones.clear();

    std::vector<ContourView::Syllable> model;
    QStringList missing;
    try {
        const auto range = bankRange();
        for (const QString& syllable : item.syllables) {
            const auto recording = SoundBank::builtIn().find(syllable);
            ContourView::Syllable drawn{{}, toneOf(syllable)};
            if (recording && range)
                drawn.levels = levelsOf(voicedPartOf(*recording), *range);
            if (!recording)
                missing << syllable;
            model.push_back(std::move(drawn));
        }
        if (m_rangeStep < 0)
            showMessage(missing.isEmpty() ? QString()
                                          : tr("声音库里没有 %1 的录音，只能看到标准调形。").arg(missing.join(u' ')));
    } catch (const tone::PitchError& e) {
        showMessage(tr("无法分析音高：%1").arg(QString::fromStdString(e.what())), true);
    }
    m_view->setModel(std::move(model));
    updateButtons();
}

void PracticeWindow::showIndex(int index)
{
    if (m_rangeStep >= 0 || index < 0 || index >= int(m_items.size()))
        return;
    m_index = index;
    m_offList = false;
    showItem(currentItem());
}

void PracticeWindow::showWord(const PracticeWord& word)
{
    if (m_rangeStep >= 0 || word.syllables.isEmpty())
        return;
    const auto found = std::find(m_items.begin(), m_items.end(), word);
    if (found != m_items.end()) {
        showIndex(int(found - m_items.begin()));
        return;
    }
    m_offList = true;
    showItem(word);
}

void PracticeWindow::nextWord()
{
    showIndex(m_offList ? m_index : m_index + 1);
}

void PracticeWindow::previousWord()
{
    showIndex(m_offList ? m_index : m_index - 1);
}

void PracticeWindow::playModel()
{
    // A new sound cuts the one playing short.
    m_player->stop();
    m_player->playRecording(joinedModel(m_shown.syllables));
}

void PracticeWindow::playAttempt()
{
    if (!m_attempt)
        return;
    m_player->stop();
    m_player->playRecording(*m_attempt);
}

void PracticeWindow::recordAttempt()
{
    if (m_recorder->isRecording())
        return;
    m_player->stop(); // the model must not be heard as the learner
    m_view->clearAttempt();
    m_verdict->clear();
    m_heardTones.clear();
    showMessage(tr("正在打开录音……"));
    m_recorder->start(m_rangeStep >= 0 ? 1 : m_shown.size());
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

    std::vector<tone::VoicedPart> parts;
    try {
        const int count = m_rangeStep >= 0 ? 1 : std::clamp(m_shown.size(), 1, tone::kMostSyllables);
        parts = tone::syllableParts(
            tone::trackPitch(tone::soundFromPcm(attempt.pcm, attempt.format.sampleRate, attempt.format.channels,
                                                attempt.format.bitsPerSample)),
            count);
    } catch (const tone::PitchError& e) {
        showMessage(tr("无法分析音高：%1").arg(QString::fromStdString(e.what())), true);
        return;
    }
    if (parts.empty() || std::any_of(parts.begin(), parts.end(), [](const auto& part) { return part.empty(); })) {
        const QString message =
            parts.size() > 1 ? tr("没能听出这个词的每个音节。请再读一次，每个音节都读清楚。")
                             : tr("听到了声音，但没有听到清楚的元音（太短或只有噪音）。请再读一次，把元音拉长一点。");
        showMessage(message, true);
        emit attemptFailed(message);
        return;
    }

    if (m_rangeStep >= 0) {
        const tone::VoicedPart& part = parts.front();
        const int asked = toneOf(m_shown.syllables.front());
        m_learner.add(asked, tone::contourOf(part));
        const auto range = m_learner.range();
        m_heardTones = {asked};
        m_view->setAttempt({{levelsOf(part, *range), asked}});
        if (++m_rangeStep < 3) {
            showItem(currentItem());
            showMessage(tr("好。下一个：请读 %1 %2。").arg(m_shown.characters.front(), m_shown.syllables.front()));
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
    judgeWord(parts);
}

void PracticeWindow::judgeWord(const std::vector<tone::VoicedPart>& parts)
{
    const tone::VoiceRange range = *m_learner.range();
    std::vector<ContourView::Syllable> drawn;
    QStringList wrong;
    QStringList heard;
    m_heardTones.clear();
    const bool single = parts.size() == 1;
    for (size_t i = 0; i < parts.size(); ++i) {
        const tone::Contour contour = tone::contourOf(parts[i]);
        const tone::Verdict verdict = tone::judge(contour, range);
        const int asked = toneOf(m_shown.syllables[qsizetype(i)]);
        const int tone = verdict.isATone ? verdict.tone : 0;
        m_heardTones.push_back(tone);
        drawn.push_back({levelsOf(parts[i], range), tone});
        heard << (tone > 0 ? colouredTone(tone) : QStringLiteral("?"));
        const QString place = single ? QString() : syllableOrdinal(int(i)).toHtmlEscaped() + tr("：").toHtmlEscaped();
        if (tone == 0)
            wrong << place + notAToneText(verdict.shape()).toHtmlEscaped();
        else if (tone != asked && single)
            wrong << tr("听到 %1，应该是 %2。").toHtmlEscaped().arg(colouredTone(tone), colouredTone(asked));
        else if (tone != asked)
            wrong << place + tr("听到%1，应为%2").toHtmlEscaped().arg(colouredTone(tone), colouredTone(asked));
        else if (single) {
            // Said as asked: the attempt tells where this tone lies in the learner's voice.
            m_learner.add(asked, contour);
            saveRange();
        }
    }
    m_view->setAttempt(std::move(drawn));
    if (wrong.isEmpty())
        m_verdict->setText(tr("听到 %1 —— 对了！").toHtmlEscaped().arg(heard.join(u' ')));
    else
        m_verdict->setText(wrong.join(tr("；").toHtmlEscaped()));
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
    m_previous->setEnabled(m_rangeStep < 0 && (m_offList || m_index > 0));
    m_next->setEnabled(m_rangeStep < 0 && (m_offList || m_index + 1 < int(m_items.size())));
}

} // namespace voxlinga
