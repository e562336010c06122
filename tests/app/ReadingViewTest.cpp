// The reading view and its window on the offscreen platform, over a session of their own.
#include "ReadingView.h"
#include "ReadingWindow.h"

#include "../reading/ReadingFixture.h"
#include "ObjectNames.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using namespace voxlinga;

namespace {

struct Heard {
    QStringList syllables;
    Pace pace;
};

} // namespace

// One session, one folder and one list of readings serve every test here. Qt Test runs
// initTestCase() once and init() before each test, so whatever a test must not inherit has to be
// reset in init().
class ReadingViewTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    ReadingSession m_session;
    QList<Heard> m_heard;

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("Voxlinga.ini")); }

    void show(const QString& text)
    {
        m_session.setConversion(text, convertText(text, test::readingDictionary(), test::readingWords()).result);
    }

    // A file that cannot be opened gives empty bytes, which then fail the comparisons of the test
    // that asked.
    QByteArray settingsBytes() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        // The count after adding is the request number, so the latest reading can be followed with
        // m_heard.size().
        m_session.setSpeaker([this](const PlayList& playList, Pace pace) {
            m_heard << Heard{playList.syllables, pace};
            return quint64(m_heard.size());
        });
    }

    void init()
    {
        m_heard.clear();
        // Windows write their text size and colours to this file. Without the removal, the size of
        // 96 left by one test would be the starting size of the next.
        QFile::remove(settingsPath());
        show(QStringLiteral("我哋喺銀行等巴士。"));
    }

    void aClickPlaysTheReadingInContextAndCtrlShiftTheWord()
    {
        ReadingWindow window(m_session, settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("阅读视图"));
        ReadingView* view = window.view();
        const QRect hong = view->entryRect(4); // 行 in 銀行
        // An entry that is not laid out has an empty rectangle, and its centre would be no place
        // to click.
        QVERIFY(!hong.isEmpty());
        QCOMPARE(view->entryAt(hong.center()), 4);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, hong.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier,
                          view->entryRect(6).center()); // 巴 of 巴士
        // The lower left corner is away from the text, so this click must add no third reading.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, view->viewport()->height() - 2));
        QCOMPARE(m_heard.size(), 2);
        QCOMPARE(m_heard[0].syllables, QStringList{QStringLiteral("hong4")});
        QCOMPARE(m_heard[0].pace, Pace::Whole);
        QCOMPARE(m_heard[1].syllables, QStringList({QStringLiteral("baa1"), QStringLiteral("si2")}));
    }

    void printingOpensItsModuleAndAsksForAPrinter()
    {
        // The dialog comes from the print module beside the program; a module missing or
        // lacking its function would show a warning instead.
        ReadingWindow window(m_session, settingsPath());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString asked;
        // print() does not return while its dialog is open, so the check is queued beforehand and
        // runs inside the dialog's own event loop. A warning box is a QDialog too: it would be
        // closed the same way, and its title would fail the comparison below instead of leaving
        // the test waiting.
        QTimer::singleShot(0, &window, [&asked] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                asked = dialog->windowTitle() + u'|' + dialog->metaObject()->className();
                dialog->reject();
            }
        });
        window.print();
        QCOMPARE(asked, QStringLiteral("打印|QPrintDialog"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void theSpokenSyllableIsKeptInSightOfABook()
    {
        // A thousand paragraphs: far more than a screen, laid out only where seen.
        QString book;
        // Nine entries a paragraph, with none for the line break, make 9000 in all; the last is
        // 8999.
        for (int paragraph = 0; paragraph < 1000; ++paragraph)
            book += QStringLiteral("我哋喺銀行等巴士。\n");
        show(book);
        ReadingWindow window(m_session, settingsPath());
        window.resize(500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ReadingView* view = window.view();
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        // The order forces long jumps both ways and then to each end of the text. Entry 7000 is
        // 777 × 9 + 7, the 士 of the paragraph with index 777.
        for (const std::size_t entry : {std::size_t(7000), std::size_t(30), std::size_t(8999), std::size_t(0)}) {
            m_session.readEntries(entry, entry + 1);
            // The reading holds a single entry, so position 0 of the newest request is that entry
            // itself.
            m_session.follow(quint64(m_heard.size()), 0);
            QCOMPARE(m_session.spokenEntry(), std::ptrdiff_t(entry));
            const QRect spoken = view->entryRect(entry);
            // The whole rectangle has to lie in the viewport; a syllable cut off at an edge counts
            // as out of sight.
            QVERIFY2(!spoken.isEmpty() && view->viewport()->rect().contains(spoken),
                     qPrintable(QStringLiteral("entry %1 out of sight").arg(entry)));
        }
        // The end of the text stops at the bottom of the view.
        QTest::keyClick(view, Qt::Key_End);
        QVERIFY(!view->entryRect(8999).isEmpty());
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(view->topBlock(), std::size_t(0));
        QVERIFY(!view->entryRect(0).isEmpty());
    }

    void sizeColoursAndPlaceAreKept()
    {
        {
            // The inner block closes the file, so its bytes are on disk before the window reads
            // them. The comment line and the foreign section are there to show that saving leaves
            // them alone.
            QFile seed(settingsPath());
            QVERIFY(seed.open(QIODevice::WriteOnly));
            seed.write("; mine\r\n[MainForm]\r\nLeft=300\r\n");
        }
        {
            ReadingWindow window(m_session, settingsPath());
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QCOMPARE(window.view()->textSize(), ReadingView::kDefaultTextSize);
            auto* zoomIn = window.findChild<QAction*>(QLatin1String(objectName::readingZoomInAction));
            auto* colours = window.findChild<QAction*>(QLatin1String(objectName::readingToneColoursAction));
            QVERIFY(colours->isChecked());
            // A hundred steps are more than the range holds, so the size must stop at its upper
            // limit.
            for (int i = 0; i < 100; ++i)
                zoomIn->trigger();
            QCOMPARE(window.view()->textSize(), 96); // no larger
            colours->trigger();
            QVERIFY(!window.view()->toneColours());
            window.resize(640, 420);
            window.close();
        }
        const QByteArray kept = settingsBytes();
        // Compared byte for byte from the start of the file, so the order, the comment and the
        // CRLF line ends must all survive.
        QVERIFY(kept.startsWith("; mine\r\n[MainForm]\r\nLeft=300\r\n"));
        QVERIFY(kept.contains("TextSize]\r\nReadingView=96\r\n"));
        QVERIFY(kept.contains("ToneColours=0\r\n"));
        QVERIFY(kept.contains("Geometry="));
        // A second window on the same file shows that the values are read back. It is never shown,
        // so its size must already be set by its constructor.
        ReadingWindow again(m_session, settingsPath());
        QCOMPARE(again.view()->textSize(), 96);
        QVERIFY(!again.view()->toneColours());
        QCOMPARE(again.size(), QSize(640, 420));
    }

    void savesHtmlAndPdfWholeOrSaysWhy()
    {
        // Saving works from a window that was never shown, so neither format depends on what is on
        // screen.
        ReadingWindow window(m_session, settingsPath());
        const QString html = m_dir.filePath(QStringLiteral("reading.html"));
        const QString pdf = m_dir.filePath(QStringLiteral("reading.pdf"));
        window.saveHtml(html);
        window.savePdf(pdf);
        QFile page(html);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(page.readAll()).contains(QStringLiteral("<rt>hong4</rt>")));
        QFile document(pdf);
        QVERIFY(document.open(QIODevice::ReadOnly));
        QVERIFY(document.readAll().startsWith("%PDF-"));
        // The folder "missing" does not exist, so the file cannot be created. QFAIL is reached
        // only if saveHtml() returns normally; the expected way out is the exception, whose text
        // must name the path.
        try {
            window.saveHtml(m_dir.filePath(QStringLiteral("missing/reading.html")));
            QFAIL("a file that cannot be written is not reported");
        } catch (const std::runtime_error& error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("missing/reading.html")));
        }
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(ReadingViewTest)
#include "ReadingViewTest.moc"
