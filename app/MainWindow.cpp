#include "MainWindow.h"

#include "AboutDialog.h"
#include "AnnotatedTextEdit.h"
#include "Annotation.h"
#include "Artwork.h"
#include "BackgroundConversion.h"
#include "Conversion.h"
#include "CorrectionDialogs.h"
#include "FirstPaint.h"
#include "Fonts.h"
#include "InterfaceLanguage.h"
#include "ListeningDrillWindow.h"
#include "MakerLinks.h"
#include "MessageBoxes.h"
#include "ObjectNames.h"
#include "PracticeWindow.h"
#include "PronunciationList.h"
#include "ReadingPace.h"
#include "ReadingWindow.h"
#include "Romanisation.h"
#include "SnappingSplitter.h"
#include "StatusBar.h"
#include "StudyCardsExport.h"
#include "SyllablePlayer.h"
#include "TextZoom.h"
#include "WindowGeometry.h"
#include "WindowManagerHints.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <qdrawutil.h>

#include <exception>
#include <iostream>
#include <random>
#include <string_view>
#include <utility>

namespace voxlinga {
namespace {

const char* const kStartupFailureText =
    QT_TRANSLATE_NOOP("voxlinga::MainWindow", "系统数据库文件损坏，请重新安装软件！");
const char* const kStartupFailureCaption = QT_TRANSLATE_NOOP("voxlinga::MainWindow", "系统提示");
constexpr int kProgressPanel = 1; // the middle panel tells how a large conversion goes
// The middle panel's note while sound cannot be played; the status bar's tip holds the reason.
const char* const kSoundFailedNote = QT_TRANSLATE_NOOP("voxlinga::MainWindow", "无法播放声音");
// The middle panel's note after a conversion of a text without a character that has a reading.
const char* const kNothingFoundNote = QT_TRANSLATE_NOOP("voxlinga::MainWindow", "没有可注音的汉字");
// The dictionary's message for damaged words, which the window shows in the learner's language.
constexpr std::string_view kWordsUnusable =
    QT_TRANSLATE_NOOP("voxlinga::MainWindow", "系统数据库文件的词语表损坏，现逐字注音和朗读，请重新安装软件！");
static_assert(kWordsUnusable == Words::kUnusableMessage, "the translated text is the dictionary's own");

// A panel's caption with a lowered outer and a raised inner bevel, one pixel each.
class BevelledLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
        qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
    }
};

QAction* makeAction(QObject* parent, const char* name, const QString& caption, const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The keys work from every window of the program, the About windows included.
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    return action;
}

// Qt frees a paragraph's layout after painting it, and the caret's every blink then takes
// the whole paragraph apart again to find its place: a 5 MB line kept a core a third busy.
// Long paragraphs of the box keep their layout instead; each blink allocated as much anyway.
void keepLongParagraphLayouts(QPlainTextEdit* edit)
{
    constexpr int kLongParagraph = 10'000; // characters
    QTextDocument* document = edit->document();
    QObject::connect(document, &QTextDocument::contentsChange, edit, [document](int position, int, int added) {
        const QTextBlock last = document->findBlock(position + added);
        for (QTextBlock block = document->findBlock(position); block.isValid(); block = block.next()) {
            if (block.length() > kLongParagraph)
                block.layout()->setCacheEnabled(true);
            if (block == last)
                break;
        }
    });
}

// What the conversion says of a place in the lower box: nothing where the place, or the annotation
// it falls in, was edited since the conversion.
AnnotationHit conversionHit(const ConversionResult& conversion, const AnnotatedTextEdit& box, qsizetype position)
{
    const qsizetype shown = box.shownPosition(position);
    const AnnotationHit hit = shown >= 0 ? conversion.hitTest(shown) : AnnotationHit();
    if (hit.pronunciation < 0)
        return hit;
    const AnnotationSpan span = conversion.annotationSpan(std::size_t(hit.pronunciation));
    return box.isAsShown(span.start, span.length()) ? hit : AnnotationHit();
}

} // namespace

MainWindow::MainWindow(const QString& programDir, const QString& settingsPath, QWidget* parent)
    : MainWindow(Installation::startLoading(programDir), programDir, settingsPath, parent)
{
}

MainWindow::MainWindow(Installation::Pending installation, const QString& programDir, const QString& settingsPath,
                       QWidget* parent)
    : QMainWindow(parent), m_positionSettings(settingsPath), m_readingSettings(settingsPath),
      m_viewSettings(settingsPath), m_installation(std::move(installation), programDir),
      m_backgroundConversion(m_installation, {[this](int percent) { showConversionProgress(percent); },
                                              [this](BackgroundConversion::Converted converted) {
                                                  finishConversion(std::move(converted));
                                              },
                                              [this](const std::exception_ptr& error) { failConversion(error); }})
{
    // The dictionary loads while the widgets are built; finishStartup waits for it.
    setObjectName(QLatin1String(objectName::mainWindow));
    setWindowTitle(QStringLiteral("Voxlinga"));
    // The small sizes are enough for a window; the desktop takes the large icon from the icon theme.
    setWindowIcon(artworkIcon({":/icons/voxlinga-32.png", ":/icons/voxlinga-48.png"}));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Every widget gets the window font unless it asks for another, the About windows and
    // message boxes included, so start-up opens no other face. The window sets it on itself
    // as well: then the application's font change, delivered later, lays nothing out again.
    const QFont formFont = windowFont();
    QApplication::setFont(formFont);
    setFont(formFont);
    createActions();
    createMenu();
    auto* client = new QWidget(this);
    client->setObjectName(QLatin1String(objectName::clientArea));
    client->setFixedSize(windowGeometry::clientWidth, windowGeometry::clientHeight);
    createToolBar(client);
    createPanels(client);
    chooseRomanisation(fromKey(m_readingSettings.readRomanisation()).value_or(Romanisation::Jyutping), false);
    createStatusBar(client);
    setCentralWidget(client);
    // Fixed size: the menu bar's height on top of the client area, nothing resizable.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The size is settled before the window is placed: a resize after the window exists would
    // make Qt place the client area, not the frame, at the stored position.
    ensurePolished();
    layout()->activate();

    // The session speaks through the player, made at the first sound.
    m_session.setSpeaker([this](const PlayList& playList, Pace pace) {
        return pace == Pace::Whole && playList.syllables.size() == 1 ? player().playSyllable(playList.syllables.front())
                                                                     : player().readAloud(playList, pace);
    });
    connect(&m_session, &ReadingSession::spokenEntryChanged, this, &MainWindow::showSpokenCharacter);
    connect(&m_session, &ReadingSession::soundRequested, this, [this] { setSounding(true); });
    // Every view offers to correct the reading under the pointer; a correction reads the text again.
    // Queued: the dialog opens once the view's menu is gone.
    connect(&m_session, &ReadingSession::correctionRequested, this, [this](std::size_t entry) {
        QMetaObject::invokeMethod(
            this, [this, entry] { correctReading(entry); }, Qt::QueuedConnection);
    });
    connect(m_annotatedEdit, &AnnotatedTextEdit::contextMenuOpening, this, [this](QMenu* menu, qsizetype position) {
        const AnnotationHit hit = conversionHit(m_session.conversion(), *m_annotatedEdit, position);
        if (hit.pronunciation >= 0)
            addCorrectionCommand(menu, hit.entry);
    });
    connect(m_pronunciationList, &PronunciationListView::contextMenuOpening, this, [this](QMenu* menu, int row) {
        if (row >= 0 && std::size_t(row) < m_session.conversion().pronunciationCount())
            addCorrectionCommand(menu, m_session.conversion().playListIndexOf(std::uint32_t(row)));
    });
    connect(&m_userReadings, &UserReadings::changed, this, &MainWindow::rewriteShownConversion);
    connect(&m_userReadings, &UserReadings::badLinesSkipped, this,
            [this](const QString& note) { m_statusBar->setPanelText(kProgressPanel, note); });
    // A session that ends may quit the program without closing the window: the text is kept when
    // the session asks for the program's data, and as the program quits.
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { keepText(); });
#endif
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::keepText);

    finishStartup();
}

MainWindow::~MainWindow()
{
    // The words' load is waited for as the window goes: it ends at its next rows.
    m_installation.cancelWords();
    cancelConversion(QString());
}

void MainWindow::createActions()
{
    m_convertAction = makeAction(this, objectName::convertAction, tr("文本转换"), QKeySequence(Qt::Key_F2));
    m_readAllAction = makeAction(this, objectName::readAllAction, tr("朗读全文         "), QKeySequence(Qt::Key_F5));
    m_exitAction = makeAction(this, objectName::exitAction, tr("退出            "), QKeySequence(Qt::Key_Escape));
    m_stopAction = makeAction(this, objectName::stopAction, tr("停止朗读"), QKeySequence(Qt::Key_F6));
    m_aboutAction = makeAction(this, objectName::aboutAction, tr("关于"));
    m_feedbackAction = makeAction(this, objectName::feedbackAction, tr("意见或建议"));
    m_webSiteAction = makeAction(this, objectName::webSiteAction, tr("访问作者网站    "));
    m_practiceAction = makeAction(this, objectName::practiceAction, tr("跟读练习"), QKeySequence(Qt::Key_F7));
    connect(m_convertAction, &QAction::triggered, this, &MainWindow::onConvert);
    connect(m_readAllAction, &QAction::triggered, this, &MainWindow::onReadAll);
    connect(m_exitAction, &QAction::triggered, this, &MainWindow::onExit);
    connect(m_stopAction, &QAction::triggered, this, &MainWindow::onStop);
    connect(m_aboutAction, &QAction::triggered, this, &MainWindow::onAbout);
    connect(m_feedbackAction, &QAction::triggered, this, &MainWindow::onFeedback);
    connect(m_webSiteAction, &QAction::triggered, this, &MainWindow::onWebSite);
    connect(m_practiceAction, &QAction::triggered, this, &MainWindow::onPractice);
    m_readingViewAction = makeAction(this, objectName::readingViewAction, tr("阅读视图"), QKeySequence(Qt::Key_F8));
    connect(m_readingViewAction, &QAction::triggered, this, &MainWindow::onReadingView);
    m_listeningDrillAction = makeAction(this, objectName::listeningDrillAction, tr("听辨练习"));
    connect(m_listeningDrillAction, &QAction::triggered, this, &MainWindow::onListeningDrill);
    m_studyCardsAction = makeAction(this, objectName::studyCardsAction, tr("导出 Anki 学习卡片…"));
    connect(m_studyCardsAction, &QAction::triggered, this, &MainWindow::onStudyCards);
    m_userReadingsAction = makeAction(this, objectName::userReadingsAction, tr("我的读音更正…"));
    connect(m_userReadingsAction, &QAction::triggered, this, &MainWindow::onUserReadings);
    // The reading speed, one of two, as last chosen.
    m_normalSpeedAction = makeAction(this, objectName::normalSpeedAction, tr("正常速度"));
    m_slowSpeedAction = makeAction(this, objectName::slowSpeedAction, tr("慢速"));
    auto* speeds = new QActionGroup(this);
    for (QAction* speed : {m_normalSpeedAction, m_slowSpeedAction}) {
        speed->setCheckable(true);
        speeds->addAction(speed);
    }
    m_session.setPace(m_readingSettings.readSpeed() == ReadingSettings::Speed::Slow ? Pace::Slow : Pace::Reading);
    (m_session.pace() == Pace::Slow ? m_slowSpeedAction : m_normalSpeedAction)->setChecked(true);
    connect(m_normalSpeedAction, &QAction::triggered, this, [this] { choosePace(Pace::Reading); });
    connect(m_slowSpeedAction, &QAction::triggered, this, [this] { choosePace(Pace::Slow); });
    // Esc while a large text converts cancels the conversion instead of ending the program.
    m_exitAction->installEventFilter(this);
}

void MainWindow::createMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QLatin1String(objectName::menuBar));
    QMenu* functions = bar->addMenu(tr("功能"));
    functions->setObjectName(QLatin1String(objectName::functionMenu));
    functions->addAction(m_convertAction);
    functions->addAction(m_readAllAction);
    functions->addAction(m_stopAction);
    QMenu* speeds = functions->addMenu(tr("朗读速度"));
    speeds->setObjectName(QLatin1String(objectName::speedMenu));
    speeds->addAction(m_normalSpeedAction);
    speeds->addAction(m_slowSpeedAction);
    functions->addAction(m_practiceAction);
    functions->addAction(m_listeningDrillAction);
    functions->addAction(m_readingViewAction);
    functions->addAction(m_studyCardsAction);
    functions->addAction(m_userReadingsAction);
    addRomanisationMenu(functions);
    functions->addSeparator()->setObjectName(QLatin1String(objectName::exitSeparator));
    functions->addAction(m_exitAction);
    QMenu* help = bar->addMenu(tr("帮助"));
    help->setObjectName(QLatin1String(objectName::helpMenu));
    help->addAction(m_aboutAction);
    help->addSeparator()->setObjectName(QLatin1String(objectName::feedbackSeparator));
    help->addAction(m_feedbackAction);
    help->addAction(m_webSiteAction);
    help->addSeparator()->setObjectName(QLatin1String(objectName::languageSeparator));
    addLanguageMenu(help, m_positionSettings.filePath(), this);
}

void MainWindow::addRomanisationMenu(QMenu* functions)
{
    QMenu* menu = functions->addMenu(tr("拼音方案"));
    menu->setObjectName(QLatin1String(objectName::romanisationMenu));
    auto* systems = new QActionGroup(this);
    const Romanisation chosen = fromKey(m_readingSettings.readRomanisation()).value_or(Romanisation::Jyutping);
    for (const Romanisation system : kRomanisations) {
        QAction* action = menu->addAction(displayName(system));
        action->setObjectName(QLatin1String(objectName::romanisationActionPrefix) + keyOf(system));
        action->setCheckable(true);
        action->setChecked(system == chosen);
        systems->addAction(action);
        connect(action, &QAction::triggered, this, [this, system] { chooseRomanisation(system, true); });
    }
}

void MainWindow::chooseRomanisation(Romanisation system, bool keep)
{
    const Spelling spelling = spellingFor(system);
    m_romanisation = system;
    m_session.setSpelling(spelling);
    m_pronunciationList->pronunciationModel()->setSpelling(spelling);
    if (!keep)
        return;
    rewriteShownConversion();
    try {
        m_readingSettings.writeRomanisation(keyOf(system));
    } catch (const std::exception& error) {
        showWarning(this, error);
    }
}

void MainWindow::createToolBar(QWidget* client)
{
    m_toolBar = new QToolBar(client);
    m_toolBar->setObjectName(QLatin1String(objectName::toolBar));
    m_toolBar->setGeometry(windowGeometry::toolBar);
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(windowGeometry::toolIconSize, windowGeometry::toolIconSize));
    m_toolBar->setContentsMargins(0, 0, 0, 0);
    m_toolBar->layout()->setContentsMargins(0, 0, 0, 0);
    m_toolBar->layout()->setSpacing(0);
    // The buttons carry the menu's own actions, so a command has one handler, one shortcut
    // and one enabled state; the caption is the action's icon text, without the menu's padding.
    auto addButton = [this](const char* name, QAction* action, const QString& caption, const char* picture) {
        action->setIconText(caption);
        action->setIcon(artworkIcon({picture}));
        action->setIconVisibleInMenu(false);
        auto* button = new QToolButton(m_toolBar);
        button->setObjectName(QLatin1String(name));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setFixedSize(windowGeometry::toolButtonSize);
        m_toolBar->addWidget(button);
        return button;
    };
    m_convertButton = addButton(objectName::convertButton, m_convertAction, tr("文本转换"), ":/toolbar/convert.png");
    m_readAllButton = addButton(objectName::readAllButton, m_readAllAction, tr("朗读全文"), ":/toolbar/read.png");
    // Stop has a button of its own rather than the menu's action: F6 and the menu also cancel a
    // conversion, when no sound plays and the button is disabled.
    m_stopButton = new QToolButton(m_toolBar);
    m_stopButton->setObjectName(QLatin1String(objectName::stopButton));
    m_stopButton->setText(tr("停止朗读", "tool button, as narrow as the other two"));
    m_stopButton->setToolTip(m_stopAction->text());
    m_stopButton->setIcon(artworkIcon({":/toolbar/stop.png"}));
    m_stopButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_stopButton->setAutoRaise(true);
    m_stopButton->setFixedSize(windowGeometry::toolButtonSize);
    m_stopButton->setEnabled(false);
    connect(m_stopButton, &QToolButton::clicked, this, &MainWindow::onStop);
    m_toolBar->addWidget(m_stopButton);
}

void MainWindow::createPanels(QWidget* client)
{
    auto* textPanel = new QFrame(client);
    textPanel->setObjectName(QLatin1String(objectName::textPanel));
    textPanel->setGeometry(windowGeometry::textPanel);

    m_splitter = new SnappingSplitter(windowGeometry::leastBoxHeight, textPanel);
    m_splitter->setObjectName(QLatin1String(objectName::splitter));
    m_splitter->setGeometry(QRect(QPoint(0, 0), windowGeometry::textPanel.size()));
    m_splitter->setHandleWidth(windowGeometry::splitterHandleWidth);
    m_splitter->setOpaqueResize(false); // a line follows the mouse; the boxes change on release

    m_inputEdit = new QPlainTextEdit(m_splitter);
    m_inputEdit->setObjectName(QLatin1String(objectName::inputEdit));
    const QFont textFont = songFont(13);
    m_inputEdit->setFont(textFont);
    m_inputEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_inputEdit->setMinimumHeight(windowGeometry::leastBoxHeight);
    keepLongParagraphLayouts(m_inputEdit);
    connect(m_inputEdit->document(), &QTextDocument::contentsChanged, this, [this] { ++m_inputChanges; });
    // The text the learner left, else the first sentence: on a first start, or when the box was
    // left empty (an empty text kept stands for none).
    m_inputEdit->setPlainText(m_keptText.restore(tr("请在此输入需要发音的文字。")));
    m_keptChanges = m_inputChanges;

    m_annotatedEdit = new AnnotatedTextEdit(m_splitter);
    m_annotatedEdit->setObjectName(QLatin1String(objectName::annotatedEdit));
    m_annotatedEdit->setFont(textFont);
    m_annotatedEdit->setMinimumHeight(windowGeometry::leastBoxHeight);

    m_splitter->addWidget(m_inputEdit);
    m_splitter->addWidget(m_annotatedEdit);
    m_splitter->setCollapsible(0, true); // the input may be shut, the results not
    m_splitter->setCollapsible(1, false);
    m_splitter->setSizes({windowGeometry::inputBoxHeight, windowGeometry::annotatedBoxHeight});
    m_splitter->handle(1)->setObjectName(QLatin1String(objectName::splitterHandle));

    auto* listPanel = new QFrame(client);
    listPanel->setObjectName(QLatin1String(objectName::listPanel));
    listPanel->setGeometry(windowGeometry::listPanel);

    m_listHeader = new BevelledLabel(tr("发音列表"), listPanel);
    m_listHeader->setObjectName(QLatin1String(objectName::listHeader));
    m_listHeader->setGeometry(windowGeometry::listHeader);
    m_listHeader->setAlignment(Qt::AlignCenter);
    m_listHeader->setFont(songFont(13, true));
    QPalette headerPalette = m_listHeader->palette();
    headerPalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    m_listHeader->setPalette(headerPalette);

    m_pronunciationList = new PronunciationListView(listPanel);
    m_pronunciationList->setObjectName(QLatin1String(objectName::pronunciationList));
    m_pronunciationList->setGeometry(windowGeometry::list);
    m_pronunciationList->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pronunciationList->setLineWidth(1);
    QFont buttonFont = font();
    buttonFont.setPointSize(10);
    m_pronunciationList->setFont(buttonFont);
    connect(m_pronunciationList, &PronunciationListView::buttonClicked, this, &MainWindow::onPronunciationButton);

    connect(m_annotatedEdit, &AnnotatedTextEdit::characterCtrlClicked, this, &MainWindow::onAnnotatedCtrlClick);
    connect(m_annotatedEdit, &AnnotatedTextEdit::characterCtrlShiftClicked, this,
            &MainWindow::onAnnotatedCtrlShiftClick);

    // Tab and Shift+Tab go round the input, the annotated text and the buttons.
    m_inputEdit->setTabChangesFocus(true);
    m_annotatedEdit->setTabChangesFocus(true);
    setTabOrder(m_inputEdit, m_annotatedEdit);
    setTabOrder(m_annotatedEdit, m_pronunciationList);

    makeZoomable(m_inputEdit, ViewSettings::TextPlace::InputBox);
    makeZoomable(m_annotatedEdit, ViewSettings::TextPlace::AnnotatedBox);
}

void MainWindow::makeZoomable(QPlainTextEdit* box, ViewSettings::TextPlace place)
{
    auto* zoom = new TextZoom(box, box->font().pixelSize(), [this, place](int pixels) {
        try {
            m_viewSettings.writeTextSize(place, pixels);
        } catch (const std::exception& error) {
            // The size still applies until the program ends.
            showWarning(this, error);
        }
    });
    if (const auto pixels = m_viewSettings.readTextSize(place))
        zoom->setPixels(*pixels, false); // as the learner left it
}

void MainWindow::createStatusBar(QWidget* client)
{
    m_statusBar = new StatusBar(client);
    m_statusBar->setObjectName(QLatin1String(objectName::statusBar));
    m_statusBar->setGeometry(windowGeometry::statusBar);
    connect(m_statusBar, &StatusBar::panelClicked, this, &MainWindow::onStatusPanelClicked);
}

void MainWindow::finishStartup()
{
    // The position first, so the window is placed even when the dictionary fails.
    move(m_positionSettings.readPosition());
    try {
        m_installation.finishLoading();
    } catch (const std::exception& error) {
        // Whatever went wrong, the user can only reinstall: one fixed message, then the end.
        // The reason goes to standard error, for whoever looks into it.
        std::cerr << "voxlinga: " << error.what() << '\n';
        showMessage(this, {QMessageBox::Warning, tr(kStartupFailureCaption), tr(kStartupFailureText)});
        m_startupFailed = true;
        return;
    }
    m_statusBar->setPanels({std::begin(windowGeometry::statusPanelWidths), std::end(windowGeometry::statusPanelWidths)},
                           {installation().webSiteAddress, QString(), installation().feedbackAddress});
    connect(&m_installation, &Installation::wordsUnusable, this, &MainWindow::tellWordsUnusable);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    forbidResizing(this); // before the window is mapped, so the frame never offers to maximise
    if (!m_startupFailed)
        m_installation.loadWordsOnceExposed(windowHandle());
    // Run once the window is mapped, while the window manager frames it.
    if (!std::exchange(m_shownBefore, true))
        QMetaObject::invokeMethod(
            this, [this] { prepareFirstPaint(*this); }, Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_exitAction && event->type() == QEvent::Shortcut && isConverting()) {
        cancelConversion(cancelledNote());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::tellWordsUnusable()
{
    showMessage(this, {QMessageBox::Warning, tr(kStartupFailureCaption), tr(kWordsUnusable.data())});
}

void MainWindow::onConvert()
{
    // A conversion still running gives way to this one.
    cancelConversion(QString());
    if (m_inputEdit->document()->characterCount() > kLargeText) {
        // The document's own text, in one copy; its paragraph ends become line breaks on the
        // conversion's thread.
        startConversion(m_inputEdit->document()->toRawText());
        return;
    }
    const QString text = m_inputEdit->toPlainText();
    const quint64 changes = m_inputChanges;
    // The old results go before the new ones come, whatever happens in between.
    m_annotatedEdit->clear();
    m_session.clear();
    m_pronunciationList->pronunciationModel()->clear();
    const ConvertedText converted = convertText(text, m_installation.dictionary(), m_installation.words(), 0,
                                                m_session.spelling(), m_userReadings.corrections().get());
    showConversion(text, converted.result, converted.annotatedText, {});
    m_convertedChanges = changes;
}

void MainWindow::showConversion(QString text, std::shared_ptr<const ConversionResult> result,
                                const QString& annotatedText, AnnotatedTextEdit::PreparedText prepared)
{
    // The text goes to the box; the list, the marks, read-all and Ctrl+click all read the one result.
    m_session.setConversion(std::move(text), std::move(result));
    if (prepared.document)
        m_annotatedEdit->showPreparedText(std::move(prepared));
    else
        m_annotatedEdit->setAnnotatedText(annotatedText);
    m_pronunciationList->pronunciationModel()->setConversion(m_session.sharedConversion());
    m_pronunciationList->scrollToTop();
    if (m_session.conversion().pronunciationCount() == 0)
        m_statusBar->setPanelText(kProgressPanel, tr(kNothingFoundNote));
    else if (m_statusBar->panelText(kProgressPanel) == tr(kNothingFoundNote))
        m_statusBar->setPanelText(kProgressPanel, QString());
    // The annotation of each reading in context drawn in a colour of its own, as the buttons are
    // bold, and of each rare reading muted, as its button is.
    m_annotatedEdit->setMarks([conversion = m_session.sharedConversion()](qsizetype from, qsizetype to,
                                                                          std::vector<AnnotatedTextEdit::Mark>& marks) {
        const auto [first, end] = conversion->pronunciationsInAnnotations(from, to);
        for (std::size_t row = first; row < end; ++row) {
            const Pronunciation& pronunciation = conversion->pronunciation(row);
            if (pronunciation.inContext || pronunciation.rare) {
                const AnnotationSpan span = conversion->annotationSpan(row);
                marks.push_back({span.start, span.length(), pronunciation.rare});
            }
        }
    });
}

void MainWindow::rewriteShownConversion()
{
    // The text on show converted again, its annotations written anew; the upper box's changes
    // since it was converted are still changes.
    QString text = m_session.reading().text();
    if (text.isEmpty() || isConverting())
        return;
    if (text.size() >= kLargeText) {
        startConversion(std::move(text), m_convertedChanges);
        return;
    }
    const ConvertedText converted = convertText(text, m_installation.dictionary(), m_installation.words(), 0,
                                                m_session.spelling(), m_userReadings.corrections().get());
    showConversion(std::move(text), converted.result, converted.annotatedText, {});
}

QString MainWindow::jyutpingOf(const QString& written) const
{
    if (m_romanisation == Romanisation::Jyutping)
        return written;
    try {
        return toJyutping(written, m_romanisation);
    } catch (const std::invalid_argument&) {
        return written; // not the system's: perhaps typed in Jyutping
    }
}

void MainWindow::startConversion(QString text)
{
    startConversion(std::move(text), m_inputChanges);
}

void MainWindow::startConversion(QString text, quint64 changes)
{
    // The boxes keep what they hold until the results are ready, so that cancelling leaves
    // them as they were. The thread converts, wraps and fills a document for the lower box;
    // the window then only swaps it in.
    m_conversionChanges = changes;
    m_backgroundConversion.start(std::move(text), m_annotatedEdit->textSettings(), m_session.spelling(),
                                 m_userReadings.corrections());
    showConversionProgress(0);
}

void MainWindow::showConversionProgress(int percent)
{
    m_statusBar->setPanelText(kProgressPanel, tr("正在转换… %1%（F6 取消）").arg(percent));
}

void MainWindow::finishConversion(BackgroundConversion::Converted converted)
{
    m_statusBar->setPanelText(kProgressPanel, QString());
    showConversion(std::move(converted.plainText), std::move(converted.result), QString(), std::move(converted.text));
    m_convertedChanges = m_conversionChanges;
    emit conversionEnded(true);
}

void MainWindow::failConversion(const std::exception_ptr& error)
{
    m_statusBar->setPanelText(kProgressPanel, tr("转换失败"));
    emit conversionEnded(false);
    std::rethrow_exception(error); // the application shows it, as for any command
}

void MainWindow::cancelConversion(const QString& note)
{
    if (!m_backgroundConversion.cancel())
        return;
    m_statusBar->setPanelText(kProgressPanel, note);
    emit conversionEnded(false);
}

QString MainWindow::cancelledNote() const
{
    // The boxes keep what they showed before; the note says so when that was a result.
    return m_session.reading().text().isEmpty() ? tr("转换已取消") : tr("已取消，仍显示上次结果");
}

void MainWindow::showSpokenCharacter(std::ptrdiff_t playListIndex)
{
    if (playListIndex < 0) {
        m_pronunciationList->setHighlightedRow(-1);
        m_annotatedEdit->setSpokenRange(0, 0);
        return;
    }
    const ConversionResult& conversion = m_session.conversion();
    const std::uint32_t row = conversion.playedPronunciation(static_cast<std::size_t>(playListIndex));
    m_pronunciationList->setHighlightedRow(static_cast<int>(row));
    m_pronunciationList->scrollTo(m_pronunciationList->model()->index(static_cast<int>(row), 0));
    const AnnotationSpan span = conversion.annotationSpan(row);
    m_annotatedEdit->setSpokenRange(span.start, span.length());
}

void MainWindow::onAnnotatedCtrlClick(qsizetype position)
{
    QString syllable;
    qsizetype row = -1;
    const ConversionResult& conversion = m_session.conversion();
    const AnnotationHit hit = conversionHit(conversion, *m_annotatedEdit, position);
    if (hit.pronunciation >= 0) {
        if (hit.onCharacter) {
            syllable = conversion.playedSyllable(hit.entry);
            row = conversion.playedPronunciation(hit.entry);
        } else {
            row = hit.pronunciation;
            syllable = conversion.syllableOf(conversion.pronunciation(std::size_t(row)));
        }
    } else if (m_annotatedEdit->document()->isModified()) {
        // Edited text: the annotation clicked, read from the text itself.
        syllable = jyutpingOf(writtenSyllableAt(m_annotatedEdit->annotatedText(), position));
    }
    if (syllable.isEmpty())
        return;
    m_session.playSyllable(syllable);
    if (row >= 0)
        m_pronunciationList->scrollTo(m_pronunciationList->model()->index(int(row), 0));
}

void MainWindow::onAnnotatedCtrlShiftClick(qsizetype position)
{
    // Where the user has edited the place clicked its word is no longer known: the annotation alone.
    const AnnotationHit hit = conversionHit(m_session.conversion(), *m_annotatedEdit, position);
    if (hit.pronunciation < 0) {
        onAnnotatedCtrlClick(position);
        return;
    }
    m_session.readWord(hit.entry);
}

void MainWindow::setPlayer(std::unique_ptr<SyllablePlayer> player)
{
    m_player = std::move(player);
    connect(m_player.get(), &SyllablePlayer::playbackFailed, this, [this](const QString& message) {
        setSounding(false);
        showMessage(this, {QMessageBox::Warning, QCoreApplication::applicationName(), message});
    });
    // After that message, each press that cannot sound says so where it does not stop the learner.
    connect(m_player.get(), &SyllablePlayer::playbackFailedAgain, this, [this](const QString& message) {
        setSounding(false);
        m_statusBar->setPanelText(kProgressPanel, tr(kSoundFailedNote));
        m_statusBar->setToolTip(message);
    });
    connect(m_player.get(), &SyllablePlayer::syllableStarted, this, [this] {
        if (m_statusBar->panelText(kProgressPanel) == tr(kSoundFailedNote)) {
            m_statusBar->setPanelText(kProgressPanel, QString());
            m_statusBar->setToolTip(QString());
        }
    });
    connect(m_player.get(), &SyllablePlayer::syllableStarted, &m_session, &ReadingSession::follow);
    connect(m_player.get(), &SyllablePlayer::playbackIdle, this, [this] {
        m_session.stopFollowing();
        setSounding(false);
    });
}

void MainWindow::setSounding(bool sounding)
{
    m_stopButton->setEnabled(sounding);
}

SyllablePlayer& MainWindow::player()
{
    // Made on first use, so a window that never speaks never touches the sound server.
    if (!m_player)
        setPlayer(std::make_unique<SyllablePlayer>());
    return *m_player;
}

void MainWindow::onReadAll()
{
    // A selection in either box reads only its characters, the box with the focus first.
    const auto lower = m_annotatedEdit->selectedRange();
    const QTextCursor upper = m_inputEdit->textCursor();
    const bool lowerFirst = !m_inputEdit->hasFocus();
    for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == lowerFirst && lower.second > lower.first) {
            if (!m_annotatedEdit->document()->isModified()) {
                const auto [first, end] = m_session.conversion().entriesInAnnotations(lower.first, lower.second);
                m_session.readEntries(first, end);
            } else {
                // Where the text was edited only what it says is known: each syllable selected, as written.
                const QString selected = m_annotatedEdit->annotatedText().mid(lower.first, lower.second - lower.first);
                QStringList syllables = writtenSyllables(selected);
                for (QString& syllable : syllables)
                    syllable = jyutpingOf(syllable);
                m_session.readSyllables(syllables);
            }
            return;
        }
        if ((turn == 0) != lowerFirst && upper.hasSelection()) {
            // The box's text as it was converted: the play list's places in it are known.
            if (m_convertedChanges == m_inputChanges && !isConverting()) {
                const auto [first, end] =
                    m_session.conversion().entriesInText(upper.selectionStart(), upper.selectionEnd());
                m_session.readEntries(first, end);
            } else {
                m_session.readSyllables(upperSelectionPlayList(upper.selectionStart(), upper.selectionEnd()));
            }
            return;
        }
    }
    m_session.readAll();
}

PlayList MainWindow::upperSelectionPlayList(qsizetype from, qsizetype to)
{
    // The whole text converted afresh for its context, unless it is a book, when the selection
    // is read on its own.
    QString text = m_inputEdit->toPlainText();
    if (text.size() >= kLargeText) {
        text = text.mid(from, to - from);
        from = 0;
        to = text.size();
    }
    const ConvertedText converted = convertText(text, m_installation.dictionary(), m_installation.words(), 0, {},
                                                m_userReadings.corrections().get());
    return ReadingSession::playListOf(*converted.result, converted.result->entriesInText(from, to));
}

void MainWindow::choosePace(Pace pace)
{
    m_session.setPace(pace);
    (pace == Pace::Slow ? m_slowSpeedAction : m_normalSpeedAction)->setChecked(true);
    try {
        m_readingSettings.writeSpeed(pace == Pace::Slow ? ReadingSettings::Speed::Slow
                                                        : ReadingSettings::Speed::Normal);
    } catch (const std::exception& error) {
        // The speed still applies until the program ends.
        showMessage(this, {QMessageBox::Warning, QCoreApplication::applicationName(),
                           QString::fromUtf8(error.what()) + QStringLiteral("。")});
    }
}

void MainWindow::onStop()
{
    cancelConversion(cancelledNote());
    if (!m_player)
        return;
    m_player->stop();
    m_session.stopFollowing();
    setSounding(false);
}

void MainWindow::onPronunciationButton(int row)
{
    m_practiceRow = row;
    m_session.playSyllable(m_pronunciationList->syllableAt(row));
}

void MainWindow::addCorrectionCommand(QMenu* menu, std::size_t entry)
{
    menu->addSeparator();
    QAction* correct = menu->addAction(tr("更正读音…"));
    correct->setObjectName(QLatin1String(objectName::correctReadingAction));
    // Queued: the dialog opens once the menu is gone.
    connect(
        correct, &QAction::triggered, this, [this, entry] { correctReading(entry); }, Qt::QueuedConnection);
}

void MainWindow::correctReading(std::size_t entry)
{
    const ConversionResult& conversion = m_session.conversion();
    if (entry >= conversion.playListSize())
        return;
    const auto characterOf = [&conversion](std::size_t at) {
        const char32_t character = conversion.pronunciation(conversion.firstPronunciation(at)).character;
        return QString::fromUcs4(&character, 1);
    };
    // The word as cut; for a character cut alone, it and the one after it (or before it) in the
    // text, the learner's likeliest word, which the dialog lets them change.
    IndexRange word = conversion.wordAround(entry);
    const auto adjacent = [&conversion, &characterOf](std::size_t at) {
        return at + 1 < conversion.playListSize() &&
               conversion.textPosition(at + 1) == conversion.textPosition(at) + characterOf(at).size();
    };
    if (word.second - word.first == 1) {
        if (adjacent(entry))
            word = {entry, entry + 2};
        else if (entry > 0 && adjacent(entry - 1))
            word = {entry - 1, entry + 1};
        else
            word = {entry, entry};
    }
    QString wordText;
    QStringList wordSyllables;
    for (std::size_t at = word.first; at < word.second; ++at) {
        wordText += characterOf(at);
        wordSyllables << m_session.spell(conversion.playedSyllable(at));
    }
    CorrectionDialog dialog(
        wordText, wordSyllables.join(QLatin1Char(' ')), characterOf(entry),
        m_session.spell(conversion.playedSyllable(entry)),
        [this](const QString& corrected, const QString& typed) {
            QStringList syllables;
            for (const QString& written : typed.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                syllables << jyutpingOf(written);
            try {
                m_userReadings.correct(corrected, syllables);
            } catch (const std::exception& error) {
                return QString::fromStdString(error.what());
            }
            return QString();
        },
        this);
    dialog.exec();
}

void MainWindow::onUserReadings()
{
    UserReadingsDialog dialog(m_userReadings, this);
    dialog.exec();
}

void MainWindow::onPractice()
{
    // The syllable last played, else the one selected, else the first.
    const int selected = m_pronunciationList->currentIndex().isValid() ? m_pronunciationList->currentIndex().row() : 0;
    const int row = m_practiceRow >= 0 ? m_practiceRow : selected;
    if (!m_practice) {
        auto* practice = new PracticeWindow(m_session.practiceWords(), 0, m_positionSettings.filePath(), this);
        practice->setAttribute(Qt::WA_DeleteOnClose);
        // While it is open it follows the pronunciation buttons and the text converted.
        connect(m_pronunciationList, &PronunciationListView::buttonClicked, practice, [this, practice](int clicked) {
            practice->showWord(m_session.practiceWordOfRow(std::uint32_t(clicked)));
        });
        connect(&m_session, &ReadingSession::conversionChanged, practice,
                [this, practice] { practice->setWords(m_session.practiceWords()); });
        practice->setSpelling(m_session.spelling());
        connect(&m_session, &ReadingSession::spellingChanged, practice,
                [this, practice] { practice->setSpelling(m_session.spelling()); });
        m_practice = practice;
    }
    if (row >= 0 && std::size_t(row) < m_session.conversion().pronunciationCount())
        static_cast<PracticeWindow*>(m_practice.data())->showWord(m_session.practiceWordOfRow(std::uint32_t(row)));
    m_practice->show();
    m_practice->raise();
    m_practice->activateWindow();
}

void MainWindow::onReadingView()
{
    if (!m_readingWindow)
        m_readingWindow = new ReadingWindow(m_session, m_positionSettings.filePath(), this);
    m_readingWindow->show();
    m_readingWindow->raise();
    m_readingWindow->activateWindow();
}

void MainWindow::onListeningDrill()
{
    if (!m_listeningDrill) {
        auto* drill = new ListeningDrillWindow(m_session.conversion().playListNames(), std::random_device{}(), this);
        drill->setAttribute(Qt::WA_DeleteOnClose);
        drill->setSpelling(m_session.spelling());
        connect(&m_session, &ReadingSession::spellingChanged, drill,
                [this, drill] { drill->setSpelling(m_session.spelling()); });
        // A new text's pairs come first.
        connect(&m_session, &ReadingSession::conversionChanged, drill,
                [this, drill] { drill->setTextSyllables(m_session.conversion().playListNames()); });
        m_listeningDrill = drill;
    }
    m_listeningDrill->show();
    m_listeningDrill->raise();
    m_listeningDrill->activateWindow();
}

void MainWindow::onStudyCards()
{
    // A selection in the lower box, or in the upper box as it was converted, gives its words only.
    const ConversionResult& conversion = m_session.conversion();
    IndexRange entries{0, conversion.playListSize()};
    const auto lower = m_annotatedEdit->selectedRange();
    const QTextCursor upper = m_inputEdit->textCursor();
    if (lower.second > lower.first && !m_annotatedEdit->document()->isModified())
        entries = conversion.entriesInAnnotations(lower.first, lower.second);
    else if (upper.hasSelection() && m_convertedChanges == m_inputChanges && !isConverting())
        entries = conversion.entriesInText(upper.selectionStart(), upper.selectionEnd());
    askExportStudyCards(this, m_session, entries);
}

void MainWindow::onAbout()
{
    auto* about = new AboutDialog(this, installation(), QCoreApplication::applicationFilePath());
    about->show();
}

void MainWindow::onFeedback()
{
    tellLinkNotOpened(openFeedbackMail(installation().feedbackAddress));
}

void MainWindow::onWebSite()
{
    tellLinkNotOpened(openWebSite(installation().webSiteAddress));
}

void MainWindow::tellLinkNotOpened(const QString& reason)
{
    if (reason.isEmpty())
        return;
    m_statusBar->setPanelText(kProgressPanel, reason);
    m_statusBar->setToolTip(reason); // the whole of it, where the panel is too narrow
}

void MainWindow::onExit()
{
    close();
}

void MainWindow::onStatusPanelClicked(int panel)
{
    switch (panel) {
    case 0:
        onWebSite();
        break;
    case 2:
        onFeedback();
        break;
    default:
        break;
    }
}

void MainWindow::savePosition()
{
    // A program that cannot quit is worse than a lost position: say why, then close all the same.
    try {
        m_positionSettings.writePosition(framePosition());
    } catch (const std::exception& error) {
        showMessage(this, {QMessageBox::Warning, QCoreApplication::applicationName(),
                           QString::fromUtf8(error.what()) + QStringLiteral("。")});
    }
}

void MainWindow::keepText()
{
    if (m_startupFailed || m_keptChanges == m_inputChanges)
        return;
    // A failure is said on standard error, never in a dialog that would hold up the end.
    m_keptText.keep(m_inputEdit->toPlainText());
    m_keptChanges = m_inputChanges;
}

QPoint MainWindow::framePosition() const
{
    // The platform window knows where the window manager put the frame; pos() can still hold
    // the requested place when the frame's size was not known yet.
    if (const QWindow* window = windowHandle())
        return window->framePosition();
    return pos();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    m_installation.cancelWords(); // a program that is ending has no use for them
    cancelConversion(QString());
    if (m_player)
        m_player->stop(SyllablePlayer::kEndingPatience); // Esc during read-all ends the program at once
    if (!m_startupFailed)
        savePosition();
    keepText();
    if (m_readingWindow && m_readingWindow->isVisible())
        m_readingWindow->saveGeometrySettings();
    event->accept();
}

} // namespace voxlinga
