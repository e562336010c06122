// Correcting readings in the real main window on the offscreen platform: from each view's context
// menu, and the list of 功能 → 我的读音更正.
#include "CorrectionDialogs.h"
#include "InstallationSettings.h"
#include "JetWriter.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "ObjectNames.h"
#include "PronunciationList.h"
#include "ReadingView.h"
#include "ReadingWindow.h"
#include "StatusBar.h"
#include "VoxlingaApplication.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <functional>

using namespace voxlinga;

namespace {

// The two values must follow the column order of the table they go into, so row("呢", "ne1") fills
// hz and then py.
JetRow row(const char* first, const char* second)
{
    return {std::string(first), std::string(second)};
}

// 呢 and 行 each have readings after their main one; 銀行 is a word of the dictionary.
void makeProgramDir(const QString& dir)
{
    // QVERIFY returns only from this helper, but the failure still counts against initTestCase,
    // and Qt Test then skips the test functions.
    QVERIFY(QFile::copy(QStringLiteral(VOXLINGA_INSTALL_INI), dir + QStringLiteral("/install.ini")));
    const InstallationSettings installation = InstallationSettings::load(dir + QStringLiteral("/install.ini"));
    JetDatabase database;
    // The database is locked with the password from the same install.ini that is copied beside it,
    // so the two files must stay a pair.
    database.password = installation.dictionaryPassword.toStdString();
    // Row order matters: the first reading of a character is the one used until it is corrected. 呢
    // therefore starts as ne1 and a lone 行 as hang4, while 行 inside 銀行 gets hong4 from the word
    // table below.
    database.tables.push_back({"yy",
                               {{"hz", JetColumnType::Text}, {"py", JetColumnType::Text}},
                               {row("呢", "ne1"), row("呢", "ni1"), row("間", "gaan1"), row("間", "gaan3"),
                                row("銀", "ngan4"), row("行", "hang4"), row("行", "hong4"), row("行", "haang4")}});
    database.tables.push_back({"cy",
                               {{"cy", JetColumnType::Text}, {"py", JetColumnType::Text}, {"fq", JetColumnType::Text}},
                               {{std::string("銀行"), std::string("ngan4 hong4"), std::string("70")}}});
    writeFileAtomically((dir + QStringLiteral("/tongue.mdb")).toStdString(), writeJetDatabase(database));
}

// Runs `answer` on the first visible top-level widget of type W, from the event loop that shows it
// (a menu's or a dialog's exec).
template <typename W> void answerWhenShown(std::function<void(W*)> answer)
{
    // An exec blocks its caller, so the answer has to be armed before the menu or dialog is
    // opened. The timer then looks every 10 ms, answers one widget and ends; until a W shows, it
    // stays armed.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* found = qobject_cast<W*>(widget);
            if (found && found->isVisible()) {
                timer->deleteLater();
                // The timer stops before the answer runs, because the answer may enter another
                // event loop, such as a dialog opened by a triggered action. A timer still running
                // there could find the same widget and answer it twice.
                timer->stop();
                answer(found);
                return;
            }
        }
    });
    timer->start(10);
}

// Chooses the correction command of the menu that shows, if it has one, and closes the menu.
void chooseCorrectionCommand(bool* offered)
{
    // `offered` is written when the menu shows, after this function has returned, so the caller's
    // variable must live until then. It stays false both when no menu appears and when the menu
    // lacks the command.
    answerWhenShown<QMenu>([offered](QMenu* menu) {
        QAction* correct = menu->findChild<QAction*>(QLatin1String(objectName::correctReadingAction));
        *offered = correct != nullptr;
        // The menu is closed before the command is triggered, so it is not left open behind the
        // dialog that the command brings up.
        menu->close();
        if (correct)
            correct->trigger();
    });
}

// Answers the correction dialog: the word or the character alone, the syllables typed. The
// dialog's note, if it stays open with one, is kept in `problem` and the dialog cancelled.
void answerCorrection(bool forWord, const QString& syllables, QString* problem = nullptr)
{
    // The lambda copies its arguments, but `problem` is copied as a pointer, so the string it
    // points to must outlive the dialog.
    answerWhenShown<CorrectionDialog>([=](CorrectionDialog* dialog) {
        dialog
            ->findChild<QRadioButton*>(
                QLatin1String(forWord ? objectName::correctionWordChoice : objectName::correctionCharacterChoice))
            ->setChecked(true);
        dialog->findChild<QLineEdit*>(QLatin1String(objectName::correctionSyllables))->setText(syllables);
        // The dialog lives in this thread, so the call is direct: the click and the check below
        // are done before invokeMethod returns.
        QMetaObject::invokeMethod(dialog, [dialog, problem] {
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("更正"))
                    button->click();
            // A dialog that is still visible after the click did not accept the syllables. It is
            // rejected even when nobody asked for the note, since otherwise its exec would go on
            // and the test would hang.
            if (dialog->isVisible()) {
                if (problem)
                    *problem = dialog->findChild<QLabel*>(QLatin1String(objectName::correctionProblem))->text();
                dialog->reject();
            }
        });
    });
}

} // namespace

// Each test drives a correction from the user's gesture to its two results, the window's play list
// and the readings file. The three directories last for the whole run and the program directory is
// filled once; init() clears the messages and the readings file between tests, but leaves the
// settings file in the config directory alone.
class CorrectionsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_programDir;
    QTemporaryDir m_configDir;
    QTemporaryDir m_dataDir;
    QList<Message> m_messages;

    // This must agree with the XDG_DATA_HOME set in initTestCase, under which the program keeps
    // its readings.
    QString readingsPath() const { return m_dataDir.filePath(QStringLiteral("Voxlinga/readings.tsv")); }
    // A file that is missing or cannot be opened gives an empty string, the same as an empty file.
    // A test that needs to know the file is absent has to check for its existence.
    QString readingsFile() const
    {
        QFile file(readingsPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // A window that shows the text converted.
    std::unique_ptr<MainWindow> windowWith(const QString& text)
    {
        auto window =
            std::make_unique<MainWindow>(m_programDir.path(), m_configDir.filePath(QStringLiteral("Voxlinga.ini")));
        window->show();
        // QVERIFY cannot be used here because it expands to a plain return and this function
        // returns a value, so a window that is not exposed gives only a warning.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window is not on screen");
        window->findChild<QPlainTextEdit*>(QLatin1String(objectName::inputEdit))->setPlainText(text);
        // The conversion is started directly instead of through a button, and the play list can be
        // read as soon as this returns.
        window->onConvert();
        return window;
    }

    // The right button on the lower box's annotation of the character that starts at `position`
    // of the annotated text.
    static void openMenuInLowerBox(MainWindow& window, int position)
    {
        auto* box = window.findChild<AnnotatedTextEdit*>(QLatin1String(objectName::annotatedEdit));
        QTextCursor cursor(box->document());
        cursor.setPosition(position);
        // cursorRect gives the thin caret at the left edge of the character, so two pixels to the
        // right puts the point on the character itself.
        const QPoint point = box->cursorRect(cursor).center() + QPoint(2, 0);
        // The point is in viewport coordinates, so the event goes to the viewport and not to the
        // box. sendEvent delivers it at once, which is why the answers must be armed before this
        // function is called.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, box->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(box->viewport(), &event);
    }

private slots:
    void initTestCase()
    {
        makeProgramDir(m_programDir.path());
        setMessageHandler([this](QWidget*, const Message& message) { m_messages << message; });
        // Set before any window exists, so that the program reads and writes its readings in the
        // temporary directory and not in the user's own data.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataDir.path()));
    }

    // Qt Test calls this before each test function, and the loop over the cases calls it by hand.
    // A readings file that does not exist is no error here.
    void init()
    {
        m_messages.clear();
        QFile::remove(readingsPath());
    }

    void eachViewOffersTheCorrectionWhereTheLearnerSeesTheReading()
    {
        // Through each view, for the word and for the character alone; the file then holds each
        // correction made, and the text on show is read again at once.
        struct Case {
            const char* name;
            std::function<void(MainWindow&)> openMenu;
            bool forWord;
            QString syllables;
            // The play list and the complete file content expected once the correction is made.
            QStringList playList;
            QString file;
        };
        const QList<Case> cases = {
            {"lower box, the word",
             [](MainWindow& window) { openMenuInLowerBox(window, 0); },
             true,
             QStringLiteral("ni1 gaan1"),
             {"ni1", "gaan1", "ngan4", "hong4", "hang4"},
             QStringLiteral("呢間\tni1 gaan1\n")},
            {"a button, the character alone",
             [](MainWindow& window) {
                 // Only the lone 行 changes to haang4; the one in 銀行 keeps hong4, because a word's
                 // reading goes before that of a single character.
                 auto* list = window.findChild<PronunciationListView*>(QLatin1String(objectName::pronunciationList));
                 const int last = list->model()->rowCount() - 1; // a reading of the 行 standing alone
                 const QPoint point = list->visualRect(list->model()->index(last, 0)).center();
                 QContextMenuEvent event(QContextMenuEvent::Mouse, point, list->viewport()->mapToGlobal(point));
                 QCoreApplication::sendEvent(list->viewport(), &event);
             },
             false,
             QStringLiteral("haang4"),
             {"ne1", "gaan1", "ngan4", "hong4", "haang4"},
             QStringLiteral("行\thaang4\n")},
            {"reading view, the word",
             [](MainWindow& window) {
                 window.findChild<QAction*>(QLatin1String(objectName::readingViewAction))->trigger();
                 ReadingView* view = window.findChild<ReadingWindow*>()->view();
                 // Inside a lambda QVERIFY leaves only the lambda. The case then fails later, when
                 // `offered` stays false.
                 QVERIFY(QTest::qWaitForWindowExposed(view->window()));
                 // Entry 2, counted from zero, belongs to 銀行. Correcting the word turns its hong4
                 // into haang4 and leaves the lone 行 at hang4.
                 const QPoint point = view->entryRect(2).center();
                 QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
                 QCoreApplication::sendEvent(view->viewport(), &event);
             },
             true,
             QStringLiteral("ngan4 haang4"),
             {"ne1", "gaan1", "ngan4", "haang4", "hang4"},
             QStringLiteral("銀行\tngan4 haang4\n")},
        };
        for (const Case& c : cases) {
            // Without this, the first case's 呢間 would still be read ni1 in the second, and the
            // comparison with the uncorrected play list would fail.
            init();
            auto window = windowWith(QStringLiteral("呢間銀行，行"));
            // Six characters give five syllables, as the comma has none.
            QCOMPARE(window->playList(), QStringList({"ne1", "gaan1", "ngan4", "hong4", "hang4"}));
            bool offered = false;
            // Both answers are armed before the menu opens. Their order does not matter, since one
            // waits for a QMenu and the other for a CorrectionDialog.
            chooseCorrectionCommand(&offered);
            answerCorrection(c.forWord, c.syllables);
            c.openMenu(*window);
            QTRY_VERIFY2(offered, c.name);
            QTRY_COMPARE(window->playList(), c.playList);
            QCOMPARE(readingsFile(), c.file);
            // A new window reads the same file: the correction sticks.
            QCOMPARE(windowWith(QStringLiteral("呢間銀行，行"))->playList(), c.playList);
        }
    }

    void aBadLineOfTheFileIsNamedAndTheRestUsed()
    {
        // init() removes only the file, and its directory may not exist yet if this test runs
        // alone.
        QVERIFY(QDir().mkpath(QFileInfo(readingsPath()).path()));
        QFile file(readingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second line gives one syllable for two characters and is left out, so 呢間 keeps ne1
        // gaan1, while the first line still turns the lone 行 into haang4.
        file.write("行\thaang4\n呢間\tni1\n");
        file.close();
        auto window = windowWith(QStringLiteral("呢間銀行，行"));
        QCOMPARE(window->playList(), QStringList({"ne1", "gaan1", "ngan4", "hong4", "haang4"}));
        const QString note = window->findChild<StatusBar*>(QLatin1String(objectName::statusBar))->panelText(1);
        QVERIFY2(note.contains(QStringLiteral("第 2 行")), qPrintable(note));
    }

    void aCorrectionTheSoundBankCannotSayIsRefused()
    {
        auto window = windowWith(QStringLiteral("呢間"));
        bool offered = false;
        QString problem;
        chooseCorrectionCommand(&offered);
        answerCorrection(false, QStringLiteral("dep6"), &problem);
        openMenuInLowerBox(*window, 0);
        // The note is filled in only if the dialog stayed open after the click. An accepted dep6
        // would leave it empty and this wait would time out.
        QTRY_VERIFY(!problem.isEmpty());
        QVERIFY2(problem.contains(QStringLiteral("dep6")), qPrintable(problem));
        QCOMPARE(window->playList(), QStringList({"ne1", "gaan1"}));
        // Existence is checked directly because readingsFile() could not tell a missing file from
        // an empty one.
        QVERIFY(!QFile::exists(readingsPath()));
    }

    void theListUndoesImportsAndExports()
    {
        QTemporaryDir exchange;
        const QString handedOut = exchange.filePath(QStringLiteral("class.tsv"));
        {
            // The inner block closes the file, so its lines are on disk before the dialog imports
            // them. The second line has three syllables for two characters, and the third has a
            // syllable the sound bank lacks.
            QFile file(handedOut);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("行\thaang4\n呢間\tni1 gaan1 x\n銀行\tngan4 dep6\n");
        }
        auto window = windowWith(QStringLiteral("呢間銀行，行"));
        window->userReadings().correct(QStringLiteral("呢間"), {QStringLiteral("ni1"), QStringLiteral("gaan1")});
        QTRY_COMPARE(window->playList(), QStringList({"ni1", "gaan1", "ngan4", "hong4", "hang4"}));

        QStringList listed;
        // Capturing by reference works because the dialog is answered while trigger() below is
        // still running, with these locals alive.
        answerWhenShown<UserReadingsDialog>([&](UserReadingsDialog* dialog) {
            auto* table = dialog->findChild<QTableWidget*>(QLatin1String(objectName::userReadingsTable));
            // The teacher's list merged: its good line taken, the bad ones named.
            dialog->importFrom(handedOut);
            // The rows are noted after the import and before the undo. 呢間 comes first with its
            // earlier correction, which the bad line for the same word did not replace, and the
            // imported 行 follows.
            for (int r = 0; r < table->rowCount(); ++r)
                listed << table->item(r, 0)->text() + QLatin1Char('=') + table->item(r, 1)->text();
            // The first correction undone.
            table->selectRow(0);
            dialog->findChild<QPushButton*>(QLatin1String(objectName::undoCorrectionButton))->click();
            // Exported after the undo, so the file holds only the line for 行.
            dialog->exportTo(exchange.filePath(QStringLiteral("mine.tsv")));
            // Rejecting closes the dialog without taking anything back: the import and the undo
            // have already reached the readings file.
            dialog->reject();
        });
        window->findChild<QAction*>(QLatin1String(objectName::userReadingsAction))->trigger();

        QCOMPARE(listed, QStringList({"呢間=ni1 gaan1", "行=haang4"}));
        // front() must not be called on an empty list, so this check comes first. The first
        // message has to name both bad lines.
        QVERIFY(!m_messages.isEmpty());
        QVERIFY2(m_messages.front().text.contains(QStringLiteral("第 2 行")), qPrintable(m_messages.front().text));
        QVERIFY2(m_messages.front().text.contains(QStringLiteral("dep6")), qPrintable(m_messages.front().text));
        QCOMPARE(readingsFile(), QStringLiteral("行\thaang4\n"));
        QFile exported(exchange.filePath(QStringLiteral("mine.tsv")));
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(exported.readAll()), QStringLiteral("行\thaang4\n"));
        // 呢 is back to ne1 once its correction is undone, and the imported haang4 applies to the
        // lone 行 only.
        QCOMPARE(window->playList(), QStringList({"ne1", "gaan1", "ngan4", "hong4", "haang4"}));
    }
};

// Widgets need the application object first, and the test is declared after it so that it is
// destroyed before it. qExec returns the number of failures, so the exit code is zero only when
// everything passes.
int main(int argc, char** argv)
{
    VoxlingaApplication application(argc, argv);
    CorrectionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CorrectionsTest.moc"
