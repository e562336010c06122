#pragma once

#include "AnnotatedTextEdit.h"
#include "BackgroundConversion.h"
#include "Conversion.h"
#include "Installation.h"
#include "KeptText.h"
#include "PositionSettings.h"
#include "ReadingSession.h"
#include "ReadingSettings.h"
#include "UserReadings.h"
#include "ViewSettings.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <memory>

class QAction;
class QMenu;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QToolButton;

namespace voxlinga {

enum class Pace;         // ReadingPace.h
enum class Romanisation; // Romanisation.h
class PronunciationListView;
class ReadingWindow;
class StatusBar;
class SyllablePlayer;

// The main window: the input box, the annotated text, the column of pronunciation
// buttons, and the commands that tie them to the dictionary and the player.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // programDir holds tongue.mdb and install.ini; settingsPath is the window position file.
    explicit MainWindow(const QString& programDir = Installation::defaultProgramDir(),
                        const QString& settingsPath = PositionSettings::defaultFilePath(), QWidget* parent = nullptr);
    // The same with the program folder's loading already started by Installation::startLoading().
    MainWindow(Installation::Pending installation, const QString& programDir,
               const QString& settingsPath = PositionSettings::defaultFilePath(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // True when the dictionary could not be opened: the program must end without showing the window.
    bool startupFailed() const { return m_startupFailed; }
    // The syllables that read-all speaks, one per character found.
    QStringList playList() const { return m_session.conversion().playListNames(); }
    // What is read: the conversion on screen, what sounds of it, the speed and the romanisation.
    ReadingSession& session() { return m_session; }
    const InstallationSettings& installation() const { return m_installation.settings(); }
    // The learner's corrected readings, which every conversion of the window reads.
    UserReadings& userReadings() { return m_userReadings; }
    // The player that speaks for this window; by default the built-in bank through the sound server.
    void setPlayer(std::unique_ptr<SyllablePlayer> player);
    // A text of this many characters or more converts on a thread of its own while the window
    // goes on answering; a shorter one is converted and shown before F2 returns.
    static constexpr qsizetype kLargeText = 200'000;
    // True while a large text converts; the boxes still hold what they held before F2.
    Q_INVOKABLE bool isConverting() const { return m_backgroundConversion.isRunning(); }

signals:
    // A large text's conversion is over: shown (completed), or cancelled by F6, Esc or a new F2.
    void conversionEnded(bool completed);

public slots:
    void onConvert();
    // Reads the selection of either box, the one with the focus first, else the whole text.
    void onReadAll();
    // Stops read-all and drops what waits to be spoken, and a conversion.
    void onStop();
    // Opens the practice window on the syllable last played or selected.
    void onPractice();
    // Opens the reading view of the text converted.
    void onReadingView();
    void onListeningDrill();
    void onStudyCards();
    // Ctrl+click in the annotated text: speaks the annotation clicked, or on its character what
    // read-all says there.
    void onAnnotatedCtrlClick(qsizetype position);
    // Ctrl+Shift+click in the annotated text: speaks the word that the character clicked belongs
    // to, as read-all does.
    void onAnnotatedCtrlShiftClick(qsizetype position);
    void onPronunciationButton(int row);
    // Asks how the character of a play list entry, or its word, should be read, and keeps the answer.
    void correctReading(std::size_t entry);
    // 功能 → 我的读音更正: the corrections listed, to undo, import and export.
    void onUserReadings();
    void onAbout();    // shows an About window
    void onFeedback(); // mails the maker
    void onWebSite();  // opens the maker's web site
    void onExit();
    // The web site's and the mail address's panels open them.
    void onStatusPanelClicked(int panel);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finishStartup();
    void tellWordsUnusable();
    // A large text's conversion, on a thread of its own; `changes`: the upper box's changes
    // when the text was taken.
    void startConversion(QString text);
    void startConversion(QString text, quint64 changes);
    // The lower box's annotations written in the romanisation just chosen.
    void rewriteShownConversion();
    // A syllable as the lower box writes it, in Jyutping again.
    QString jyutpingOf(const QString& written) const;
    void showConversionProgress(int percent);
    void finishConversion(BackgroundConversion::Converted converted);
    // A conversion that failed ends, and its error is shown as any error a command meets.
    void failConversion(const std::exception_ptr& error);
    // Stops the conversion that runs, if any: the boxes stay as they are.
    void cancelConversion(const QString& note);
    QString cancelledNote() const;
    // The boxes take a conversion's results: the annotated text as given or prepared.
    void showConversion(QString text, std::shared_ptr<const ConversionResult> result, const QString& annotatedText,
                        AnnotatedTextEdit::PreparedText prepared);
    // The status bar says why the maker's web site or mail was not opened, if it was not.
    void tellLinkNotOpened(const QString& reason);
    void savePosition();
    // The upper box's text kept for the next start, when it changed since it was restored or kept.
    void keepText();
    // The top-left of the outer frame on the screen, where the window manager put it.
    QPoint framePosition() const;
    void createActions();
    void createMenu();
    void createToolBar(QWidget* client);
    void createPanels(QWidget* client);
    void createStatusBar(QWidget* client);
    SyllablePlayer& player();
    // Read-all's place: the character being spoken and its button, or none (-1).
    void showSpokenCharacter(std::ptrdiff_t playListIndex);
    // The tool bar's stop button follows whether sound is asked for or heard.
    void setSounding(bool sounding);
    // 功能 → 拼音方案: the systems, the one chosen last checked and applied.
    void addRomanisationMenu(QMenu* functions);
    // Every view writes syllables in the system; `keep` keeps it for the next start.
    void chooseRomanisation(Romanisation system, bool keep);
    // The learner chose a reading speed: kept for the next start.
    void choosePace(Pace pace);
    // What a selection in the upper box edited since its conversion reads: its characters as the
    // whole box's text now reads them.
    PlayList upperSelectionPlayList(qsizetype from, qsizetype to);

    PositionSettings m_positionSettings;
    ReadingSettings m_readingSettings; // the reading speed, in the same file
    ViewSettings m_viewSettings;       // the boxes' text sizes, in the same file
    Installation m_installation;       // the dictionary and the words the conversions read
    // The conversion on screen, shared with the views, and what is read of it.
    ReadingSession m_session;
    Romanisation m_romanisation{}; // the one chosen; the first, Jyutping, until the menu is made
    std::unique_ptr<SyllablePlayer> m_player;
    bool m_startupFailed = false;
    bool m_shownBefore = false;
    // Ctrl+wheel and Ctrl++/-/0 on a box: its text size, kept for the next start.
    void makeZoomable(QPlainTextEdit* box, ViewSettings::TextPlace place);
    // Changes of the upper box's text, and how many there had been when the text on screen was converted.
    quint64 m_inputChanges = 0;
    quint64 m_convertedChanges = ~quint64{0};
    KeptText m_keptText;       // the upper box's text between runs, in the user's data folder
    quint64 m_keptChanges = 0; // the upper box's changes when its text was restored or last kept

    // Adds the command that corrects the reading of a play list entry to a view's context menu.
    void addCorrectionCommand(QMenu* menu, std::size_t entry);

    // The menu's commands; the tool bar's buttons carry the first two.
    QAction* m_convertAction = nullptr; // F2
    QAction* m_readAllAction = nullptr; // F5
    QAction* m_exitAction = nullptr;    // Esc
    QAction* m_stopAction = nullptr;    // F6
    QAction* m_aboutAction = nullptr;
    QAction* m_feedbackAction = nullptr;
    QAction* m_webSiteAction = nullptr;
    QAction* m_practiceAction = nullptr;    // F7
    QAction* m_readingViewAction = nullptr; // F8
    QAction* m_listeningDrillAction = nullptr;
    QAction* m_studyCardsAction = nullptr;
    QAction* m_userReadingsAction = nullptr;
    QAction* m_normalSpeedAction = nullptr; // read-all at the reading pace
    QAction* m_slowSpeedAction = nullptr;   // read-all each syllable half as long again
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_convertButton = nullptr;
    QToolButton* m_readAllButton = nullptr;
    QToolButton* m_stopButton = nullptr; // 停止朗读: stops the sound, usable only while sound plays
    QPlainTextEdit* m_inputEdit = nullptr;
    QSplitter* m_splitter = nullptr;
    AnnotatedTextEdit* m_annotatedEdit = nullptr;
    QLabel* m_listHeader = nullptr;
    PronunciationListView* m_pronunciationList = nullptr;
    StatusBar* m_statusBar = nullptr;

    // The practice window, made when first opened and gone when closed, and the
    // pronunciation button played last, which it opens on.
    QPointer<QWidget> m_practice;
    QPointer<QWidget> m_listeningDrill;
    int m_practiceRow = -1;
    // The reading view's window, made when first opened and kept, hidden, when closed.
    QPointer<ReadingWindow> m_readingWindow;

    UserReadings m_userReadings; // read at the first conversion, so that start-up does not wait

    // How many changes the upper box had had when the large text converting now was taken.
    quint64 m_conversionChanges = 0;
    // Last, so that its thread is waited for before the dictionary and the words it reads go.
    BackgroundConversion m_backgroundConversion;
};

} // namespace voxlinga
