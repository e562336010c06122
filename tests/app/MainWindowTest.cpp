// Drives the real main window on the offscreen platform.
#include "MainWindow.h"
#include "AboutDialog.h"
#include "AnnotatedTextEdit.h"
#include "AudioOutput.h"
#include "DeferredIconStyle.h"
#include "InstallationSettings.h"
#include "JetWriter.h"
#include "ListeningDrillWindow.h"
#include "MakerLinks.h"
#include "MessageBoxes.h"
#include "ObjectNames.h"
#include "PracticeWindow.h"
#include "PronunciationList.h"
#include "ReadingPace.h"
#include "ReadingSettings.h"
#include "ReadingView.h"
#include "ReadingWindow.h"
#include "SoundBank.h"
#include "StatusBar.h"
#include "SyllablePlayer.h"
#include "VoxlingaApplication.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QWheelEvent>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace voxlinga;

namespace {

// Two text cells in the order of the yy table's columns: the character, then its reading.
JetRow row(const char* hz, const char* py)
{
    return {std::string(hz), std::string(py)};
}

// A program folder with the shipped install.ini and a small dictionary written with its password.
void makeProgramDir(const QString& dir, bool withDictionary, bool wordsDamaged = false,
                    const std::vector<JetRow>& moreReadings = {})
{
    // QFile::copy does not overwrite, so a folder can be filled only once. The checks in this
    // helper return from the helper alone, not from the case that called it.
    QVERIFY(QFile::copy(QStringLiteral(VOXLINGA_INSTALL_INI), dir + QStringLiteral("/install.ini")));
    if (!withDictionary)
        return;
    // The password comes from the install.ini just copied, the same file the window reads, so the
    // dictionary written below opens without the password being repeated here.
    const InstallationSettings installation = InstallationSettings::load(dir + QStringLiteral("/install.ini"));
    JetDatabase database;
    database.password = installation.dictionaryPassword.toStdString();
    // The order of the rows matters to nearly every case: 行 lists hang4 first and hong4 second,
    // and the button rows and text positions used below are counted from that. hang4 is also the
    // reading 行 gets when it stands alone.
    database.tables.push_back({"yy",
                               {{"hz", JetColumnType::Text}, {"py", JetColumnType::Text}},
                               {row("行", "hang4"), row("行", "hong4"), row("字", "zi6"), row("中", "zung1"),
                                row("文", "man4"), row("天", "tin1")}});
    // The last table is still yy here. This line has to come before the words table is added, or
    // the extra readings would land among the words. Added at the end, hang6 becomes the third
    // reading of 行.
    database.tables.back().rows.insert(database.tables.back().rows.end(), moreReadings.begin(), moreReadings.end());
    // The single word makes context visible: 行 is read hong4 inside 天行, though hang4 is its first
    // reading in the table above.
    database.tables.push_back({"cy",
                               {{"cy", JetColumnType::Text}, {"py", JetColumnType::Text}, {"fq", JetColumnType::Text}},
                               {{std::string("天行"), std::string("tin1 hong4"), std::string("7")}}});
    if (wordsDamaged) // a word that lost a syllable, as a changed byte leaves it
        database.tables.back().rows.push_back({std::string("中文"), std::string("zung1"), std::string("3")});
    writeFileAtomically((dir + QStringLiteral("/tongue.mdb")).toStdString(), writeJetDatabase(database));
}

// Collects the display text of each button from top to bottom. That text keeps the dictionary's
// spelling even when another romanisation is chosen, as theRomanisationChosenIsShownAndKept
// checks.
QStringList annotations(const MainWindow& window)
{
    QStringList result;
    const auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
    for (int row = 0; row < list->model()->rowCount(); ++row)
        result << list->model()->index(row, 0).data().toString();
    return result;
}

// What the boxes of the window hold, and what read-all would speak.
struct Shown {
    QString input;
    QString annotatedText;
    QStringList buttons;
    QStringList playList;
};

// Takes copies, so a state taken before a conversion can be compared after the boxes have changed.
Shown shownIn(const MainWindow& window)
{
    return {window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->toPlainText(),
            window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit))->annotatedText(),
            annotations(window), window.playList()};
}

// The three QVERIFY checks tell which box differs without printing its contents, which can be a
// whole large text. A failure here ends the helper only, and the calling case goes on.
void verifySameShown(const Shown& shown, const Shown& expected)
{
    QVERIFY(shown.input == expected.input);
    QVERIFY(shown.annotatedText == expected.annotatedText);
    QVERIFY(shown.buttons == expected.buttons);
    QCOMPARE(shown.playList, expected.playList);
}

// A missing file reads as empty, so a check that the bytes contain something fails rather than
// crashes.
QByteArray settingsBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Panels are counted from 0, so 1 is the middle one, where the progress and the other notes
// appear.
QString progressText(const MainWindow& window)
{
    return window.findChild<StatusBar*>(QLatin1String(objectName::statusBar))->panelText(1);
}

// A text long enough to convert on a thread of its own: a piece repeated, which a line break
// keeps from making words with the next one.
const QString kPieceOfLargeText = QStringLiteral("行字中文天\n");
// The piece is 6 characters long, five and the line break. Dividing rounds down and one piece is
// added, so the text ends above the limit: for a limit of 60 it would be 11 pieces, 66 characters.
// It is made of whole pieces, so expected results are the piece's own, repeated.
QString largeText()
{
    return kPieceOfLargeText.repeated(MainWindow::kLargeText / kPieceOfLargeText.size() + 1);
}

// Throws from its event handler, like a command that fails.
class FailingCommand : public QObject {
public:
    // Only a User event throws; anything else takes the normal path, so the object can be created
    // and destroyed without trouble.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("The command failed");
        return QObject::event(event);
    }
};

// Keeps what the player wrote, so a test can tell which recordings were played.
class RecordingOutput : public AudioOutput {
public:
    // With `realTime` a write lasts as long as its sound, like a device's full buffer.
    explicit RecordingOutput(bool realTime = false) : m_realTime(realTime) {}
    void open(const AudioFormat&) override {}
    // The length is worked out at one byte a sample and 11025 samples a second: 11025 bytes wait
    // one second. The wait comes before the lock, so written() is not held up while a sound lasts,
    // and the bytes appear only once their time is over.
    void write(QByteArrayView pcm) override
    {
        if (m_realTime)
            std::this_thread::sleep_for(std::chrono::microseconds(pcm.size() * 1'000'000 / 11025));
        std::lock_guard lock(m_mutex);
        m_written.append(pcm.toByteArray());
    }
    void drain() override {}
    void close() override {}
    // Returns a copy made under the lock, because the test may read while the player is still
    // writing.
    QByteArray written() const
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

private:
    // Most cases leave this false and finish at once. The cases about stopping set it, since they
    // need sound that is still going on when the key is pressed.
    const bool m_realTime;
    mutable std::mutex m_mutex;
    QByteArray m_written;
};

// A sound device that can be taken away and given back.
class SwitchableOutput : public AudioOutput {
public:
    // Atomic because the test switches it while the player may be opening the device.
    std::atomic<bool> working{true};
    // The failure happens on opening, not on writing, so a device given back works from the next
    // sound on without a new player.
    void open(const AudioFormat&) override
    {
        if (!working)
            throw AudioError("无法播放声音：声音服务器没有应答。");
    }
    void write(QByteArrayView) override {}
    void drain() override {}
    void close() override {}
};

// What the process writes to standard error while it lives.
class StandardErrorCapture {
public:
    // Redirects the file descriptor itself, so output that bypasses the C stream is caught too.
    // The flush comes first: text still in the buffer would otherwise end up in the capture,
    // although it was written before it began.
    StandardErrorCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        m_file.open();
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    // Ends the capture before reading, so what is written to standard error after this call goes
    // to the real one again. The text can be asked for more than once, because restore() then does
    // nothing and the file is read from its start.
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    // Called by both text() and the destructor. Setting m_saved to -1 makes the second call
    // harmless; otherwise it would use a descriptor that is already closed.
    void restore()
    {
        if (m_saved < 0)
            return;
        // Flushed while the descriptor still points at the temporary file, so the last buffered
        // words belong to the capture and not to the real standard error.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

// A syllable without a recording gives a readable marker instead of sound. It cannot equal what
// the player wrote, so the comparison fails and the printed value names the syllable.
QByteArray pcmOf(const char* syllable)
{
    const auto recording = SoundBank::builtIn().find(QLatin1String(syllable));
    return recording ? recording->pcm : QByteArray("no recording of ") + syllable;
}

// What read-all plays of a syllable: its recording at the reading pace.
QByteArray readAllPcmOf(const char* syllable)
{
    // The expected bytes come from the same shortening function on the built-in recording. The
    // cases therefore check which syllables are played and at which pace, not how the shortening
    // itself is done.
    const auto recording = SoundBank::builtIn().find(QLatin1String(syllable));
    return recording ? readingPace::shortened(*recording).pcm : QByteArray("no recording of ") + syllable;
}

// What read-all plays of a syllable at the slow pace.
QByteArray slowPcmOf(const char* syllable)
{
    // Differs from the two helpers above, so a comparison tells the slow pace both from read-all's
    // normal pace and from a button's whole recording.
    const auto recording = SoundBank::builtIn().find(QLatin1String(syllable));
    return recording ? readingPace::slowed(*recording).pcm : QByteArray("no recording of ") + syllable;
}

// Presses the left button at y in the widget, moves by dy and lets go, as a mouse does.
void dragVertically(QWidget* widget, int y, int dy)
{
    const QPoint from(widget->width() / 2, y);
    const QPoint to = from + QPoint(0, dy);
    // Each event names the left button as the one concerned, while the buttons argument says what
    // is still held down: the left one for press and move, none for the release.
    auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Chinese text comes from an input method, not as key presses.
void commitFromInputMethod(QWidget* box, const QString& text)
{
    // The committed text replaces the box's selection, as typed text does, and may hold several
    // lines at once. sendEvent delivers it before returning, so the box can be read straight away.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(box, &event);
}

} // namespace

// Builds a new window in nearly every case over one shared program folder. The message and link
// handlers record into the lists below, so no dialog opens and no browser starts. Files the
// windows write lie in temporary folders, and init() removes those that would carry over.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Filled once in initTestCase and shared by the cases. A case that needs a changed or broken
    // installation makes a folder of its own, so this one stays as it was written.
    QTemporaryDir m_programDir;
    QTemporaryDir m_configDir;
    QTemporaryDir m_dataDir; // the user's data folder, where the upper box's text is kept
    // Whole messages are kept, not just their texts, because several cases check the caption and
    // the icon too.
    QList<Message> m_messages;
    QList<QUrl> m_links;

    // The window positions, reading speed, romanisation and text sizes checked below are all kept
    // in this one file, so a case can prepare any of them by writing it first.
    QString settingsPath() const { return m_configDir.filePath(QStringLiteral("Voxlinga.ini")); }
    // Follows from XDG_DATA_HOME, which initTestCase points at m_dataDir. The variable has to be
    // set before a window is built for this path to be the one in use.
    QString keptTextPath() const { return m_dataDir.filePath(QStringLiteral("Voxlinga/text.txt")); }
    QString upperText(const MainWindow& window) const
    {
        return window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->toPlainText();
    }

private slots:
    // Runs once, before the first case. Both handlers capture this object, which main keeps alive
    // until all cases have run.
    void initTestCase()
    {
        makeProgramDir(m_programDir.path(), true);
        setMessageHandler([this](QWidget*, const Message& message) { m_messages << message; });
        setLinkOpener([this](const QUrl& link) { m_links << link; });
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataDir.path()));
    }

    // Runs before each case and each data row. Without the removals a window would open with the
    // position, speed or text that the case before it left behind.
    void init()
    {
        m_messages.clear();
        m_links.clear();
        QFile::remove(settingsPath());
        QFile::remove(keptTextPath());
    }

    // The bars' extension arrows, read from their pictures only when drawn, are the style's own,
    // pointing either way.
    void barExtensionArrowsAreTheStylesOwn()
    {
        // The plain Fusion style gives the reference pictures, and the deferred one must draw the
        // same at 16 pixels.
        const std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
        const DeferredIconStyle deferred(QStringLiteral("Fusion"));
        QStyleOption rightToLeftOption;
        rightToLeftOption.direction = Qt::RightToLeft;
        const QStyleOption* const rightToLeft = &rightToLeftOption;
        for (const auto which :
             {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
            // Styles may be asked for an icon with no option at all, so the null pointer is tried
            // beside the right-to-left one. The cast is needed because the loop's list must have a
            // single element type.
            for (const QStyleOption* option : {static_cast<const QStyleOption*>(nullptr), rightToLeft}) {
                const QImage expected = plain->standardIcon(which, option).pixmap(16).toImage();
                QVERIFY(!expected.isNull());
                QCOMPARE(deferred.standardIcon(which, option).pixmap(16).toImage(), expected);
            }
        }
    }

    // The numbers add up and have to be changed together: 449 + 128 = 577 across, and 39 + 421 +
    // 19 = 479 down, without the menu bar. Inside the text panel the boxes of 204 and 211 leave 6
    // pixels for the divider, 421 in all.
    void layoutFollowsTheDesign()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Voxlinga"));
        QCOMPARE(window.centralWidget()->size(), QSize(577, 479));
        QCOMPARE(window.height(), 479 + window.menuBar()->height());
        // Equal minimum and maximum sizes mean the window cannot be resized, which is why fixed
        // pixel places can be checked below.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        // The place used when there is no settings file; init() has just removed it.
        QCOMPARE(window.pos(), QPoint(217, 179));

        const QStringList menuCaptions = {QStringLiteral("功能"), QStringLiteral("帮助")};
        QStringList shown;
        for (QAction* action : window.menuBar()->actions())
            shown << action->text();
        QCOMPARE(shown, menuCaptions);
        // The blanks at the end of some captions belong to them, so these texts are compared
        // untrimmed.
        const QList<QPair<const char*, QString>> items = {
            {objectName::convertAction, QStringLiteral("文本转换")},
            {objectName::readAllAction, QStringLiteral("朗读全文         ")},
            {objectName::exitAction, QStringLiteral("退出            ")},
            {objectName::aboutAction, QStringLiteral("关于")},
            {objectName::feedbackAction, QStringLiteral("意见或建议")},
            {objectName::webSiteAction, QStringLiteral("访问作者网站    ")}};
        for (const auto& [name, caption] : items)
            QCOMPARE(window.findChild<QAction*>(QLatin1String(name))->text(), caption);

        // With no kept text from an earlier run the box opens with this sentence. It is a normal
        // text of the box, not a placeholder.
        QCOMPARE(window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->toPlainText(),
                 QStringLiteral("请在此输入需要发音的文字。"));
        QCOMPARE(window.findChild<QToolButton*>(QLatin1String(objectName::convertButton))->text(),
                 QStringLiteral("文本转换"));
        QCOMPARE(window.findChild<QToolButton*>(QLatin1String(objectName::readAllButton))->text(),
                 QStringLiteral("朗读全文"));
        // Every part where the design puts it, in its parent's pixels.
        const QList<QPair<const char*, QRect>> places = {{objectName::toolBar, {0, 0, 577, 39}},
                                                         {objectName::convertButton, {0, 0, 91, 38}},
                                                         {objectName::readAllButton, {91, 0, 91, 38}},
                                                         {objectName::stopButton, {182, 0, 91, 38}},
                                                         {objectName::textPanel, {0, 39, 449, 421}},
                                                         {objectName::splitter, {0, 0, 449, 421}},
                                                         {objectName::inputEdit, {0, 0, 449, 204}},
                                                         {objectName::annotatedEdit, {0, 210, 449, 211}},
                                                         {objectName::listPanel, {449, 39, 128, 421}},
                                                         {objectName::listHeader, {0, 0, 128, 25}},
                                                         {objectName::pronunciationList, {0, 25, 128, 396}},
                                                         {objectName::statusBar, {0, 460, 577, 19}}};
        // The name is given to QVERIFY2 as its message, so a missing part is named before its
        // geometry is asked for.
        for (const auto& [name, place] : places) {
            const QWidget* widget = window.findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(widget, name);
            QCOMPARE(widget->geometry(), place);
        }
    }

    // The label is 128 by 25, so its outer lines lie at x 0 and 127 and y 0 and 24, and the inner
    // ones a pixel further in. Each side is sampled near its middle, away from the corners where
    // two sides meet.
    void listHeaderHasALoweredOuterAndARaisedInnerBevel_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("light");
        QTest::newRow("outer top") << QPoint(60, 0) << false;
        QTest::newRow("outer left") << QPoint(0, 12) << false;
        QTest::newRow("outer bottom") << QPoint(60, 24) << true;
        QTest::newRow("outer right") << QPoint(127, 12) << true;
        QTest::newRow("inner top") << QPoint(60, 1) << true;
        QTest::newRow("inner left") << QPoint(1, 12) << true;
        QTest::newRow("inner bottom") << QPoint(60, 23) << false;
        QTest::newRow("inner right") << QPoint(126, 12) << false;
    }

    // A lowered edge is dark at the top and left, a raised one light there, so each outer line is
    // the opposite of the inner line beside it. The colours come from the label's own palette, and
    // the case holds whatever the theme's shades are.
    void listHeaderHasALoweredOuterAndARaisedInnerBevel()
    {
        QFETCH(QPoint, pixel);
        QFETCH(bool, light);
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* listHeader = window.findChild<QLabel*>(QLatin1String(objectName::listHeader));
        QCOMPARE(listHeader->size(), QSize(128, 25));
        const QImage image = listHeader->grab().toImage();
        const QPalette& palette = listHeader->palette();
        QCOMPARE(image.pixelColor(pixel).rgb(), palette.color(light ? QPalette::Light : QPalette::Dark).rgb());
    }

    // Three ways to start the same command; each row must end in the same text, buttons and play
    // list.
    void convertCommandsActAlike_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("F2") << "F2";
        QTest::newRow("menu item") << "menu";
        QTest::newRow("tool button") << "button";
    }

    // The letter and the line break have no reading and leave no trace in the result. 行 shows both
    // its readings in the box and as buttons, but the play list takes one per character: hang4,
    // zi6, zung1. A text this short is converted before the key press returns, so no waiting is
    // needed.
    void convertCommandsActAlike()
    {
        QFETCH(QString, trigger);
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))
            ->setPlainText(QStringLiteral("行a字\n中"));
        if (trigger == QLatin1String("F2"))
            QTest::keyClick(&window, Qt::Key_F2);
        else if (trigger == QLatin1String("menu"))
            window.findChild<QAction*>(QLatin1String(objectName::convertAction))->trigger();
        else
            QTest::mouseClick(window.findChild<QToolButton*>(QLatin1String(objectName::convertButton)), Qt::LeftButton);

        QCOMPARE(window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit))->annotatedText(),
                 QStringLiteral("行(hang4)行(hong4)字(zi6)中(zung1)"));
        QCOMPARE(window.playList(), QStringList({"hang4", "zi6", "zung1"}));
        QCOMPARE(annotations(window), QStringList({"行(hang4)", "行(hong4)", "字(zi6)", "中(zung1)"}));
        QVERIFY(m_messages.isEmpty());
    }

    // An empty text, letters, and digits over two lines: different inputs that all leave nothing
    // to annotate.
    void aTextWithoutReadingsSaysSoUntilCharactersAreFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("Latin only") << QStringLiteral("hello world");
        QTest::newRow("digits") << QStringLiteral("123 456\n7");
    }

    // The note must also go away again. The second conversion adds a single 中 to the same text,
    // which is enough to clear the panel and give the play list one syllable.
    void aTextWithoutReadingsSaysSoUntilCharactersAreFound()
    {
        QFETCH(QString, text);
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* input = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        input->setPlainText(text);
        QTest::keyClick(&window, Qt::Key_F2);
        QCOMPARE(progressText(window), QStringLiteral("没有可注音的汉字"));
        QCOMPARE(window.playList(), QStringList());
        QCOMPARE(annotations(window), QStringList());
        QVERIFY(m_messages.isEmpty());

        input->setPlainText(text + QStringLiteral("中"));
        QTest::keyClick(&window, Qt::Key_F2);
        QCOMPARE(progressText(window), QString());
        QCOMPARE(window.playList(), QStringList({"zung1"}));
    }

    // The line break parts the text into the word 天行 and a lone 行. The word gives tin1 hong4, the
    // lone character hang4, so the same character is spoken in two ways within one text.
    void readAllSpeaksTheWordAndTheListMarksItsButtons()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))
            ->setPlainText(QStringLiteral("天行\n行"));
        window.onConvert();

        QCOMPARE(window.playList(), QStringList({"tin1", "hong4", "hang4"}));
        const auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        QStringList marked;
        // Each occurrence of a character has one marked button, the reading it takes in context.
        // The first 行 has its second button marked, the other its first; the two remaining buttons
        // are listed but not marked.
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->model()->index(row, 0).data(PronunciationModel::InContextRole).toBool())
                marked << list->model()->index(row, 0).data().toString();
        QCOMPARE(marked, QStringList({"天(tin1)", "行(hong4)", "行(hang4)"}));
        QCOMPARE(annotations(window), QStringList({"天(tin1)", "行(hang4)", "行(hong4)", "行(hang4)", "行(hong4)"}));
    }

    // The second text is shorter than the first, so anything left over from the first would show
    // as extra buttons or syllables.
    void secondConversionStartsFromEmptyWithButtonsEdgeToEdge()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* input = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        input->setPlainText(QStringLiteral("行字中文天"));
        window.onConvert();
        input->setPlainText(QStringLiteral("天中"));
        window.onConvert();

        QCOMPARE(annotations(window), QStringList({"天(tin1)", "中(zung1)"}));
        QCOMPARE(window.playList(), QStringList({"tin1", "zung1"}));
        // The rows are 25 pixels high with no gap, so the second starts at 25. The first must
        // start at 0, which also shows that the list is scrolled to its top.
        for (int row = 0; row < 2; ++row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            QCOMPARE(rect.top(), row * 25);
            QCOMPARE(rect.height(), 25);
        }
    }

    // One piece annotates to 44 characters, so the whole is 8800 without a line break in the text
    // converted. The box splits it into several blocks for display; annotatedText() and a copy
    // must both join them again without adding a break.
    void longAnnotatedTextIsShownInLinesAndCopiedWhole()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))
            ->setPlainText(QStringLiteral("行字中文天").repeated(200));
        window.onConvert();
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        const QString expected = QStringLiteral("行(hang4)行(hong4)字(zi6)中(zung1)文(man4)天(tin1)").repeated(200);
        QVERIFY(memo->document()->blockCount() > 1);
        QCOMPARE(memo->annotatedText(), expected);
        memo->selectAll();
        memo->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    }

    // A large text converts while the window answers, tells its progress, and ends with what
    // the same text would show converted piece by piece.
    void largeTextConvertsWhileTheWindowAnswers()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* input = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        // The piece alone is small and converts within the key press. Its result is the measure
        // for the large text, which is nothing but this piece repeated.
        input->setPlainText(kPieceOfLargeText);
        QTest::keyClick(&window, Qt::Key_F2);
        QVERIFY(!window.isConverting());
        const Shown piece = shownIn(window);
        QVERIFY(!piece.playList.isEmpty());

        const QString text = largeText();
        const qsizetype pieces = text.size() / kPieceOfLargeText.size();
        input->setPlainText(text);
        // Created before the key press, so the end of the conversion cannot be missed.
        QSignalSpy ended(&window, &MainWindow::conversionEnded);
        QTest::keyClick(&window, Qt::Key_F2);
        QVERIFY(window.isConverting());
        QVERIFY(progressText(window).startsWith(QStringLiteral("正在转换")));
        // While the conversion runs, the input box holds the new text and the other boxes still
        // show the piece's results. Nothing half done may appear.
        verifySameShown(shownIn(window), {text, piece.annotatedText, piece.buttons, piece.playList});
        // Runs the event loop for up to a minute, which is also what lets the window take over the
        // finished result.
        QVERIFY(ended.wait(60'000));
        // The signal's argument is true for a conversion that finished and false for one that was
        // cancelled.
        QCOMPARE(ended.first().first().toBool(), true);
        QVERIFY(!window.isConverting());
        QCOMPARE(progressText(window), QString());
        QStringList buttons;
        QStringList playList;
        // Buttons and syllables must come in the order of the text, so the expected lists repeat
        // the piece's lists whole rather than each entry on its own.
        for (qsizetype i = 0; i < pieces; ++i) {
            buttons << piece.buttons;
            playList << piece.playList;
        }
        verifySameShown(shownIn(window), {text, piece.annotatedText.repeated(pieces), buttons, playList});
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        QVERIFY(memo->document()->blockCount() > 1);

        // The results work as a small text's do: typing edits them, a small text replaces them.
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        // No Qt key stands for a Chinese character, so the key is unknown and the event carries
        // the text itself.
        QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QStringLiteral("天"), {});
        QCOMPARE(memo->annotatedText().left(10), QStringLiteral("天") + piece.annotatedText.left(9));
        input->setPlainText(QStringLiteral("天行"));
        QTest::keyClick(&window, Qt::Key_F2);
        QCOMPARE(memo->annotatedText(), QStringLiteral("天(tin1)行(hang4)行(hong4)"));
    }

    // The note depends on whether something was converted before. A previous text without any
    // reading, such as abc, counts as a result too, so it gets the same note as 天行. Only a window
    // that has converted nothing says simply that the conversion was cancelled.
    void largeConversionCancelledLeavesTheBoxesAsTheyWere_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("previousText");
        QTest::addColumn<QString>("note");
        const QString kept = QStringLiteral("已取消，仍显示上次结果");
        QTest::newRow("F6") << int(Qt::Key_F6) << QStringLiteral("天行") << kept;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << QStringLiteral("天行") << kept;
        QTest::newRow("F6, a text without readings") << int(Qt::Key_F6) << QStringLiteral("abc") << kept;
        QTest::newRow("F6, nothing converted") << int(Qt::Key_F6) << QString() << QStringLiteral("转换已取消");
        QTest::newRow("Esc, nothing converted") << int(Qt::Key_Escape) << QString() << QStringLiteral("转换已取消");
    }

    // Cancelling takes effect within the key press: the window is no longer converting, the end
    // has been signalled once with false, and the boxes hold what they held before the conversion
    // began.
    void largeConversionCancelledLeavesTheBoxesAsTheyWere()
    {
        QFETCH(int, key);
        QFETCH(QString, previousText);
        QFETCH(QString, note);
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* input = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        // An empty previous text means that nothing is converted first, which is not the same as
        // converting a text without readings.
        if (!previousText.isEmpty()) {
            input->setPlainText(previousText);
            QTest::keyClick(&window, Qt::Key_F2);
        }
        input->setPlainText(largeText());
        // Taken after the large text is put in, so the comparison also proves that cancelling
        // leaves the input alone.
        const Shown before = shownIn(window);

        QSignalSpy ended(&window, &MainWindow::conversionEnded);
        QTest::keyClick(&window, Qt::Key_F2);
        QVERIFY(window.isConverting());
        QTest::keyClick(&window, Qt::Key(key));
        QVERIFY(!window.isConverting());
        QVERIFY(window.isVisible()); // Esc cancelled the conversion, not the program
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().first().toBool(), false);
        QCOMPARE(progressText(window), note);
        verifySameShown(shownIn(window), before);
        // Whatever the stopped thread had done is dropped.
        QTest::qWait(1500);
        // Compared a second time after the wait, because a late result from the stopped thread
        // would arrive through the event loop and could replace the boxes then.
        verifySameShown(shownIn(window), before);

        // The next F2 converts; Esc afterwards ends the program again.
        QTest::keyClick(&window, Qt::Key_F2);
        QVERIFY(ended.wait(60'000));
        // The spy already holds the cancelled end, so the new one is the last entry, not the
        // first.
        QCOMPARE(ended.last().first().toBool(), true);
        QVERIFY(shownIn(window).annotatedText.size() > before.annotatedText.size());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    // Held by pointer so that the moment of destruction is part of the case. The window must hide
    // and stop converting as soon as the menu item is triggered, before it is destroyed.
    void closingDuringALargeConversionEndsIt()
    {
        auto window = std::make_unique<MainWindow>(m_programDir.path(), settingsPath());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(largeText());
        QTest::keyClick(window.get(), Qt::Key_F2);
        QVERIFY(window->isConverting());
        window->findChild<QAction*>(QLatin1String(objectName::exitAction))->trigger(); // the menu's 退出
        QVERIFY(!window->isVisible());
        QVERIFY(!window->isConverting());
        window.reset(); // waits for the conversion's thread to stop
    }

    void splitterKeepsBoxesOrShutsTheInput_data()
    {
        // Where the divider's top is dragged to, from the designed 204, within Panel1 (421 high).
        QTest::addColumn<int>("dragTo");
        // The divider takes 6 of the 421 pixels, so the boxes share 415. Each keeps at least 30:
        // the input can grow to 415 - 30 = 385 and no further. Dragged below 30 it shuts to 0
        // instead of stopping, so 29 gives 0 while 30 gives 30.
        QTest::addColumn<int>("inputHeight");
        QTest::newRow("middle") << 100 << 100;
        QTest::newRow("least input") << 30 << 30;
        QTest::newRow("just below the least") << 29 << 0;
        QTest::newRow("16 pixels") << 16 << 0;
        QTest::newRow("7 pixels") << 7 << 0;
        QTest::newRow("the very top") << 0 << 0;
        QTest::newRow("above the box") << -40 << 0;
        QTest::newRow("least result") << 385 << 385;
        QTest::newRow("into the least result") << 400 << 385;
        QTest::newRow("below the box") << 480 << 385;
    }

    // The second drag shows that neither end is a trap: from a shut input or from the least
    // result, the divider comes back to 200, leaving 215 below.
    void splitterKeepsBoxesOrShutsTheInput()
    {
        QFETCH(int, dragTo);
        QFETCH(int, inputHeight);
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* splitter = window.findChild<QSplitter*>(QLatin1String(objectName::splitter));
        QWidget* handle = window.findChild<QWidget*>(QLatin1String(objectName::splitterHandle));
        QCOMPARE(splitter->sizes(), QList<int>({204, 211}));
        // The distance is counted from where the divider stands: for 100 it moves 100 - 204 =
        // -104. The press at y 3 is the middle of its 6 pixels.
        dragVertically(handle, 3, dragTo - handle->y());
        QCOMPARE(splitter->sizes(), QList<int>({inputHeight, 415 - inputHeight}));
        // From where it ended, back to the middle.
        dragVertically(handle, 3, 200 - handle->y());
        QCOMPARE(splitter->sizes(), QList<int>({200, 215}));
    }

    // Each sound is added to the same recording, so the expected bytes grow from step to step and
    // also prove the order. The checks are retried because playback ends some time after the click
    // or key.
    void buttonsAndReadAllPlayTheirSyllables()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>();
        // The player takes ownership of the output in the next line. The plain pointer stays
        // usable as long as the window keeps that player.
        RecordingOutput* heard = output.get();
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("行天"));
        window.onConvert();
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));

        // The second button of 行 plays its second reading; the dictionary stores it in lower case.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
        QTRY_COMPARE(heard->written(), pcmOf("HONG4"));
        list->setFocus();
        // Moving to a button with the keyboard makes no sound by itself; Space plays the current
        // one. Row 2 is 天, after the two buttons of 行.
        list->setCurrentIndex(list->model()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Space);
        QTRY_COMPARE(heard->written(), pcmOf("HONG4") + pcmOf("TIN1"));
        // Read all speaks only the first reading of each character.
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_COMPARE(heard->written(), pcmOf("HONG4") + pcmOf("TIN1") + readAllPcmOf("HANG4") + readAllPcmOf("TIN1"));
    }

    // The buttons are 天(tin1), 行(hang4), 行(hong4), 行(hang4), 行(hong4). The word takes rows 0 and
    // 2, and the lone 行 takes row 3, so rows 1 and 4 must stay unlit.
    void readAllHighlightsTheButtonOfEachSyllableItSpeaks()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        auto player = std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::make_unique<RecordingOutput>());
        SyllablePlayer* speaking = player.get();
        window.setPlayer(std::move(player));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))
            ->setPlainText(QStringLiteral("天行\n行"));
        window.onConvert();
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        // Sampled as each syllable starts, after the window has followed it.
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        const QString shown = memo->annotatedText();
        QList<int> highlighted;
        QStringList marked;
        bool idle = false;
        // Connected after setPlayer, and Qt calls slots in the order they were connected. A
        // connection made earlier would see the highlight of the syllable before.
        connect(speaking, &SyllablePlayer::syllableStarted, this, [&] {
            highlighted << list->highlightedRow();
            const auto selections = memo->extraSelections();
            marked << (selections.isEmpty() ? QString() : selections.front().cursor.selectedText());
        });
        connect(speaking, &SyllablePlayer::playbackIdle, this, [&] { idle = true; });
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_VERIFY(idle);
        // 天(tin1), 行(hong4) of the word 天行, then 行(hang4) alone.
        QCOMPARE(highlighted, QList<int>({0, 2, 3}));
        QCOMPARE(marked, QStringList({"天(tin1)", "行(hong4)", "行(hang4)"}));
        // After the last syllable both marks are gone: no row is highlighted, and the text has no
        // extra selection left.
        QCOMPARE(list->highlightedRow(), -1);
        QVERIFY(memo->extraSelections().isEmpty());
        // The mark changed neither the text nor the caret.
        QCOMPARE(memo->annotatedText(), shown);
        QCOMPARE(memo->textCursor().position(), 0);
    }

    // The text runs 天(tin1) at 0 to 6, 行(hang4) at 7 to 14, 行(hong4) at 15 to 22 and 行(hang4) from
    // 23. Position 12 lies in the syllable hang4 and speaks just that. Position 7 is the character
    // itself, which is read as in its word, so hong4 sounds and the button is row 2.
    void ctrlClickInTheAnnotatedTextSpeaksWhatWasClicked_data()
    {
        QTest::addColumn<int>("position"); // in 天(tin1)行(hang4)行(hong4)行(hang4)行(hong4)
        QTest::addColumn<QString>("heard");
        QTest::addColumn<int>("button");
        QTest::newRow("syllable of an annotation") << 12 << "HANG4" << 1;
        QTest::newRow("character in its word") << 7 << "HONG4" << 2;
        QTest::newRow("character standing alone") << 23 << "HANG4" << 3;
        QTest::newRow("character of a one-reading annotation") << 0 << "TIN1" << 0;
    }

    void ctrlClickInTheAnnotatedTextSpeaksWhatWasClicked()
    {
        QFETCH(int, position);
        QFETCH(QString, heard);
        QFETCH(int, button);
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>();
        RecordingOutput* written = output.get();
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))
            ->setPlainText(QStringLiteral("天行\n行"));
        window.onConvert();
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        list->scrollToBottom();
        // The rectangle is that of the caret before the character. Two pixels to the right the
        // click falls on the character and not on the one before it.
        const QRect character = memo->cursorRect(memo->cursorForRange(position, 0));
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ControlModifier, character.center() + QPoint(2, 0));
        QTRY_COMPARE(written->written(), pcmOf(heard.toLatin1().constData()));
        QVERIFY(list->viewport()->rect().intersects(list->visualRect(list->model()->index(button, 0))));
        QCOMPARE(memo->textCursor().position(), 0); // the caret stays
        // A plain click edits as before: it only moves the caret.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, character.center() + QPoint(2, 0));
        // There is no signal for a sound that is not played, so the case waits a moment and checks
        // that the recording has not grown.
        QTest::qWait(50);
        QCOMPARE(written->written(), pcmOf(heard.toLatin1().constData()));
    }

    // Two read-alls and a button press are queued, more sound than the case could sit through. One
    // F6 has to end the current sound and discard the rest, or the recording would grow during the
    // wait.
    void stopEndsReadAllAndDropsWhatWaits()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        // Writes take as long as the sound they carry, so playback is still under way when F6
        // comes.
        auto output = std::make_unique<RecordingOutput>(true);
        RecordingOutput* heard = output.get();
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))
            ->setPlainText(QString(40, QChar(u'天')));
        window.onConvert();
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        QTest::keyClick(&window, Qt::Key_F5);
        QTest::keyClick(&window, Qt::Key_F5);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        QTRY_VERIFY(list->highlightedRow() >= 0);
        QTest::keyClick(&window, Qt::Key_F6);
        // Checked right after the key press, without retrying: the highlight goes with the command
        // itself and not when the player gets round to it.
        QCOMPARE(list->highlightedRow(), -1);
        const qsizetype atStop = heard->written().size();
        QTest::qWait(300);
        QCOMPARE(heard->written().size(), atStop);
        QCOMPARE(list->highlightedRow(), -1);
        // Stop with nothing playing does nothing; read-all works again afterwards.
        QTest::keyClick(&window, Qt::Key_F6);
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_VERIFY(heard->written().size() > atStop);
    }

    // All three ways of starting sound have to enable the button, not only read-all.
    void stopButtonIsUsableOnlyWhileSoundPlays_data()
    {
        QTest::addColumn<QString>("start"); // how the sound starts
        QTest::newRow("read all") << "F5";
        QTest::newRow("pronunciation button") << "button";
        QTest::newRow("ctrl+click") << "ctrl+click";
    }

    // The button follows requests rather than the sound heard: it is enabled as soon as play()
    // returns, before a byte has to be written, and disabled at the end of the sound or at the
    // click that stops it.
    void stopButtonIsUsableOnlyWhileSoundPlays()
    {
        QFETCH(QString, start);
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>(true);
        RecordingOutput* heard = output.get();
        auto player = std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output));
        SyllablePlayer* speaking = player.get();
        window.setPlayer(std::move(player));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* stop = window.findChild<QToolButton*>(QLatin1String(objectName::stopButton));
        auto* read = window.findChild<QToolButton*>(QLatin1String(objectName::readAllButton));
        QVERIFY(stop);
        // Beside the other two, alike in size and look, with an image of its own.
        QCOMPARE(stop->text(), QStringLiteral("停止朗读"));
        QCOMPARE(stop->size(), read->size());
        QCOMPARE(stop->geometry().left(), read->geometry().right() + 1);
        QCOMPARE(stop->toolButtonStyle(), read->toolButtonStyle());
        QCOMPARE(stop->autoRaise(), read->autoRaise());
        QCOMPARE(stop->iconSize(), read->iconSize());
        QVERIFY(!stop->icon().isNull());
        // Compared as drawn at 32 pixels, since two icon objects can differ and still show the
        // same picture.
        QVERIFY(stop->icon().pixmap(32).toImage() != read->icon().pixmap(32).toImage());
        QVERIFY(!stop->isEnabled());

        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QString(8, QChar(u'天')));
        window.onConvert();
        // Converting alone makes no sound, so a text that is ready to be read does not enable the
        // button.
        QVERIFY(!stop->isEnabled());
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        // Used twice, so that each way of starting is tried both to its end and with a stop in
        // between.
        const auto play = [&] {
            if (start == QStringLiteral("F5")) {
                QTest::keyClick(&window, Qt::Key_F5);
            } else if (start == QStringLiteral("button")) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(list->model()->index(0, 0)).center());
            } else {
                const QRect character = memo->cursorRect(memo->cursorForRange(0, 0));
                QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                  character.center() + QPoint(2, 0));
            }
        };

        // Played to the end: usable from the request until the sound is over.
        QSignalSpy idle(speaking, &SyllablePlayer::playbackIdle);
        play();
        QVERIFY(stop->isEnabled());
        QVERIFY(idle.wait(10'000));
        QVERIFY(!stop->isEnabled());

        // Clicked: the sound stops and the button is disabled again.
        play();
        QVERIFY(stop->isEnabled());
        // Waits until sound has really been written. The click then stops a playback in progress
        // and not just a request still waiting.
        QTRY_VERIFY(heard->written().size() > 0);
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(!stop->isEnabled());
        const qsizetype atStop = heard->written().size();
        QTest::qWait(300);
        QCOMPARE(heard->written().size(), atStop);
        QVERIFY(!stop->isEnabled());
    }

    // The request enables the button like any other, but the device refuses to open. The failure
    // has to disable it again, or it would offer to stop a sound that never started.
    void stopButtonIsDisabledWhenSoundCannotPlay()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<SwitchableOutput>();
        output->working = false;
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("天"));
        window.onConvert();
        auto* stop = window.findChild<QToolButton*>(QLatin1String(objectName::stopButton));
        window.onReadAll();
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY(!stop->isEnabled());
    }

    // 行天行行 converts to 行(hang4)行(hong4) 天(tin1) 行(hang4)行(hong4) 行(hang4)行(hong4): 行 alone,
    // the word 天行, 行 alone; read-all says hang4 tin1 hong4 hang4.
    void f5ReadsTheSelectionAsTheWholeTextReadsIt_data()
    {
        // Positions count from 0 and the end is exclusive. In the upper box 2 to 3 is the 行 of the
        // word, hence hong4. In the lower box the annotations start at 0, 8, 16, 23, 31, 39 and
        // 47, so 26 to 28 lies in 行(hang4) of the word's character and still sounds hong4, and 49
        // to 53 belongs to the last 行, read hang4.
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("from"); // in the box's own text
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("upper: the word's second character")
            << "upper" << 2 << 3 << QStringList{"HONG4"} << QStringList{"行(hong4)"};
        QTest::newRow("upper: the word's first character")
            << "upper" << 1 << 2 << QStringList{"TIN1"} << QStringList{"天(tin1)"};
        QTest::newRow("upper: the word and the last character")
            << "upper" << 1 << 4 << QStringList{"TIN1", "HONG4", "HANG4"}
            << QStringList{"天(tin1)", "行(hong4)", "行(hang4)"};
        QTest::newRow("upper: backwards") << "upper" << 3 << 0 << QStringList{"HANG4", "TIN1", "HONG4"}
                                          << QStringList{"行(hang4)", "天(tin1)", "行(hong4)"};
        QTest::newRow("lower: part of an annotation")
            << "lower" << 26 << 28 << QStringList{"HONG4"} << QStringList{"行(hong4)"};
        QTest::newRow("lower: from one reading into the next character")
            << "lower" << 10 << 18 << QStringList{"HANG4", "TIN1"} << QStringList{"行(hang4)", "天(tin1)"};
        QTest::newRow("lower: the last character's second reading")
            << "lower" << 49 << 53 << QStringList{"HANG4"} << QStringList{"行(hang4)"};
    }

    // A selection chooses characters, not readings. However little of an annotation is covered,
    // its character is read once, in the reading the whole text gives it.
    void f5ReadsTheSelectionAsTheWholeTextReadsIt()
    {
        QFETCH(QString, box);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, heard);
        QFETCH(QStringList, marked);
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>();
        RecordingOutput* written = output.get();
        auto player = std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output));
        SyllablePlayer* speaking = player.get();
        window.setPlayer(std::move(player));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* top = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        top->setPlainText(QStringLiteral("行天行行"));
        window.onConvert();
        QCOMPARE(memo->annotatedText(),
                 QStringLiteral("行(hang4)行(hong4)天(tin1)行(hang4)行(hong4)行(hang4)行(hong4)"));
        QStringList seen;
        bool idle = false;
        connect(speaking, &SyllablePlayer::syllableStarted, this, [&] {
            const auto selections = memo->extraSelections();
            seen << (selections.isEmpty() ? QString() : selections.front().cursor.selectedText());
        });
        connect(speaking, &SyllablePlayer::playbackIdle, this, [&] { idle = true; });
        // The cast gives both branches one type, so the steps below work on either box.
        QPlainTextEdit* selected = box == QStringLiteral("upper") ? top : static_cast<QPlainTextEdit*>(memo);
        QTextCursor selection = selected->textCursor();
        // The first call sets the anchor and the second moves the caret. With from 3 and to 0 the
        // selection runs backwards, yet it must be read in the order of the text.
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        selected->setTextCursor(selection);
        // Focus decides whose selection F5 reads, so the box must have it before the key is sent.
        selected->setFocus();
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_VERIFY(idle);
        QByteArray expected;
        for (const QString& syllable : heard)
            expected += readAllPcmOf(syllable.toLatin1().constData());
        QCOMPARE(written->written(), expected);
        QCOMPARE(seen, marked);
        // The selection stays; without one F5 reads everything again.
        QCOMPARE(selected->textCursor().selectedText().size(), qAbs(to - from));
        selection.clearSelection();
        selected->setTextCursor(selection);
        // Both records are reset before the second F5; otherwise the old end of playback would
        // satisfy the wait at once.
        idle = false;
        seen.clear();
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_VERIFY(idle);
        QCOMPARE(seen, QStringList({"行(hang4)", "天(tin1)", "行(hong4)", "行(hang4)"}));
    }

    // The conversion saw two lone 行, both hang4. After 天 is put in front without a new F2, the
    // first belongs to a word, and F5 has to read it from the text as it is now.
    void selectionInTheUpperBoxEditedSinceConversionIsReadInItsNewContext()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>();
        RecordingOutput* written = output.get();
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* top = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        top->setPlainText(QStringLiteral("行行"));
        window.onConvert();
        // Typed before the conversion's text: 天 makes a word of the first 行, which is selected.
        top->setFocus();
        top->moveCursor(QTextCursor::Start);
        commitFromInputMethod(top, QStringLiteral("天"));
        QCOMPARE(top->toPlainText(), QStringLiteral("天行行"));
        QTextCursor selection = top->textCursor();
        // Selects only the 行 at position 1. 天 is outside the selection but still gives the
        // reading, so the words are found in the whole text and not in the selected part.
        selection.setPosition(1);
        selection.setPosition(2, QTextCursor::KeepAnchor);
        top->setTextCursor(selection);
        QTest::keyClick(&window, Qt::Key_F5);
        // hong4 tells the new context from the old one: the reading stored by the conversion would
        // have sounded as hang4.
        QTRY_COMPARE(written->written(), readAllPcmOf("HONG4"));
    }

    // The word's annotations fill 16 to 38. A click on any of them, including both readings of its
    // 行, speaks tin1 hong4. Position 12 lies in hong4 of the first 行, which stands alone, so that
    // click speaks hang4: the word decides, not the syllable under the mouse.
    void ctrlShiftClickReadsTheWordOfTheCharacter_data()
    {
        QTest::addColumn<int>("position"); // in 行(hang4)行(hong4)天(tin1)行(hang4)行(hong4)行(hang4)行(hong4)
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("a character alone") << 0 << QStringList{"HANG4"} << QStringList{"行(hang4)"};
        QTest::newRow("the second reading of a character alone")
            << 12 << QStringList{"HANG4"} << QStringList{"行(hang4)"};
        QTest::newRow("the word's first character")
            << 16 << QStringList{"TIN1", "HONG4"} << QStringList{"天(tin1)", "行(hong4)"};
        QTest::newRow("the word's second character")
            << 24 << QStringList{"TIN1", "HONG4"} << QStringList{"天(tin1)", "行(hong4)"};
        QTest::newRow("the syllable of the word's second character")
            << 36 << QStringList{"TIN1", "HONG4"} << QStringList{"天(tin1)", "行(hong4)"};
    }

    // A click with Shift normally extends the selection in a text box. The last two checks show
    // that here it neither selects nor moves the caret.
    void ctrlShiftClickReadsTheWordOfTheCharacter()
    {
        QFETCH(int, position);
        QFETCH(QStringList, heard);
        QFETCH(QStringList, marked);
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>();
        RecordingOutput* written = output.get();
        auto player = std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output));
        SyllablePlayer* speaking = player.get();
        window.setPlayer(std::move(player));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))
            ->setPlainText(QStringLiteral("行天行行"));
        window.onConvert();
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        QStringList seen;
        bool idle = false;
        connect(speaking, &SyllablePlayer::syllableStarted, this, [&] {
            const auto selections = memo->extraSelections();
            seen << (selections.isEmpty() ? QString() : selections.front().cursor.selectedText());
        });
        connect(speaking, &SyllablePlayer::playbackIdle, this, [&] { idle = true; });
        const QRect character = memo->cursorRect(memo->cursorForRange(position, 0));
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                          character.center() + QPoint(2, 0));
        QTRY_VERIFY(idle);
        QByteArray expected;
        for (const QString& syllable : heard)
            expected += readAllPcmOf(syllable.toLatin1().constData());
        QCOMPARE(written->written(), expected);
        QCOMPARE(seen, marked);
        QVERIFY(!memo->textCursor().hasSelection()); // the click selected nothing
        QCOMPARE(memo->textCursor().position(), 0);
    }

    // The speed chosen applies to read-all, a selection and a word, and is there at the next start;
    // a button plays the whole recording at either speed.
    void slowSpeedIsChosenRememberedAndLeavesTheButtonsWhole_data()
    {
        // The first three rows read text and follow the chosen pace. The button and the Ctrl+click
        // play one whole recording, so they expect pcmOf although slow is chosen.
        QTest::addColumn<QString>("how"); // what the learner does after choosing slow
        QTest::addColumn<QByteArray>("heard");
        QTest::newRow("F5") << "F5" << (slowPcmOf("TIN1") + slowPcmOf("HONG4"));
        QTest::newRow("selection") << "selection" << slowPcmOf("HONG4");
        QTest::newRow("word") << "word" << (slowPcmOf("TIN1") + slowPcmOf("HONG4"));
        QTest::newRow("button") << "button" << pcmOf("HONG4");
        QTest::newRow("ctrl+click") << "ctrl+click" << pcmOf("TIN1");
    }

    void slowSpeedIsChosenRememberedAndLeavesTheButtonsWhole()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, heard);
        {
            // The file begins with a comment, another section and CRLF line ends, so that writing
            // the speed can be seen to keep them all.
            QFile seed(settingsPath());
            QVERIFY(seed.open(QIODevice::WriteOnly));
            seed.write("; mine\r\n[MainForm]\r\nLeft=300\r\nTop=200\r\n");
        }
        {
            // This window only makes the choice and is gone before the next is built. The second
            // can know the speed from the file alone.
            MainWindow window(m_programDir.path(), settingsPath());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* normal = window.findChild<QAction*>(QLatin1String(objectName::normalSpeedAction));
            auto* slow = window.findChild<QAction*>(QLatin1String(objectName::slowSpeedAction));
            QCOMPARE(normal->text(), QStringLiteral("正常速度"));
            QCOMPARE(slow->text(), QStringLiteral("慢速"));
            QCOMPARE(window.findChild<QMenu*>(QLatin1String(objectName::speedMenu))->title(),
                     QStringLiteral("朗读速度"));
            // Without a Reading section the normal speed is the one checked. The two actions
            // exclude each other, as the checks after the trigger show.
            QVERIFY(normal->isChecked());
            slow->trigger();
            QVERIFY(slow->isChecked());
            QVERIFY(!normal->isChecked());
            QFile ini(settingsPath());
            QVERIFY(ini.open(QIODevice::ReadOnly));
            // Read while the window is still open: the choice is written at once and not when the
            // program ends.
            QCOMPARE(ini.readAll(),
                     QByteArray("; mine\r\n[MainForm]\r\nLeft=300\r\nTop=200\r\n\r\n[Reading]\r\nPace=Slow\r\n"));
        }
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>();
        RecordingOutput* written = output.get();
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.findChild<QAction*>(QLatin1String(objectName::slowSpeedAction))->isChecked());
        auto* top = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        top->setPlainText(QStringLiteral("天行"));
        window.onConvert();
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        if (how == QStringLiteral("F5")) {
            QTest::keyClick(&window, Qt::Key_F5);
        } else if (how == QStringLiteral("selection")) {
            QTextCursor selection = top->textCursor();
            selection.setPosition(1);
            selection.setPosition(2, QTextCursor::KeepAnchor);
            top->setTextCursor(selection);
            top->setFocus();
            QTest::keyClick(&window, Qt::Key_F5);
        } else if (how == QStringLiteral("button")) {
            // Row 2 is 行(hong4), after 天 and the first reading of 行.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(2, 0)).center());
        } else {
            const QRect character = memo->cursorRect(memo->cursorForRange(0, 0));
            const Qt::KeyboardModifiers modifiers =
                how == QStringLiteral("word") ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, modifiers, character.center() + QPoint(2, 0));
        }
        QTRY_COMPARE(written->written(), heard);
        // Back to normal: read-all at the reading pace, and the file says so.
        top->moveCursor(QTextCursor::End);
        // The caret has just been moved to the end, which drops the selection of the selection
        // row. F5 therefore reads the whole text in each of the rows.
        window.findChild<QAction*>(QLatin1String(objectName::normalSpeedAction))->trigger();
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_COMPARE(written->written(), heard + readAllPcmOf("TIN1") + readAllPcmOf("HONG4"));
        QCOMPARE(ReadingSettings(settingsPath()).readSpeed(), ReadingSettings::Speed::Normal);
    }

    // The annotation of each reading in context is drawn in a colour of its own, its lines and
    // its copy as they were; an edit takes the marks away, the next conversion brings them back.
    void theReadingInContextIsMarkedInTheAnnotatedText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("a word and a character alone")
            << "天行\n行" << QStringList{"天(tin1)", "行(hong4)", "行(hang4)"};
        QTest::newRow("characters alone") << "行字" << QStringList{"行(hang4)", "字(zi6)"};
        // Sixty words give 120 marks over several lines, so marks beyond the part first visible
        // are tried too.
        QStringList wrapped;
        for (int i = 0; i < 60; ++i)
            wrapped << QStringLiteral("天(tin1)") << QStringLiteral("行(hong4)");
        QTest::newRow("lines enough to wrap") << QStringLiteral("天行").repeated(60) << wrapped;
    }

    void theReadingInContextIsMarkedInTheAnnotatedText()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, marked);
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(input);
        window.onConvert();
        const QString text = memo->annotatedText();
        // What the box shows of its lines, line by line: where each starts and how wide it is.
        const auto lines = [memo] {
            QList<QPair<int, qreal>> shown;
            for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
                QTextLayout* layout = block.layout();
                for (int i = 0; layout && i < layout->lineCount(); ++i)
                    shown.append(
                        {block.position() + layout->lineAt(i).textStart(), layout->lineAt(i).naturalTextWidth()});
            }
            return shown;
        };
        const auto showEverything = [memo] {
            // Goes down page by page and repaints each time, so every part of the text has been
            // drawn once. The loop ends after drawing at the bottom, and the box returns to its
            // top.
            for (QScrollBar* bar = memo->verticalScrollBar();; bar->setValue(bar->value() + bar->pageStep())) {
                memo->viewport()->repaint();
                if (bar->value() >= bar->maximum())
                    break;
            }
            memo->verticalScrollBar()->setValue(0);
        };
        showEverything();
        QStringList shown;
        for (const AnnotatedTextEdit::Mark& mark : memo->marksShown(0, text.size())) {
            // None of the readings in context here counts as rare, so the marks compared below are
            // all of the plain kind.
            QVERIFY(!mark.rare);
            shown << text.mid(mark.start, mark.length);
        }
        QCOMPARE(shown, marked);
        const auto markedLines = lines();
        QCOMPARE(memo->annotatedText(), text);
        memo->selectAll();
        memo->copy();
        QCOMPARE(QApplication::clipboard()->text(), text);
        // The same lines unmarked.
        memo->setMarks({});
        showEverything();
        QVERIFY(memo->marksShown(0, text.size()).empty());
        // Same line starts and same widths without the marks: they change colour only and not the
        // layout.
        QCOMPARE(lines(), markedLines);

        // The next conversion marks again, and typing leaves the marks as they were, the text
        // typed plain.
        window.onConvert();
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        // Sent one character at a time, as typing does. The text looks just like an annotation,
        // and still it must not gain a mark of its own.
        for (const QChar c : QStringLiteral("字(zi6)"))
            QTest::sendKeyEvent(QTest::Click, memo, Qt::Key_unknown, QString(c), {});
        showEverything();
        const QString typed = memo->annotatedText();
        QStringList kept;
        for (const AnnotatedTextEdit::Mark& mark : memo->marksShown(0, typed.size()))
            kept << typed.mid(mark.start, mark.length);
        // The same marks as before the typing, each still on its own annotation, and none on the
        // 字(zi6) added at the end.
        QCOMPARE(kept, marked);
    }

    // 行 gets a third reading that no word uses: rare, muted on its button and in the annotated
    // text; hong4, which the word 天行 uses, is not.
    void rareReadingsAreMutedOnTheButtonsAndInTheAnnotatedText()
    {
        QTemporaryDir programDir;
        // A folder of its own, because the third reading would change the buttons of the other
        // cases.
        makeProgramDir(programDir.path(), true, false, {row("行", "hang6")});
        MainWindow window(programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("行天行"));
        window.onConvert();
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        QStringList rareButtons;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (index.data(PronunciationModel::RareRole).toBool())
                rareButtons << index.data().toString();
        }
        // 行 stands twice in the text, so its rare reading has two buttons.
        QCOMPARE(rareButtons, QStringList({"行(hang6)", "行(hang6)"}));
        memo->viewport()->repaint();
        const QString text = memo->annotatedText();
        QStringList rare, inContext;
        // Sorts the marks into two lists by their kind. They come in the order of the text, so
        // each list can be compared directly.
        for (const AnnotatedTextEdit::Mark& mark : memo->marksShown(0, text.size()))
            (mark.rare ? rare : inContext) << text.mid(mark.start, mark.length);
        QCOMPARE(rare, QStringList({"行(hang6)", "行(hang6)"}));
        // hang4 belongs to the lone 行 at the start and hong4 to the one in 天行. hang6 is in neither
        // place, so rare and in context do not overlap here.
        QCOMPARE(inContext, QStringList({"行(hang4)", "天(tin1)", "行(hong4)"}));
        // Never hidden: the buttons are all there and the text holds every reading.
        QCOMPARE(list->model()->rowCount(), 7);
        QCOMPARE(text, QStringLiteral("行(hang4)行(hong4)行(hang6)天(tin1)行(hang4)行(hong4)行(hang6)"));
    }

    void ctrlClickAfterAnEditSpeaksWhatTheConversionOrTheTextSays_data()
    {
        // The text typed in front is 7 characters long, so the 行 at 7 moves to 14 and its syllable
        // to 15 and on. Position 13 is the 4 of hang4; replaced by 2 it makes hang2. From then on
        // that annotation is read as written, even when its character is clicked, which gave hong4
        // before.
        QTest::addColumn<int>("at"); // the edit, in 天(tin1)行(hang4)行(hong4)
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("clicked"); // in the text edited
        QTest::addColumn<QString>("heard");
        QTest::newRow("a character moved on by typing: its reading in context")
            << 0 << 0 << "文(man4)" << 14 << "HONG4";
        QTest::newRow("a syllable moved on by typing: the syllable") << 0 << 0 << "文(man4)" << 15 << "HANG4";
        QTest::newRow("a character before the typing: its reading in context") << 7 << 0 << "文(man4)" << 0 << "TIN1";
        QTest::newRow("the text typed: as written") << 0 << 0 << "文(man4)" << 0 << "MAN4";
        QTest::newRow("a syllable edited: as written") << 13 << 1 << "2" << 10 << "HANG2";
        QTest::newRow("the character of an edited syllable: as written") << 13 << 1 << "2" << 7 << "HANG2";
    }

    // The lower box can be edited, so a click must find out whether the annotation under it still
    // is the conversion's. If it is, the context counts; if it was changed or typed, its written
    // syllable does.
    void ctrlClickAfterAnEditSpeaksWhatTheConversionOrTheTextSays()
    {
        QFETCH(int, at);
        QFETCH(int, removed);
        QFETCH(QString, typed);
        QFETCH(int, clicked);
        QFETCH(QString, heard);
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>();
        RecordingOutput* written = output.get();
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("天行"));
        window.onConvert();
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        const QString text = memo->annotatedText();
        // The cursor selects the characters to be removed, so insertText replaces them in one
        // step. A single undo further down can then take the whole edit back.
        memo->cursorForRange(at, removed).insertText(typed);
        QCOMPARE(memo->annotatedText(), QString(text).replace(at, removed, typed));
        const auto ctrlClick = [memo](int position) {
            const QRect character = memo->cursorRect(memo->cursorForRange(position, 0));
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ControlModifier, character.center() + QPoint(2, 0));
        };
        ctrlClick(clicked);
        QTRY_COMPARE(written->written(), pcmOf(heard.toLatin1().constData()));

        // Undone, the text is the conversion's again: 行 of 行(hang4) is heard as in its word.
        memo->setFocus();
        QTest::keySequence(memo, QKeySequence::Undo);
        // The old text is back, and the click on 7 gives hong4 again. The link between text and
        // conversion thus comes back with an undo and is not lost for good at the first edit.
        QCOMPARE(memo->annotatedText(), text);
        ctrlClick(7);
        QTRY_COMPARE(written->written(), pcmOf(heard.toLatin1().constData()) + pcmOf("HONG4"));
    }

    // Typing, pasting, deleting and undoing in either box between conversions, as a learner does it
    // from the keyboard. Each conversion empties the lower box while it still tracks the last edit;
    // the memory checker pass runs this case too, where a stale cursor shows as an invalid access.
    void editsInEitherBoxBetweenConversionsKeepTheWindowWhole()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>();
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* input = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        auto* memo = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        input->setPlainText(QStringLiteral("天行"));
        QApplication::clipboard()->setText(QStringLiteral("行天"));
        // Typing, input method, paste, Backspace, undo, and clearing the box. Each round takes two
        // neighbours from this list, so the edits also follow one another in different pairs.
        const QList<std::function<void(QWidget*)>> edits = {
            [](QWidget* box) { QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("天"), {}); },
            [](QWidget* box) { commitFromInputMethod(box, QStringLiteral("行")); },
            [](QWidget* box) { QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); },
            [](QWidget* box) { QTest::keyClick(box, Qt::Key_Backspace); },
            [](QWidget* box) { QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier); },
            [](QWidget* box) {
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(box, Qt::Key_Delete);
            },
        };
        for (int round = 0; round < 8; ++round) {
            // Rounds 2 and 5 edit the upper box and the other six the lower one, so both see edits
            // between conversions.
            QWidget* box = round % 3 == 2 ? static_cast<QWidget*>(input) : memo;
            box->setFocus();
            QTest::mouseClick(static_cast<QAbstractScrollArea*>(box)->viewport(), Qt::LeftButton);
            edits[round % edits.size()](box);
            edits[(round + 1) % edits.size()](box);
            QTest::keyClick(&window, Qt::Key_F2);
            // Read-all starts in the odd rounds only. There the edit after it meets a box that may
            // be marking a syllable, and F6 then stops the sound.
            if (round % 2 == 1)
                QTest::keyClick(&window, Qt::Key_F5);
            QTest::keyClick(memo, Qt::Key_End);
            commitFromInputMethod(memo, QStringLiteral("文"));
            QTest::keyClick(&window, Qt::Key_F6);
        }
        input->setPlainText(QStringLiteral("天行"));
        QTest::keyClick(&window, Qt::Key_F2);
        // After all the edits a plain conversion must still give the exact result, with nothing
        // left over from the rounds before.
        QCOMPARE(memo->annotatedText(), QStringLiteral("天(tin1)行(hang4)行(hong4)"));
    }

    // Tab has to leave the text boxes and must not be typed into them. The way back with Shift+Tab
    // is checked as well, since the same order has to hold in both directions.
    void tabGoesRoundTheTwoBoxesAndTheButtons()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* input = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        QWidget* annotated = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        QWidget* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        input->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), input);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), annotated);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), annotated);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), input);
    }

    // The first window is destroyed before the second is built, and the place can reach the second
    // only through the settings file.
    void escapeClosesAndTheNextStartUsesThePosition()
    {
        {
            MainWindow window(m_programDir.path(), settingsPath());
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            window.move(300, 40);
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        }
        MainWindow next(m_programDir.path(), settingsPath());
        QCOMPARE(next.pos(), QPoint(300, 40));
    }

    // No folder can be created under /proc, so saving the position fails on each run, whoever runs
    // the test. The window must be hidden all the same, and one warning names the folder and ends
    // in a Chinese full stop.
    void aFailedPositionWriteIsShownAndTheWindowClosesAllTheSame()
    {
        MainWindow window(m_programDir.path(), QStringLiteral("/proc/voxlinga-no-such-folder/Voxlinga.ini"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAction*>(QLatin1String(objectName::exitAction))->trigger();
        QVERIFY(!window.isVisible());
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].icon, QMessageBox::Warning);
        const QString& text = m_messages[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("无法写入 /proc/voxlinga-no-such-folder：")), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("。")), qPrintable(text));
    }

    // The upper box's text outlives the program however it ends; an emptied box brings the first
    // sentence back.
    void theUpperBoxsTextIsKeptForTheNextStart_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("next");
        const QString first = QStringLiteral("请在此输入需要发音的文字。");
        // Blank lines, a line break at the end and something that looks like markup: all of it has
        // to come back character for character.
        const QString text = QStringLiteral("天行\n\n中文 <b>x</b>\n");
        QTest::newRow("Esc") << "Esc" << text << text;
        QTest::newRow("退出") << "menu" << text << text;
        QTest::newRow("close box") << "close" << text << text;
        QTest::newRow("program quits") << "quit" << text << text;
        QTest::newRow("emptied") << "Esc" << QString() << first;
        QTest::newRow("left as it was") << "Esc" << first << first;
    }

    // The first window goes out of scope before the second is built, so the text must have been
    // written to the kept file. No message may appear along the way.
    void theUpperBoxsTextIsKeptForTheNextStart()
    {
        QFETCH(QString, ending);
        QFETCH(QString, typed);
        QFETCH(QString, next);
        {
            MainWindow window(m_programDir.path(), settingsPath());
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            auto* input = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
            input->selectAll();
            if (typed.isEmpty())
                QTest::keyClick(input, Qt::Key_Delete);
            else
                commitFromInputMethod(input, typed);
            if (ending == QLatin1String("Esc"))
                QTest::keyClick(&window, Qt::Key_Escape);
            else if (ending == QLatin1String("menu"))
                window.findChild<QAction*>(QLatin1String(objectName::exitAction))->trigger();
            else if (ending == QLatin1String("close"))
                window.close(); // what the frame's close box asks
            else
                QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
            // Emitting aboutToQuit does not end anything here, so in that row the window is still
            // open and the text must be saved on the signal alone. The other three ways close it.
            QCOMPARE(window.isVisible(), ending == QLatin1String("quit"));
        }
        MainWindow window(m_programDir.path(), settingsPath());
        QCOMPARE(upperText(window), next);
        QVERIFY(m_messages.isEmpty());
    }

    // A data folder that takes no file costs the text, never the end of the program.
    void anUnwritableDataFolderLetsTheWindowClose()
    {
        // A path that runs through a regular file cannot be made into a folder, whatever rights
        // the user has.
        QTemporaryFile blocker; // a file where the folder should be
        QVERIFY(blocker.open());
        qputenv("XDG_DATA_HOME", QFile::encodeName(blocker.fileName()));
        // Puts the shared data folder back on each way out, including the early return of a failed
        // check. Later cases read the same variable.
        const auto restoreFolder =
            qScopeGuard([this] { qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataDir.path())); });
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("天行"));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(m_messages.isEmpty()); // said on standard error, not in a dialog
    }

    // A kept file changed from outside shows what can be read of it, or the first sentence.
    void aKeptFileFromOutsideIsReadWithCare_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // empty: a FIFO
        QTest::addColumn<QString>("shown");
        // The length of 10 is given because the bytes contain zeros, at which a plain literal
        // would end. The bytes that are no valid text and both zeros show as U+FFFD, while the
        // line breaks and the control character 0x1a stay.
        QTest::newRow("binary") << QByteArray("\x89PNG\n\x1a\n\0\0\xff", 10)
                                << QStringLiteral("\uFFFDPNG\n\x1a\n\uFFFD\uFFFD\uFFFD");
        QTest::newRow("FIFO") << QByteArray() << QStringLiteral("请在此输入需要发音的文字。");
    }

    // Opening a FIFO for reading normally waits for a writer, and none comes here. The case would
    // hang if the window simply opened whatever lies at that path.
    void aKeptFileFromOutsideIsReadWithCare()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QVERIFY(QDir().mkpath(QFileInfo(keptTextPath()).path()));
        if (bytes.isEmpty()) {
            QCOMPARE(::mkfifo(QFile::encodeName(keptTextPath()).constData(), 0600), 0);
        } else {
            QFile file(keptTextPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        MainWindow window(m_programDir.path(), settingsPath());
        QCOMPARE(upperText(window), shown);
    }

    // Each trigger opens another About window, so there are two. Esc in one of them ends the
    // program and does not just close that window; the settings file shows that the position was
    // saved, as on any other end.
    void escapeInAnAboutWindowEndsTheProgram()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAction* about = window.findChild<QAction*>(QLatin1String(objectName::aboutAction));
        about->trigger();
        about->trigger();
        const QList<AboutDialog*> abouts = window.findChildren<AboutDialog*>();
        QCOMPARE(abouts.size(), 2);
        QVERIFY(abouts[0]->isVisible() && abouts[1]->isVisible());
        abouts[1]->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(abouts[1]));
        QTest::keyClick(abouts[1], Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QVERIFY(QFile::exists(settingsPath()));
    }

    // Each row breaks the dictionary in another way. The message on screen is the same for all,
    // and only the reason on standard error differs.
    void unusableDictionaryShowsTheMessageAndSavesNothing_data()
    {
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("reason"); // what standard error says after the file's name
        QTest::newRow("missing") << "missing"
                                 << "the file does not exist";
        // What a disk that fills during a copy leaves: whole pages, the words gone.
        QTest::newRow("cut at a page boundary")
            << "cut"
            << "the file is damaged (page 5 of table yy lies beyond the end of the file)";
        QTest::newRow("FIFO") << "fifo"
                              << "it is not a regular file";
    }

    // The window reads its saved position before it tries the dictionary, but after a failed start
    // it must not write one. The file is therefore compared byte for byte at the end.
    void unusableDictionaryShowsTheMessageAndSavesNothing()
    {
        QFETCH(QString, dictionary);
        QFETCH(QString, reason);
        QTemporaryDir programDir;
        // Only the cut case starts from a real dictionary. In the other rows the file is left out:
        // one stays missing and the other gets a FIFO in its place.
        makeProgramDir(programDir.path(), dictionary == QLatin1String("cut"));
        const QString dictionaryPath = programDir.filePath(QStringLiteral("tongue.mdb"));
        // Five pages of 4096 bytes leave pages 0 to 4, so page 5 is the first that is gone, the
        // number the expected reason names.
        if (dictionary == QLatin1String("cut"))
            QVERIFY(QFile::resize(dictionaryPath, 5 * 4096));
        else if (dictionary == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(dictionaryPath).constData(), 0644), 0);
        const QByteArray stored = "[MainForm]\nLeft=5\nTop=6\n";
        {
            QFile file(settingsPath());
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(stored) == stored.size());
        }
        // Started before the window is built, because the reason is written during construction.
        StandardErrorCapture standardError;
        {
            // The window is destroyed inside this block, so the check of the settings file also
            // covers what its destructor might write.
            MainWindow window(programDir.path(), settingsPath());
            QVERIFY(window.startupFailed());
            QCOMPARE(window.pos(), QPoint(5, 6)); // placed before the dictionary was tried
        }
        // The box keeps its fixed text; the reason is there for whoever looks.
        const QString said = standardError.text();
        QVERIFY2(said.contains(QStringLiteral("voxlinga: Cannot read %1: %2\n").arg(dictionaryPath, reason)),
                 qPrintable(said));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].icon, QMessageBox::Warning);
        QCOMPARE(m_messages[0].caption, QStringLiteral("系统提示"));
        QCOMPARE(m_messages[0].text, QStringLiteral("系统数据库文件损坏，请重新安装软件！"));
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
    }

    // Characters still serve without the words: the window says at once that the words are lost.
    void damagedWordsAreToldAsTheWindowOpens()
    {
        // A folder of its own, with a word of two characters and only one syllable in its words
        // table. The characters table is whole.
        QTemporaryDir programDir;
        makeProgramDir(programDir.path(), true, true);
        StandardErrorCapture standardError;
        MainWindow window(programDir.path(), settingsPath());
        QVERIFY(!window.startupFailed());
        window.show();
        // The message comes once the event loop runs, so the check is retried and not made
        // directly after show().
        QTRY_COMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].caption, QStringLiteral("系统提示"));
        QCOMPARE(m_messages[0].text, QStringLiteral("系统数据库文件的词语表损坏，现逐字注音和朗读，请重新安装软件！"));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("天行"));
        window.onConvert();
        // hang4 where the intact dictionary gives hong4: without the words each character takes
        // its first reading, even those of words that were not damaged. The conversion does not
        // repeat the message.
        QCOMPARE(window.playList(), (QStringList{QStringLiteral("tin1"), QStringLiteral("hang4")}));
        QCOMPARE(m_messages.size(), 1);
    }

    // The first press that cannot sound brings a message; each after it says so in the status bar,
    // and the note goes once sound plays again.
    void everyPressThatCannotSoundSaysSo()
    {
        // The window is not shown here; commands and the status bar work all the same. Each press
        // is a direct call to the slot behind the pronunciation buttons.
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<SwitchableOutput>();
        SwitchableOutput* device = output.get();
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("天"));
        window.onConvert();
        auto* statusBar = window.findChild<StatusBar*>(QLatin1String(objectName::statusBar));
        device->working = false;
        window.onPronunciationButton(0);
        QTRY_COMPARE(m_messages.size(), 1);
        // The first failure goes into the message alone. Only from the second on does the panel
        // carry the note, and the count of messages stays at one.
        QCOMPARE(statusBar->panelText(1), QString());
        window.onPronunciationButton(0);
        QTRY_COMPARE(statusBar->panelText(1), QStringLiteral("无法播放声音"));
        QCOMPARE(m_messages.size(), 1);
        // The same player goes on with the restored device, and a sound that plays clears the
        // note. The message is not shown again.
        device->working = true;
        window.onPronunciationButton(0);
        QTRY_COMPARE(statusBar->panelText(1), QString());
        QCOMPARE(m_messages.size(), 1);
    }

    // sendEvent passes through the application object, which catches what the handler throws; this
    // is why main builds a VoxlingaApplication. The text thrown has no full stop, and the message
    // shown has gained one.
    void escapedExceptionIsShownAndTheProgramGoesOn()
    {
        FailingCommand command;
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&command, &event);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].icon, QMessageBox::Critical);
        QCOMPARE(m_messages[0].caption, QStringLiteral("Voxlinga"));
        QCOMPARE(m_messages[0].text, QStringLiteral("The command failed."));
    }

    // Two context menus and the buttons of a message box, whose texts are supplied by Qt and not
    // by the program's own captions.
    void qtsOwnTextsAreChinese_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("input box menu") << objectName::inputEdit;
        QTest::newRow("result box menu") << objectName::annotatedEdit;
        QTest::newRow("message box buttons") << "box";
    }

    void qtsOwnTextsAreChinese()
    {
        QFETCH(QString, where);
        QStringList texts;
        MainWindow window(m_programDir.path(), settingsPath());
        if (where == QLatin1String("box")) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Voxlinga"), QStringLiteral("无法写入"),
                            QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
            for (QAbstractButton* button : box.buttons())
                texts << button->text();
        } else {
            // createStandardContextMenu gives the caller a new menu to delete, so it is held in a
            // unique_ptr. The lookup by the base class finds the annotated box too.
            std::unique_ptr<QMenu> menu(window.findChild<QPlainTextEdit*>(where)->createStandardContextMenu());
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    texts << action->text();
            }
        }
        QVERIFY(!texts.isEmpty());
        for (QString text : texts) {
            // Without the accelerator key, "(&U)", and the shortcut after a tab.
            text = text.section(QLatin1Char('\t'), 0, 0)
                       .remove(QRegularExpression(QStringLiteral("\\(&.\\)")))
                       .remove(QLatin1Char('&'));
            // The two checks complete each other: no Latin letter may be left, and at least one
            // Chinese character must be there, so an empty caption fails as well.
            QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), qPrintable(text));
        }
    }

    // A text that ends in a letter gets a full stop, and a Chinese character counts as a letter,
    // so it gets the same plain one. Text that already ends in punctuation stays as it is, and so
    // does an empty text.
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "Disk full"
                                << "Disk full.";
        QTest::newRow("full stop") << "Disk full."
                                   << "Disk full.";
        QTest::newRow("exclamation") << "Disk full!"
                                     << "Disk full!";
        QTest::newRow("Chinese") << QStringLiteral("磁盘已满") << QStringLiteral("磁盘已满.");
        QTest::newRow("empty") << ""
                               << "";
    }

    // The rule is tried directly on the function. escapedExceptionIsShownAndTheProgramGoesOn sees
    // its effect in a whole message.
    void fullStopRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(withClosingFullStop(text), shown);
    }

    void menuAndStatusBarOpenTheMakerLinks()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const InstallationSettings& installation = window.installation();
        // The expected links are built from the installation the window has loaded, so a change to
        // the addresses in install.ini needs no change here.
        const QUrl mail = QUrl::fromEncoded(feedbackMailLink(installation.feedbackAddress).toUtf8());
        const QUrl site = QUrl::fromEncoded(installation.webSiteAddress.toUtf8());

        window.findChild<QAction*>(QLatin1String(objectName::webSiteAction))->trigger();
        window.findChild<QAction*>(QLatin1String(objectName::feedbackAction))->trigger();
        QWidget* statusBar = window.findChild<QWidget*>(QLatin1String(objectName::statusBar));
        // Four clicks add only three links to the two from the menu. The one at 0 opens the site
        // and the one at 570 the mail; of the two between, one opens nothing.
        for (const int x : {0, 235, 390, 570})
            QTest::mouseClick(statusBar, Qt::LeftButton, {}, QPoint(x, 9));
        QCOMPARE(m_links, QList<QUrl>({site, mail, site, mail, mail}));
    }

    // install.ini's addresses that are not a web site or a plain mail address open nothing, and
    // the status bar says why, from the menu and from the panels alike.
    void makerLinksThatAreNotWhatTheySeemOpenNothing()
    {
        QTemporaryDir programDir;
        makeProgramDir(programDir.path(), true);
        QFile ini(programDir.filePath(QStringLiteral("install.ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QByteArray bytes = ini.readAll();
        ini.close();
        // If the text to be replaced is not in the file, replace() changes nothing. The comparison
        // of webSiteAddress after the window is built shows that the new site address did arrive.
        bytes.replace("WebSiteAddress=https://voxlinga.example/", "WebSiteAddress=file:///etc/passwd");
        bytes.replace("FeedbackAddress=hi@vox.example", "FeedbackAddress=hi@vox.example?attach=/etc/passwd");
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(bytes);
        ini.close();

        MainWindow window(programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The address is loaded as it stands in the file. It is judged when the link is asked for
        // and not when the file is read.
        QCOMPARE(window.installation().webSiteAddress, QStringLiteral("file:///etc/passwd"));
        auto* statusBar = window.findChild<StatusBar*>(QLatin1String(objectName::statusBar));
        const QString site = QStringLiteral("网址不是 http 或 https 地址，未打开。");
        const QString mail = QStringLiteral("邮件地址无效，未打开。");
        window.findChild<QAction*>(QLatin1String(objectName::webSiteAction))->trigger();
        QCOMPARE(progressText(window), site);
        window.findChild<QAction*>(QLatin1String(objectName::feedbackAction))->trigger();
        QCOMPARE(progressText(window), mail);
        // The two notes differ, so alternating between site and mail shows that each command
        // writes its own note and that the panels refuse just as the menu does.
        QTest::mouseClick(statusBar, Qt::LeftButton, {}, QPoint(0, 9));
        QCOMPARE(progressText(window), site);
        QTest::mouseClick(statusBar, Qt::LeftButton, {}, QPoint(570, 9));
        QCOMPARE(progressText(window), mail);
        // The whole note is in the tool tip too, where the panel's width does not limit it.
        QCOMPARE(statusBar->toolTip(), mail);
        QVERIFY(m_links.isEmpty());
        QVERIFY(m_messages.isEmpty());
    }

    // Text from the dictionary or the text converted is shown as it is, never read as markup.
    void thePracticeWindowShowsOutsideTextAsText()
    {
        QFile settings(settingsPath()); // a learner whose range is known: the text's syllables show
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[ToneRange]\nTone1=1 23 23 23 23 23\nTone3=1 19 19 19 19 19\nTone4=1 16 15.5 15 14.5 14\n");
        settings.close();
        // Character and syllable both look like tags, and the window is built directly, since such
        // text could not come from the small dictionary of this folder.
        PracticeWindow practice({PracticeWord{{QStringLiteral("<b>字</b>")}, {QStringLiteral("<img src=x>si1")}}}, 0,
                                settingsPath());
        QStringList shown;
        for (const QLabel* label : practice.findChildren<QLabel*>()) {
            if (!label->text().contains(QLatin1String("<img")) && !label->text().contains(QStringLiteral("<b>字")))
                continue;
            shown << label->text();
            // A label passes if it is set to plain text, or if it decides by itself and Qt's own
            // test would not take this content for markup.
            QVERIFY2(label->textFormat() == Qt::PlainText ||
                         (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())),
                     qPrintable(label->text()));
        }
        // The character and the syllable on their labels; the message that names the syllable too.
        QVERIFY2(shown.contains(QStringLiteral("<b>字</b>")), qPrintable(shown.join(u'|')));
        // Without these two checks the loop could pass by finding no label at all. They require
        // that both texts are shown somewhere exactly as given.
        QVERIFY2(shown.contains(QStringLiteral("<img src=x>si1")), qPrintable(shown.join(u'|')));
    }

    void f7OpensThePracticeOnTheSyllableLastPlayed()
    {
        // A learner whose range is known already: the window opens on the text's syllables.
        QFile settings(settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[ToneRange]\nTone1=1 23 23 23 23 23\nTone3=1 19 19 19 19 19\nTone4=1 16 15.5 15 14.5 14\n");
        settings.close();
        MainWindow window(m_programDir.path(), settingsPath());
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::make_unique<RecordingOutput>()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.findChild<PracticeWindow*>()); // nothing of it before it opens
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("行天"));
        window.onConvert();
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        // Row 1 is 行(hong4), not the reading the text itself takes. The practice must open on the
        // syllable that was played and not on the one in context.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());

        // The sound may still be playing at this point. What counts is the button last pressed, so
        // nothing is waited for.
        QTest::keyClick(&window, Qt::Key_F7);
        auto* practice = window.findChild<PracticeWindow*>();
        QVERIFY(practice);
        QVERIFY(practice->isVisible());
        QCOMPARE(practice->windowTitle(), QStringLiteral("跟读练习"));
        QCOMPARE(practice->currentAnnotation(), QStringLiteral("行(hong4)"));
        // While open it follows the buttons, and its own keys move through the text.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
        QCOMPARE(practice->currentAnnotation(), QStringLiteral("天(tin1)"));
        // Going back from 天 leads to 行 as the text reads it, hang4. The hong4 chosen by the button
        // earlier was outside the text's own words.
        practice->previousWord();
        QCOMPARE(practice->currentAnnotation(), QStringLiteral("行(hang4)"));
    }

    // The text holds five words, 字, 天行, 中, 天行, 字, and three different ones. The position therefore
    // reads 1 / 3 up to 3 / 3.
    void thePracticeWindowStepsThroughTheTextsWords()
    {
        QFile settings(settingsPath());
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[ToneRange]\nTone1=1 23 23 23 23 23\nTone3=1 19 19 19 19 19\nTone4=1 16 15.5 15 14.5 14\n");
        settings.close();
        MainWindow window(m_programDir.path(), settingsPath());
        window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::make_unique<RecordingOutput>()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))
            ->setPlainText(QStringLiteral("字天行中天行字"));
        window.onConvert();
        QTest::keyClick(&window, Qt::Key_F7);
        auto* practice = window.findChild<PracticeWindow*>();
        QVERIFY(practice);
        // Each word once, in the order it first comes, as read in context: 行 hang4 is in none.
        const QStringList words{QStringLiteral("字(zi6)"), QStringLiteral("天行(tin1 hong4)"),
                                QStringLiteral("中(zung1)")};
        // Starts from the first word whatever the window opened on, so the steps below can be
        // counted.
        practice->showIndex(0);
        for (int i = 0; i < words.size(); ++i) {
            QCOMPARE(practice->currentAnnotation(), words[i]);
            QCOMPARE(practice->positionText(), QStringLiteral("%1 / %2").arg(i + 1).arg(words.size()));
            // Called after the last word too, where it must neither wrap round to the first nor
            // run past the end.
            practice->nextWord();
        }
        QCOMPARE(practice->currentAnnotation(), words.back()); // the last stays

        // A button chooses its word, or its character alone in a reading the text does not take.
        auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
        struct Click {
            QString button;
            QString shown;
        };
        // hong4 belongs to 行 inside the word, so the whole of 天行 is shown. hang4 is not used in
        // this text, so the character appears alone with it. 字 is a word of one character and
        // shows as itself.
        for (const Click& click : {Click{QStringLiteral("行(hong4)"), QStringLiteral("天行(tin1 hong4)")},
                                   Click{QStringLiteral("行(hang4)"), QStringLiteral("行(hang4)")},
                                   Click{QStringLiteral("字(zi6)"), QStringLiteral("字(zi6)")}}) {
            // Finds the first button with this caption; a syllable that occurs twice in the text
            // has several. A row of -1 would mean the caption is missing, which is checked before
            // the click.
            const int row = int(annotations(window).indexOf(click.button));
            QVERIFY2(row >= 0, qPrintable(click.button));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(row, 0)).center());
            QCOMPARE(practice->currentAnnotation(), click.shown);
        }

        // A new text brings its own words.
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("文"));
        window.onConvert();
        // The open window follows the conversion by itself and begins again at the first word of
        // the new text.
        QCOMPARE(practice->currentAnnotation(), QStringLiteral("文(man4)"));
        QCOMPARE(practice->positionText(), QStringLiteral("1 / 1"));
    }

    // The view and read-all share the session, so the entry being spoken is asked from there while
    // the rectangle comes from the view.
    void f8OpensTheReadingViewThatFollowsF2AndReadAll()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        auto output = std::make_unique<RecordingOutput>();
        RecordingOutput* heard = output.get();
        auto player = std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output));
        SyllablePlayer* speaking = player.get();
        window.setPlayer(std::move(player));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.findChild<ReadingWindow*>()); // nothing of it before F8
        auto* input = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        input->setPlainText(QStringLiteral("天行\n行"));
        window.onConvert();

        QTest::keyClick(&window, Qt::Key_F8);
        auto* reading = window.findChild<ReadingWindow*>();
        QVERIFY(reading);
        QVERIFY(QTest::qWaitForWindowExposed(reading));
        QCOMPARE(reading->windowTitle(), QStringLiteral("阅读视图"));
        QVERIFY(!reading->isModal());
        QCOMPARE(window.findChild<QAction*>(QLatin1String(objectName::readingViewAction))->text(),
                 QStringLiteral("阅读视图"));
        ReadingView* view = reading->view();
        // A click plays the reading in context: 行 of the word 天行.
        QSignalSpy idleAgain(speaking, &SyllablePlayer::playbackIdle);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->entryRect(1).center());
        QTRY_COMPARE(heard->written(), pcmOf("HONG4"));
        QTRY_VERIFY(!idleAgain.isEmpty());

        // Read-all marks each syllable here as it sounds.
        QList<std::ptrdiff_t> marked;
        bool idle = false;
        connect(speaking, &SyllablePlayer::syllableStarted, this, [&] {
            const std::ptrdiff_t entry = window.session().spokenEntry();
            // Gives -1 when nothing is being spoken or when the view has no place for the entry,
            // so either fault would show in the list. The three entries are the characters; the
            // line break between them has no number.
            marked << (entry >= 0 && !view->entryRect(std::size_t(entry)).isEmpty() ? entry : -1);
        });
        connect(speaking, &SyllablePlayer::playbackIdle, this, [&] { idle = true; });
        QTest::keyClick(&window, Qt::Key_F5);
        QTRY_VERIFY(idle);
        QCOMPARE(marked, QList<std::ptrdiff_t>({0, 1, 2}));

        // F2 shows the new text in the open view; F8 again brings the same window.
        input->setPlainText(QStringLiteral("字"));
        window.onConvert();
        QCOMPARE(window.session().reading().text(), QStringLiteral("字"));
        QVERIFY(!view->entryRect(0).isEmpty());
        // The new text has a single entry, so the second must have no place any more. The
        // rectangle left from the old text would give it away.
        QVERIFY(view->entryRect(1).isEmpty());
        QTest::keyClick(&window, Qt::Key_F8);
        QCOMPARE(window.findChildren<ReadingWindow*>().size(), 1);
    }

    // The action belongs to a converted text here, so the drill has syllables to take its first
    // pair from. Both words of the pair are tried, since the text's syllable may stand on either
    // side.
    void theListeningDrillBeginsWithTheTextAndItsEscClosesOnlyIt()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(QStringLiteral("天行"));
        window.onConvert();
        window.findChild<QAction*>(QLatin1String(objectName::listeningDrillAction))->trigger();
        auto* drill = window.findChild<ListeningDrillWindow*>();
        QVERIFY(drill);
        QVERIFY(QTest::qWaitForWindowActive(drill));
        QCOMPARE(drill->windowTitle(), QStringLiteral("听辨练习"));
        // The first pair holds one of the text's syllables.
        QVERIFY(drill->drill().fromText());
        // The play list is in lower case as the dictionary has it, hence the comparison without
        // regard to case.
        const QStringList text = window.session().conversion().playListNames();
        const SyllablePair& pair = drill->drill().pair();
        QVERIFY2(text.contains(pair.first, Qt::CaseInsensitive) || text.contains(pair.second, Qt::CaseInsensitive),
                 qPrintable(pair.first + u' ' + pair.second));
        QTest::keyClick(drill, Qt::Key_Escape);
        // Retried, because the window may be deleted only when the event loop runs again. The main
        // window stays open, unlike after Esc in an About window.
        QTRY_VERIFY(!window.findChild<ListeningDrillWindow*>());
        QVERIFY(window.isVisible());
    }

    // Changing the romanisation changes only what is shown. The display text, the syllable behind
    // each button and the play list keep the dictionary's spelling, on which playing depends.
    void theRomanisationChosenIsShownAndKept()
    {
        {
            MainWindow window(m_programDir.path(), settingsPath());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))
                ->setPlainText(QStringLiteral("行天"));
            window.onConvert();
            auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
            auto* jyutping = window.findChild<QAction*>(QStringLiteral("NRomanisation_jyutping"));
            QVERIFY(jyutping && jyutping->isChecked());
            QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("行(hong4)"));
            // The text has been converted already, and the new spelling must reach the buttons and
            // the lower box without another F2.
            window.findChild<QAction*>(QStringLiteral("NRomanisation_yale"))->trigger();
            QCOMPARE(list->model()->index(1, 0).data(PronunciationModel::CaptionRole).toString(),
                     QStringLiteral("行(hòhng)"));
            QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("行(hong4)"));
            QCOMPARE(window.session().spell(QStringLiteral("tin1")), QStringLiteral("tīn"));
            // The lower box is written anew in it; what sounds stays as the dictionary has it.
            auto* annotated = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
            QCOMPARE(annotated->annotatedText(), QStringLiteral("行(hàhng)行(hòhng)天(tīn)"));
            QCOMPARE(list->syllableAt(1), QStringLiteral("hong4"));
            QCOMPARE(window.playList(), QStringList({QStringLiteral("hang4"), QStringLiteral("tin1")}));
            // Ctrl+click on an annotation plays it, as typed text in the system does.
            auto output = std::make_unique<RecordingOutput>();
            // The player is set only here, after the checks on the spelling, so the recording
            // starts with the first Ctrl+click.
            RecordingOutput* heard = output.get();
            window.setPlayer(std::make_unique<SyllablePlayer>(SoundBank::builtIn(), std::move(output)));
            // The position is that of the syllable in the text, not a mouse place. The Yale hòhng
            // must be turned back into hong4 to find its recording.
            window.onAnnotatedCtrlClick(annotated->annotatedText().indexOf(QStringLiteral("hòhng")));
            QTRY_COMPARE(heard->written(), pcmOf("HONG4"));
            // Inserted at the caret, which stands at the start, so position 2 lies in the sih just
            // typed. The dictionary reads 字 as zi6, but si6 is heard: typed text is spoken as
            // written, in the romanisation chosen.
            annotated->textCursor().insertText(QStringLiteral("字(sih)"));
            window.onAnnotatedCtrlClick(2);
            QTRY_COMPARE(heard->written(), pcmOf("HONG4") + pcmOf("SI6"));
        }
        QVERIFY(settingsBytes(settingsPath()).contains("Romanisation=yale"));
        // A second window on the same settings file, built after the first is gone, as at the next
        // start of the program.
        MainWindow again(m_programDir.path(), settingsPath());
        QVERIFY(again.findChild<QAction*>(QStringLiteral("NRomanisation_yale"))->isChecked());
        QCOMPARE(again.session().spell(QStringLiteral("tin1")), QStringLiteral("tīn"));
    }

    // The two boxes have sizes of their own, both starting from 13 pixels. The window's size is
    // compared at the end, since its layout is fixed and must not grow with the text.
    void ctrlKeysAndWheelSizeTheBoxesTextButNotTheWindow()
    {
        MainWindow window(m_programDir.path(), settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QSize size = window.size();
        auto* input = window.findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit));
        input->setFocus();
        auto* annotated = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        QCOMPARE(input->font().pixelSize(), 13);
        QTest::keyClick(input, Qt::Key_Plus, Qt::ControlModifier);
        // The equals key counts as plus, as it shares a key with it on many keyboards. Two presses
        // bring 13 to 15.
        QTest::keyClick(input, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(input->font().pixelSize(), 15);
        QCOMPARE(annotated->font().pixelSize(), 13);
        // A wheel notch is 120 units, so 240 are two steps: 13 to 15. The event goes to the
        // viewport, where a mouse over the text would send it.
        QWheelEvent wheel(QPointF(20, 20), annotated->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, 240),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(annotated->viewport(), &wheel);
        QCOMPARE(annotated->font().pixelSize(), 15);
        annotated->setFocus();
        QTest::keyClick(annotated, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(annotated->font().pixelSize(), 14);
        QCOMPARE(window.size(), size);
        input->setFocus();
        const QByteArray kept = settingsBytes(settingsPath());
        // Already in the file while the window is open. Each box has its own key, so neither size
        // overwrites the other.
        QVERIFY(kept.contains("[TextSize]\nInputBox=15\nAnnotatedBox=14\n"));
        // Ctrl+0 returns the box with the focus to its starting size. The other keeps its 14,
        // which the next window must then read from the file.
        QTest::keyClick(input, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(input->font().pixelSize(), 13);
        MainWindow again(m_programDir.path(), settingsPath());
        QCOMPARE(again.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit))->font().pixelSize(), 14);
    }
};

// The program's own application class is needed and not a plain QApplication: it catches
// exceptions that leave an event handler, which one of the cases relies on. The test object is
// declared after it and so is destroyed first.
int main(int argc, char** argv)
{
    VoxlingaApplication application(argc, argv);
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
