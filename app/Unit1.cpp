#include "Unit1.h"

#include "AboutDialog.h"
#include "AnnotatedTextEdit.h"
#include "Annotation.h"
#include "Conversion.h"
#include "Fonts.h"
#include "InterfaceLanguage.h"
#include "MakerLinks.h"
#include "MessageBoxes.h"
#include "PracticeWindow.h"
#include "PronunciationList.h"
#include "ReadingPace.h"
#include "SnappingSplitter.h"
#include "StatusBar.h"
#include "SyllablePlayer.h"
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
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <qdrawutil.h>

#include <exception>
#include <iostream>
#include <string_view>

namespace voxlinga {
namespace {

const char* const kStartupFailureText = QT_TRANSLATE_NOOP("voxlinga::TForm1", "系统数据库文件损坏，请重新安装软件！");
const char* const kStartupFailureCaption = QT_TRANSLATE_NOOP("voxlinga::TForm1", "系统提示");
constexpr int kProgressPanel = 1; // the middle panel tells how a large conversion goes
// The middle panel's note while sound cannot be played; the status bar's tip holds the reason.
const char* const kSoundFailedNote = QT_TRANSLATE_NOOP("voxlinga::TForm1", "无法播放声音");
// The dictionary's message for damaged words, which the window shows in the learner's language.
constexpr std::string_view kWordsUnusable =
    QT_TRANSLATE_NOOP("voxlinga::TForm1", "系统数据库文件的词语表损坏，现逐字注音和朗读，请重新安装软件！");
static_assert(kWordsUnusable == Words::kUnusableMessage, "the translated text is the dictionary's own");
// The share of a large conversion's time that converting takes; laying the text out the rest.
constexpr double kConvertingShare = 0.2;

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

// A document's raw text made what its toPlainText() gives: paragraph and line ends become
// line breaks, frame marks too, and no-break spaces plain spaces.
void plainTextInPlace(QString& text)
{
    for (QChar& c : text) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0: // the start of a frame
        case 0xfdd1: // the end of a frame
            c = u'\n';
            break;
        case QChar::Nbsp:
            c = u' ';
            break;
        default:
            break;
        }
    }
}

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

} // namespace

TForm1::TForm1(const QString& programDir, const QString& settingsPath, QWidget* parent)
    : TForm1(Installation::startLoading(programDir), programDir, settingsPath, parent)
{
}

TForm1::TForm1(Installation::Pending installation, const QString& programDir, const QString& settingsPath,
               QWidget* parent)
    : QMainWindow(parent), m_settingsIni(settingsPath), m_readingSettings(settingsPath),
      m_installation(std::move(installation), programDir)
{
    // The dictionary loads while the widgets are built; FormCreate waits for it.
    m_conversionThread.setMaxThreadCount(1);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Voxlinga"));
    // The small sizes are enough for a window; the desktop takes the large icon from the icon theme.
    QIcon icon(QStringLiteral(":/icons/voxlinga-32.png"));
    icon.addFile(QStringLiteral(":/icons/voxlinga-48.png"));
    setWindowIcon(icon);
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
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(windowGeometry::clientWidth, windowGeometry::clientHeight);
    createToolBar(client);
    createPanels(client);
    createStatusBar(client);
    setCentralWidget(client);
    // Fixed size: the menu bar's height on top of the client area, nothing resizable.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The size is settled before the window is placed: a resize after the window exists would
    // make Qt place the client area, not the frame, at the stored position.
    ensurePolished();
    layout()->activate();

    FormCreate();
}

TForm1::~TForm1()
{
    // The words' load is waited for as the window goes: it ends at its next rows.
    m_installation.cancelWords();
    cancelConversion(QString());
    m_conversionThread.waitForDone();
}

void TForm1::createActions()
{
    m_N7 = makeAction(this, "N7", tr("文本转换"), QKeySequence(Qt::Key_F2));
    m_N8 = makeAction(this, "N8", tr("朗读全文         "), QKeySequence(Qt::Key_F5));
    m_N10 = makeAction(this, "N10", tr("退出            "), QKeySequence(Qt::Key_Escape));
    m_N11 = makeAction(this, "N11", tr("停止朗读"), QKeySequence(Qt::Key_F6));
    m_N3 = makeAction(this, "N3", tr("关于"));
    m_N5 = makeAction(this, "N5", tr("意见或建议"));
    m_N6 = makeAction(this, "N6", tr("访问作者网站    "));
    m_N12 = makeAction(this, "N12", tr("跟读练习"), QKeySequence(Qt::Key_F7));
    connect(m_N7, &QAction::triggered, this, &TForm1::TB_TransferClick);
    connect(m_N8, &QAction::triggered, this, &TForm1::TB_ReadClick);
    connect(m_N10, &QAction::triggered, this, &TForm1::N10Click);
    connect(m_N11, &QAction::triggered, this, &TForm1::N11Click);
    connect(m_N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(m_N5, &QAction::triggered, this, &TForm1::N5Click);
    connect(m_N6, &QAction::triggered, this, &TForm1::N6Click);
    connect(m_N12, &QAction::triggered, this, &TForm1::N12Click);
    // The reading speed, one of two, as last chosen.
    m_N14 = makeAction(this, "N14", tr("正常速度"));
    m_N15 = makeAction(this, "N15", tr("慢速"));
    auto* speeds = new QActionGroup(this);
    for (QAction* speed : {m_N14, m_N15}) {
        speed->setCheckable(true);
        speeds->addAction(speed);
    }
    m_pace = m_readingSettings.readSpeed() == ReadingSettings::Speed::Slow ? Pace::Slow : Pace::Reading;
    (m_pace == Pace::Slow ? m_N15 : m_N14)->setChecked(true);
    connect(m_N14, &QAction::triggered, this, [this] { choosePace(Pace::Reading); });
    connect(m_N15, &QAction::triggered, this, [this] { choosePace(Pace::Slow); });
    // Esc while a large text converts cancels the conversion instead of ending the program.
    m_N10->installEventFilter(this);
}

void TForm1::createMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* n1 = bar->addMenu(tr("功能"));
    n1->setObjectName(QStringLiteral("N1"));
    n1->addAction(m_N7);
    n1->addAction(m_N8);
    n1->addAction(m_N11);
    QMenu* n13 = n1->addMenu(tr("朗读速度"));
    n13->setObjectName(QStringLiteral("N13"));
    n13->addAction(m_N14);
    n13->addAction(m_N15);
    n1->addAction(m_N12);
    n1->addSeparator()->setObjectName(QStringLiteral("N9"));
    n1->addAction(m_N10);
    QMenu* n2 = bar->addMenu(tr("帮助"));
    n2->setObjectName(QStringLiteral("N2"));
    n2->addAction(m_N3);
    n2->addSeparator()->setObjectName(QStringLiteral("N4"));
    n2->addAction(m_N5);
    n2->addAction(m_N6);
    n2->addSeparator()->setObjectName(QStringLiteral("N13"));
    addLanguageMenu(n2, m_settingsIni.filePath(), this);
}

void TForm1::createToolBar(QWidget* client)
{
    m_toolBar1 = new QToolBar(client);
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar1->setGeometry(windowGeometry::toolBar);
    m_toolBar1->setMovable(false);
    m_toolBar1->setFloatable(false);
    m_toolBar1->setIconSize(QSize(windowGeometry::toolIconSize, windowGeometry::toolIconSize));
    m_toolBar1->setContentsMargins(0, 0, 0, 0);
    m_toolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    m_toolBar1->layout()->setSpacing(0);
    // The buttons carry the menu's own actions, so a command has one handler, one shortcut
    // and one enabled state; the caption is the action's icon text, without the menu's padding.
    auto addButton = [this](const char* name, QAction* action, const QString& caption, const QString& image) {
        action->setIconText(caption);
        action->setIcon(QIcon(image));
        action->setIconVisibleInMenu(false);
        auto* button = new QToolButton(m_toolBar1);
        button->setObjectName(QLatin1String(name));
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setFixedSize(windowGeometry::toolButtonSize);
        m_toolBar1->addWidget(button);
        return button;
    };
    m_TB_Transfer = addButton("TB_Transfer", m_N7, tr("文本转换"), QStringLiteral(":/toolbar/convert.png"));
    m_TB_Read = addButton("TB_Read", m_N8, tr("朗读全文"), QStringLiteral(":/toolbar/read.png"));
    // Stop has a button of its own rather than the menu's action: F6 and the menu also cancel a
    // conversion, when no sound plays and the button is disabled.
    m_TB_Stop = new QToolButton(m_toolBar1);
    m_TB_Stop->setObjectName(QStringLiteral("TB_Stop"));
    m_TB_Stop->setText(tr("停止朗读"));
    m_TB_Stop->setToolTip(m_N11->text());
    m_TB_Stop->setIcon(QIcon(QStringLiteral(":/toolbar/stop.png")));
    m_TB_Stop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_TB_Stop->setAutoRaise(true);
    m_TB_Stop->setFixedSize(windowGeometry::toolButtonSize);
    m_TB_Stop->setEnabled(false);
    connect(m_TB_Stop, &QToolButton::clicked, this, &TForm1::N11Click);
    m_toolBar1->addWidget(m_TB_Stop);
}

void TForm1::createPanels(QWidget* client)
{
    auto* panel1 = new QFrame(client);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setGeometry(windowGeometry::textPanel);

    m_splitter1 = new SnappingSplitter(windowGeometry::leastBoxHeight, panel1);
    m_splitter1->setObjectName(QStringLiteral("Splitter1"));
    m_splitter1->setGeometry(QRect(QPoint(0, 0), windowGeometry::textPanel.size()));
    m_splitter1->setHandleWidth(windowGeometry::splitterHandleWidth);
    m_splitter1->setOpaqueResize(false); // a line follows the mouse; the boxes change on release

    m_memTop = new QPlainTextEdit(m_splitter1);
    m_memTop->setObjectName(QStringLiteral("MemTop"));
    const QFont textFont = songFont(13);
    m_memTop->setFont(textFont);
    m_memTop->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memTop->setMinimumHeight(windowGeometry::leastBoxHeight);
    keepLongParagraphLayouts(m_memTop);
    connect(m_memTop->document(), &QTextDocument::contentsChanged, this, [this] { ++m_memTopChanges; });
    m_memTop->setPlainText(tr("请在此输入需要发音的文字。"));

    m_memo2 = new AnnotatedTextEdit(m_splitter1);
    m_memo2->setObjectName(QStringLiteral("Memo2"));
    m_memo2->setFont(textFont);
    m_memo2->setMinimumHeight(windowGeometry::leastBoxHeight);

    m_splitter1->addWidget(m_memTop);
    m_splitter1->addWidget(m_memo2);
    m_splitter1->setCollapsible(0, true); // the input may be shut, the results not
    m_splitter1->setCollapsible(1, false);
    m_splitter1->setSizes({windowGeometry::inputBoxHeight, windowGeometry::annotatedBoxHeight});
    m_splitter1->handle(1)->setObjectName(QStringLiteral("Splitter1Handle"));

    auto* panel2 = new QFrame(client);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setGeometry(windowGeometry::listPanel);

    m_panel3 = new BevelledLabel(tr("发音列表"), panel2);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    m_panel3->setGeometry(windowGeometry::listHeader);
    m_panel3->setAlignment(Qt::AlignCenter);
    m_panel3->setFont(songFont(13, true));
    QPalette headerPalette = m_panel3->palette();
    headerPalette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    m_panel3->setPalette(headerPalette);

    m_scrollBox1 = new PronunciationListView(panel2);
    m_scrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox1->setGeometry(windowGeometry::list);
    m_scrollBox1->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_scrollBox1->setLineWidth(1);
    QFont buttonFont = font();
    buttonFont.setPointSize(10);
    m_scrollBox1->setFont(buttonFont);
    connect(m_scrollBox1, &PronunciationListView::buttonClicked, this, &TForm1::SoundButtonClick);

    connect(m_memo2, &AnnotatedTextEdit::characterCtrlClicked, this, &TForm1::Memo2CtrlClick);
    connect(m_memo2, &AnnotatedTextEdit::characterCtrlShiftClicked, this, &TForm1::Memo2CtrlShiftClick);
    connect(m_memo2, &AnnotatedTextEdit::annotatedTextChanged, this, [this] {
        // Where the text was edited its places are no longer known, nor its marks.
        if (!m_memo2Edited)
            m_memo2->setMarks({});
        m_memo2Edited = true;
    });

    // Tab and Shift+Tab go round the input, the annotated text and the buttons.
    m_memTop->setTabChangesFocus(true);
    m_memo2->setTabChangesFocus(true);
    setTabOrder(m_memTop, m_memo2);
    setTabOrder(m_memo2, m_scrollBox1);
}

void TForm1::createStatusBar(QWidget* client)
{
    m_statusBar1 = new StatusBar(client);
    m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar1->setGeometry(windowGeometry::statusBar);
    connect(m_statusBar1, &StatusBar::panelClicked, this, &TForm1::StatusBar1Click);
}

void TForm1::FormCreate()
{
    // The position first, so the window is placed even when the dictionary fails.
    move(m_settingsIni.readPosition());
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
    m_statusBar1->setPanels(
        {std::begin(windowGeometry::statusPanelWidths), std::end(windowGeometry::statusPanelWidths)},
        {installation().webSiteAddress, QString(), installation().feedbackAddress});
    connect(&m_installation, &Installation::wordsUnusable, this, &TForm1::tellWordsUnusable);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    forbidResizing(this); // before the window is mapped, so the frame never offers to maximise
    if (!m_startupFailed)
        m_installation.loadWordsOnceExposed(windowHandle());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_N10 && event->type() == QEvent::Shortcut && isConverting()) {
        cancelConversion(tr("转换已取消"));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::tellWordsUnusable()
{
    showMessage(this, {QMessageBox::Warning, tr(kStartupFailureCaption), tr(kWordsUnusable.data())});
}

void TForm1::TB_TransferClick()
{
    // A conversion still running gives way to this one.
    cancelConversion(QString());
    if (m_memTop->document()->characterCount() > kLargeText) {
        // The document's own text, in one copy; its paragraph ends become line breaks on the
        // conversion's thread.
        startConversion(m_memTop->document()->toRawText());
        return;
    }
    const QString text = m_memTop->toPlainText();
    const quint64 changes = m_memTopChanges;
    // The old results go before the new ones come, whatever happens in between.
    m_memo2->clear();
    m_readAllRequests.clear();
    showSpokenCharacter(-1);
    m_conversion = std::make_shared<const ConversionResult>();
    m_scrollBox1->pronunciationModel()->clear();
    const ConvertedText converted = convertText(text, m_installation.dictionary(), m_installation.words());
    showConversion(converted.result, converted.annotatedText, {});
    m_convertedChanges = changes;
}

void TForm1::showConversion(std::shared_ptr<const ConversionResult> result, const QString& annotatedText,
                            AnnotatedTextEdit::PreparedText text)
{
    // The text goes to the box; the list, the marks, read-all and Ctrl+click all read the one result.
    m_readAllRequests.clear();
    showSpokenCharacter(-1);
    if (text.document)
        m_memo2->showPreparedText(std::move(text));
    else
        m_memo2->setAnnotatedText(annotatedText);
    m_memo2Edited = false;
    m_conversion = std::move(result);
    m_scrollBox1->pronunciationModel()->setConversion(m_conversion);
    m_scrollBox1->scrollToTop();
    // The annotation of each reading in context drawn in a colour of its own, as the buttons are
    // bold, and of each rare reading muted, as its button is.
    m_memo2->setMarks(
        [conversion = m_conversion](qsizetype from, qsizetype to, std::vector<AnnotatedTextEdit::Mark>& marks) {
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

void TForm1::startConversion(QString text)
{
    // The boxes keep what they hold until the results are ready, so that cancelling leaves
    // them as they were. The thread converts, wraps and fills a document for the lower box;
    // the window then only swaps it in.
    m_installation.startLoadingWords();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_conversionStop = stop;
    const quint64 conversion = ++m_conversionNumber;
    showConversionProgress(conversion, 0);
    m_conversionThread.start([this, stop, conversion, changes = m_memTopChanges, text = std::move(text),
                              words = m_installation.pendingWords(), settings = m_memo2->textSettings(),
                              home = thread()]() mutable {
        int told = 0;
        const auto carryOn = [this, &stop, conversion, &told](double done) {
            if (stop->load())
                return false;
            const int percent = int(100 * done);
            if (percent != told) {
                told = percent;
                QMetaObject::invokeMethod(
                    this, [this, conversion, percent] { showConversionProgress(conversion, percent); },
                    Qt::QueuedConnection);
            }
            return true;
        };
        try {
            plainTextInPlace(text);
            ConvertedText converted = convertText(text, m_installation.dictionary(), m_installation.loadedWords(words));
            text = QString();
            if (!carryOn(kConvertingShare))
                return;
            AnnotatedTextEdit::PreparedText prepared =
                AnnotatedTextEdit::prepareText(converted.annotatedText, settings, home, [&carryOn](double done) {
                    return carryOn(kConvertingShare + (1 - kConvertingShare) * done);
                });
            if (!prepared.document)
                return;
            converted.annotatedText = QString(); // the document holds it now
            // Held by the call alone, so that a result dropped by the window goes on the window's thread.
            auto finished = std::make_shared<PreparedConversion>(
                PreparedConversion{std::move(converted.result), std::move(prepared)});
            QMetaObject::invokeMethod(
                this,
                [this, conversion, changes, finished = std::move(finished)] {
                    if (finishConversion(conversion, std::move(*finished)))
                        m_convertedChanges = changes;
                },
                Qt::QueuedConnection);
        } catch (...) {
            QMetaObject::invokeMethod(
                this, [this, conversion, error = std::current_exception()] { failConversion(conversion, error); },
                Qt::QueuedConnection);
        }
    });
}

void TForm1::showConversionProgress(quint64 conversion, int percent)
{
    if (conversion == m_conversionNumber && isConverting())
        m_statusBar1->setPanelText(kProgressPanel, tr("正在转换… %1%（F6 取消）").arg(percent));
}

bool TForm1::finishConversion(quint64 conversion, PreparedConversion converted)
{
    if (conversion != m_conversionNumber || !isConverting())
        return false; // cancelled meanwhile: dropped, the boxes stay as they are
    m_conversionStop.reset();
    m_statusBar1->setPanelText(kProgressPanel, QString());
    showConversion(std::move(converted.result), QString(), std::move(converted.text));
    emit conversionEnded(true);
    return true;
}

void TForm1::failConversion(quint64 conversion, const std::exception_ptr& error)
{
    if (conversion != m_conversionNumber || !isConverting())
        return;
    m_conversionStop.reset();
    m_statusBar1->setPanelText(kProgressPanel, tr("转换失败"));
    emit conversionEnded(false);
    std::rethrow_exception(error); // the application shows it, as for any command
}

void TForm1::cancelConversion(const QString& note)
{
    if (!isConverting())
        return;
    m_conversionStop->store(true);
    m_conversionStop.reset();
    m_statusBar1->setPanelText(kProgressPanel, note);
    emit conversionEnded(false);
}

void TForm1::followReadAll(quint64 request, int index)
{
    // Only the read-all of what is on screen is followed; a button press is not.
    const auto followed = m_readAllRequests.constFind(request);
    const std::size_t entry = followed == m_readAllRequests.cend() ? 0 : *followed + std::size_t(std::max(index, 0));
    if (followed == m_readAllRequests.cend() || index < 0 || entry >= m_conversion->playListSize())
        showSpokenCharacter(-1);
    else
        showSpokenCharacter(int(entry));
}

void TForm1::showSpokenCharacter(int playListIndex)
{
    if (playListIndex < 0) {
        m_scrollBox1->setHighlightedRow(-1);
        m_memo2->setSpokenRange(0, 0);
        return;
    }
    const std::uint32_t row = m_conversion->playedPronunciation(static_cast<std::size_t>(playListIndex));
    m_scrollBox1->setHighlightedRow(static_cast<int>(row));
    m_scrollBox1->scrollTo(m_scrollBox1->model()->index(static_cast<int>(row), 0));
    // Where the user has edited the annotated text, its places are no longer known.
    if (!m_memo2Edited) {
        const AnnotationSpan span = m_conversion->annotationSpan(row);
        m_memo2->setSpokenRange(span.start, span.length());
    }
}

void TForm1::Memo2CtrlClick(qsizetype position)
{
    QString syllable;
    qsizetype row = -1;
    if (!m_memo2Edited) {
        const AnnotationHit hit = m_conversion->hitTest(position);
        if (hit.pronunciation < 0)
            return;
        if (hit.onCharacter) {
            syllable = m_conversion->playedSyllable(hit.entry);
            row = m_conversion->playedPronunciation(hit.entry);
        } else {
            row = hit.pronunciation;
            syllable = m_conversion->syllableOf(m_conversion->pronunciation(std::size_t(row)));
        }
    } else {
        // Edited text: the annotation clicked, read from the text itself.
        syllable = writtenSyllableAt(m_memo2->annotatedText(), position);
    }
    if (syllable.isEmpty())
        return;
    soundRequested(player().playSyllable(syllable));
    if (row >= 0)
        m_scrollBox1->scrollTo(m_scrollBox1->model()->index(int(row), 0));
}

void TForm1::Memo2CtrlShiftClick(qsizetype position)
{
    // Where the user has edited the annotated text the words are no longer known: the annotation alone.
    const AnnotationHit hit = m_memo2Edited ? AnnotationHit() : m_conversion->hitTest(position);
    if (hit.pronunciation < 0) {
        Memo2CtrlClick(position);
        return;
    }
    const auto [first, end] = m_conversion->wordAround(hit.entry);
    readEntries(first, end);
}

void TForm1::setPlayer(std::unique_ptr<SyllablePlayer> player)
{
    m_player = std::move(player);
    connect(m_player.get(), &SyllablePlayer::playbackFailed, this, [this](const QString& message) {
        setSounding(false);
        showMessage(this, {QMessageBox::Warning, QCoreApplication::applicationName(), message});
    });
    // After that message, each press that cannot sound says so where it does not stop the learner.
    connect(m_player.get(), &SyllablePlayer::playbackFailedAgain, this, [this](const QString& message) {
        setSounding(false);
        m_statusBar1->setPanelText(kProgressPanel, tr(kSoundFailedNote));
        m_statusBar1->setToolTip(message);
    });
    connect(m_player.get(), &SyllablePlayer::syllableStarted, this, [this] {
        if (m_statusBar1->panelText(kProgressPanel) == tr(kSoundFailedNote)) {
            m_statusBar1->setPanelText(kProgressPanel, QString());
            m_statusBar1->setToolTip(QString());
        }
    });
    connect(m_player.get(), &SyllablePlayer::syllableStarted, this, &TForm1::followReadAll);
    connect(m_player.get(), &SyllablePlayer::playbackIdle, this, [this] {
        showSpokenCharacter(-1);
        setSounding(false);
    });
}

quint64 TForm1::soundRequested(quint64 request)
{
    if (request != 0)
        setSounding(true);
    return request;
}

void TForm1::setSounding(bool sounding)
{
    m_TB_Stop->setEnabled(sounding);
}

SyllablePlayer& TForm1::player()
{
    // Made on first use, so a window that never speaks never touches the sound server.
    if (!m_player)
        setPlayer(std::make_unique<SyllablePlayer>());
    return *m_player;
}

void TForm1::TB_ReadClick()
{
    // A selection in either box reads only its characters, the box with the focus first.
    const auto lower = m_memo2->selectedRange();
    const QTextCursor upper = m_memTop->textCursor();
    const bool lowerFirst = !m_memTop->hasFocus();
    for (int turn = 0; turn < 2; ++turn) {
        if ((turn == 0) == lowerFirst && lower.second > lower.first) {
            if (!m_memo2Edited) {
                const auto [first, end] = m_conversion->entriesInAnnotations(lower.first, lower.second);
                readEntries(first, end);
            } else {
                // Where the text was edited only what it says is known: each syllable selected, as written.
                const QString selected = m_memo2->annotatedText().mid(lower.first, lower.second - lower.first);
                soundRequested(player().playAll(writtenSyllables(selected), m_pace));
            }
            return;
        }
        if ((turn == 0) != lowerFirst && upper.hasSelection()) {
            // The box's text as it was converted: the play list's places in it are known.
            if (m_convertedChanges == m_memTopChanges && !isConverting()) {
                const auto [first, end] = m_conversion->entriesInText(upper.selectionStart(), upper.selectionEnd());
                readEntries(first, end);
            } else {
                soundRequested(
                    player().playAll(upperSelectionPlayList(upper.selectionStart(), upper.selectionEnd()), m_pace));
            }
            return;
        }
    }
    readEntries(0, m_conversion->playListSize());
}

void TForm1::readEntries(std::size_t first, std::size_t end)
{
    if (first >= end)
        return;
    if (const quint64 request = soundRequested(player().playAll(m_conversion->playListNames({first, end}), m_pace)))
        m_readAllRequests.insert(request, first);
}

QStringList TForm1::upperSelectionPlayList(qsizetype from, qsizetype to)
{
    // The whole text converted afresh for its context, unless it is a book, when the selection
    // is read on its own.
    QString text = m_memTop->toPlainText();
    if (text.size() >= kLargeText) {
        text = text.mid(from, to - from);
        from = 0;
        to = text.size();
    }
    const ConvertedText converted = convertText(text, m_installation.dictionary(), m_installation.words());
    return converted.result->playListNames(converted.result->entriesInText(from, to));
}

void TForm1::choosePace(Pace pace)
{
    m_pace = pace;
    (pace == Pace::Slow ? m_N15 : m_N14)->setChecked(true);
    try {
        m_readingSettings.writeSpeed(pace == Pace::Slow ? ReadingSettings::Speed::Slow
                                                        : ReadingSettings::Speed::Normal);
    } catch (const std::exception& error) {
        // The speed still applies until the program ends.
        showMessage(this, {QMessageBox::Warning, QCoreApplication::applicationName(),
                           QString::fromUtf8(error.what()) + QStringLiteral("。")});
    }
}

void TForm1::N11Click()
{
    cancelConversion(tr("转换已取消"));
    if (!m_player)
        return;
    m_player->stop();
    showSpokenCharacter(-1);
    setSounding(false);
}

void TForm1::SoundButtonClick(int row)
{
    m_practiceRow = row;
    soundRequested(player().playSyllable(m_scrollBox1->syllableAt(row)));
}

void TForm1::N12Click()
{
    // The syllable last played, else the one selected, else the first.
    const int selected = m_scrollBox1->currentIndex().isValid() ? m_scrollBox1->currentIndex().row() : 0;
    const int row = m_practiceRow >= 0 ? m_practiceRow : selected;
    if (!m_practice) {
        auto* practice = new PracticeWindow(m_scrollBox1->model(), row, m_settingsIni.filePath(), this);
        practice->setAttribute(Qt::WA_DeleteOnClose);
        // While it is open it follows the pronunciation buttons.
        connect(m_scrollBox1, &PronunciationListView::buttonClicked, practice, &PracticeWindow::showRow);
        m_practice = practice;
    } else {
        static_cast<PracticeWindow*>(m_practice.data())->showRow(row);
    }
    m_practice->show();
    m_practice->raise();
    m_practice->activateWindow();
}

void TForm1::N3Click()
{
    auto* about = new AboutDialog(this, installation(), QCoreApplication::applicationFilePath());
    about->show();
}

void TForm1::N5Click()
{
    openLink(feedbackMailLink(installation().feedbackAddress));
}

void TForm1::N6Click()
{
    openLink(installation().webSiteAddress);
}

void TForm1::N10Click()
{
    close();
}

void TForm1::StatusBar1Click(int panel)
{
    switch (panel) {
    case 0:
        openLink(installation().webSiteAddress);
        break;
    case 2:
        openLink(feedbackMailLink(installation().feedbackAddress));
        break;
    default:
        break;
    }
}

void TForm1::FormClose()
{
    // A program that cannot quit is worse than a lost position: say why, then close all the same.
    try {
        m_settingsIni.writePosition(framePosition());
    } catch (const std::exception& error) {
        showMessage(this, {QMessageBox::Warning, QCoreApplication::applicationName(),
                           QString::fromUtf8(error.what()) + QStringLiteral("。")});
    }
}

QPoint TForm1::framePosition() const
{
    // The platform window knows where the window manager put the frame; pos() can still hold
    // the requested place when the frame's size was not known yet.
    if (const QWindow* window = windowHandle())
        return window->framePosition();
    return pos();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    m_installation.cancelWords(); // a program that is ending has no use for them
    cancelConversion(QString());
    if (m_player)
        m_player->stop(SyllablePlayer::kEndingPatience); // Esc during read-all ends the program at once
    if (!m_startupFailed)
        FormClose();
    event->accept();
}

} // namespace voxlinga
