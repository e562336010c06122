/*
 * Checks the About window from outside: its text, layout, labels, lifetime, reaction to clicks and
 * fonts. Each test function builds its own AboutDialog from the made-up settings of makerData()
 * and finds the labels by object name, so the tests share no window. The functions ending in _data
 * supply rows that Qt Test feeds, one at a time, to the function of the same name. Qt Test runs
 * the slots in the order they are declared, which matters for the last one because it changes the
 * font table of the whole process.
 */
#include "AboutDialog.h"
#include "Fonts.h"
#include "InstallationSettings.h"
#include "ObjectNames.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <algorithm>

using voxlinga::AboutDialog;
using voxlinga::InstallationSettings;
namespace objectName = voxlinga::objectName;

namespace {

// Gives fixed maker data in which only the notice varies, since its length decides whether the
// last line of the details is padded.
InstallationSettings makerData(const QString& notice = QStringLiteral("Quibrel Studio"))
{
    InstallationSettings settings;
    settings.dictionaryPassword = QStringLiteral("739");
    settings.webSiteAddress = QStringLiteral("https://quibrel.example.org/");
    settings.feedbackAddress = QStringLiteral("feedback@quibrel.example.org");
    settings.makerName = QStringLiteral("Quibrel");
    settings.webSiteText = QStringLiteral("quibrel.example.org");
    settings.makerNotice = notice;
    return settings;
}

// Searches all descendants of the window and returns null when no label has that name; labels()
// checks for this before it uses the pointer.
QLabel* label(QWidget* window, const char* name)
{
    return window->findChild<QLabel*>(QLatin1String(name));
}

} // namespace

class AboutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void detailsText_data();
    void detailsText();
    void detailsShowEveryLineWhole_data();
    void detailsShowEveryLineWhole();
    void windowLayout();
    void labels_data();
    void labels();
    void eachUseOpensAnotherWindow();
    void clicks_data();
    void clicks();
    // Last: it installs the program's font stand-ins for the rest of the run.
    void songTiStandsInByAnInstalledFamily();
};

void AboutWindowTest::detailsText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("expected");

    // The lines are parted by carriage returns, and the notice fills up to 25 characters: "Quibrel
    // Studio" has 14, so 11 blanks follow.
    QTest::newRow("installed maker data") << QStringLiteral(VERSION_PROBE_BUILD) << "Quibrel Studio"
                                          << QStringLiteral("软件名称 : Voxlinga\r"
                                                            "软件性质 : 免费软件\r"
                                                            "软件版本 : 1.1 Build 57\r"
                                                            "软件作者 : Quibrel\r"
                                                            "作者邮箱 : feedback@quibrel.example.org\r"
                                                            "作者网站 : quibrel.example.org\r"
                                                            "真人录音 : 「粵音資料集叢」\r"
                                                            "Quibrel Studio           "); // padded to 25
    // A program without the note leaves the version empty but keeps its line. The notice has 30
    // characters here, so it gets no padding and must not be cut to 25 either.
    QTest::newRow("program without version, notice longer than 25")
        << "/bin/true"
        << "Quibrel Studio, Guangzhou 2026"
        << QStringLiteral("软件名称 : Voxlinga\r"
                          "软件性质 : 免费软件\r"
                          "软件版本 : \r"
                          "软件作者 : Quibrel\r"
                          "作者邮箱 : feedback@quibrel.example.org\r"
                          "作者网站 : quibrel.example.org\r"
                          "真人录音 : 「粵音資料集叢」\r"
                          "Quibrel Studio, Guangzhou 2026");
}

void AboutWindowTest::detailsText()
{
    QFETCH(QString, program);
    QFETCH(QString, notice);
    QFETCH(QString, expected);
    AboutDialog about(nullptr, makerData(notice), program);
    QVERIFY(about.detailsText().isEmpty()); // set on show, not before
    about.show();
    QCOMPARE(about.detailsText(), expected);

    QLabel* details = label(&about, objectName::aboutDetails);
    QCOMPARE(details->pos(), QPoint(160, 87));
    QCOMPARE(details->width(), 178);
    // The label holds rich text while detailsText() gives plain text: eight lines need seven
    // breaks between them.
    QCOMPARE(details->text().count(QStringLiteral("<br>")), 7);
}

// Only the last line varies, because it is the one a label that is too short would cut: by letters
// that reach below the baseline, by a notice of 40 characters and by Chinese glyphs.
void AboutWindowTest::detailsShowEveryLineWhole_data()
{
    QTest::addColumn<QString>("notice");
    QTest::newRow("installed notice") << "Quibrel Studio";
    QTest::newRow("descenders") << "gjpqy Quibrel Studio gjpqy";
    QTest::newRow("40 characters") << "Quibrel Studio, Guangzhou, all rights 26";
    QTest::newRow("Chinese") << QStringLiteral("版权所有 Quibrel 工作室");
}

// Finds clipped text without knowing the font's metrics: the label is drawn once with ample height
// and once at its real height. If the lowest coloured row is the same in both, nothing was cut
// off.
void AboutWindowTest::detailsShowEveryLineWhole()
{
    QFETCH(QString, notice);
    // Addresses as short as the installed ones, so that each takes one line.
    InstallationSettings installed = makerData(notice);
    installed.feedbackAddress = QStringLiteral("hi@vox.example");
    installed.webSiteText = QStringLiteral("voxlinga.example");
    AboutDialog about(nullptr, installed, QStringLiteral(VERSION_PROBE_BUILD));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QLabel* details = label(&about, objectName::aboutDetails);
    const QRect shown = details->geometry();
    QVERIFY2(about.rect().contains(shown), "the text ends above the window's bottom");

    // The lowest row that holds text, drawn in the label as it is and in one far taller.
    auto lowestInk = [&about, details](const QRect& area) {
        // This really resizes the label, so the original rectangle has to be kept in a copy. The
        // call with that copy comes last and puts the label back as it was.
        details->setGeometry(area);
        const QImage image = about.grab(area).toImage();
        for (int y = image.height() - 1; y >= 0; --y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Maroon (128, 0, 0) has a red value 128 above its green, cream (255, 251, 240)
                // only 4. A limit of 40 therefore also catches the paler, half-blended edges of
                // the letters.
                if (pixel.red() - pixel.green() > 40) // maroon text on cream
                    return y;
            }
        }
        // If no text is drawn at all, both calls give -1 and agree; the last check below then
        // fails for a label taller than one line.
        return -1;
    };
    // Only the bottom edge moves, so both pictures start at the same row and their row numbers can
    // be compared directly.
    const int uncut = lowestInk(shown.adjusted(0, 0, 0, 200));
    const int inLabel = lowestInk(shown);
    QCOMPARE(inLabel, uncut);
    // Rows run from 0 to height - 1, so text on the last row could be text that just happened to
    // fit.
    QVERIFY2(inLabel < shown.height() - 1, "nothing touches the label's bottom edge");
    QVERIFY2(shown.height() - inLabel <= QFontMetrics(details->font()).height(), "no more than a line below the text");
}

// Pins down the fixed look of the window. Equal minimum and maximum sizes are what keep the user
// from resizing it.
void AboutWindowTest::windowLayout()
{
    QWidget mainWindow;
    AboutDialog about(&mainWindow, makerData(), QStringLiteral(VERSION_PROBE_BUILD));
    QCOMPARE(about.objectName(), QLatin1String(objectName::aboutDialog));
    QCOMPARE(about.windowTitle(), QStringLiteral("关于Voxlinga"));
    QVERIFY(about.isWindow());
    QCOMPARE(about.parentWidget(), &mainWindow);
    QCOMPARE(about.minimumSize(), QSize(382, 214));
    QCOMPARE(about.maximumSize(), QSize(382, 214));
    QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(about.palette().color(QPalette::Window), QColor(255, 251, 240));
    QCOMPARE(about.font().family(), QStringLiteral("宋体"));
    QCOMPARE(about.font().pixelSize(), 12);

    QLabel* pictureLabel = label(&about, objectName::aboutPicture);
    QCOMPARE(pictureLabel->geometry(), QRect(0, 0, 150, 214));
    // Converted so that qAlpha() reads the transparency from a known pixel format. Row 213 is the
    // lowest of the label's 214 rows, so (0, 213) is its lower-left corner.
    const QImage picture = pictureLabel->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(picture.pixel(0, 213)), 0);   // the lower-left colour is left out
    QCOMPARE(qAlpha(picture.pixel(75, 62)), 255); // the picture itself is drawn
}

void AboutWindowTest::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("Label2") << objectName::aboutDetails << QPoint(160, 87) << QColor(128, 0, 0) << 13;
    // The shadow lies 2 pixels to the right of the brand label and 3 below it: (160, 19) against
    // (158, 16). The click tests rely on the strips this leaves uncovered.
    QTest::newRow("Label3 shadow") << objectName::aboutBrandShadow << QPoint(160, 19) << QColor(111, 115, 115) << 56;
    QTest::newRow("Label1") << objectName::aboutBrand << QPoint(158, 16) << QColor(128, 0, 0) << 56;
}

void AboutWindowTest::labels()
{
    QFETCH(QString, name);
    QFETCH(QPoint, position);
    QFETCH(QColor, colour);
    QFETCH(int, pixelSize);
    AboutDialog about(nullptr, makerData(), QStringLiteral(VERSION_PROBE_BUILD));
    // toLatin1() makes a temporary array that lives until the end of this statement, long enough
    // for the lookup.
    QLabel* l = label(&about, name.toLatin1().constData());
    QVERIFY(l);
    QCOMPARE(l->pos(), position);
    QCOMPARE(l->palette().color(QPalette::WindowText), colour);
    QCOMPARE(l->font().pixelSize(), pixelSize);
    // The brand and its shadow must show the same caption in the same bold font; the details label
    // has its own text and a fixed width, so these checks do not apply to it.
    if (name != QLatin1String(objectName::aboutDetails)) {
        QCOMPARE(l->text(), QStringLiteral("Quibrel"));
        QVERIFY(l->font().bold());
        QCOMPARE(l->size(), l->sizeHint()); // sized to its caption
    }
}

// Tells hiding from freeing by means of QPointer, which turns null by itself when its object is
// destroyed. The main window is on the heap so that the test can delete it while the pointers are
// still watched.
void AboutWindowTest::eachUseOpensAnotherWindow()
{
    auto* mainWindow = new QWidget;
    QPointer<AboutDialog> first = new AboutDialog(mainWindow, makerData(), QStringLiteral(VERSION_PROBE_BUILD));
    first->show();
    QPointer<AboutDialog> second = new AboutDialog(mainWindow, makerData(), QStringLiteral(VERSION_PROBE_BUILD));
    second->show();
    QVERIFY(first != second);
    QVERIFY(first->isVisible() && second->isVisible());

    first->closeOnClick();
    QVERIFY(first); // closing hides, it does not free
    QVERIFY(!first->isVisible());
    QVERIFY(second->isVisible());

    delete mainWindow; // the main window takes its About windows with it
    QVERIFY(!first);
    QVERIFY(!second);
}

// Each row names a place, the topmost widget expected there and whether a click on it closes the
// window. The shadow is the one widget that leaves the window open.
void AboutWindowTest::clicks_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("hit"); // the widget a click there lands on
    QTest::addColumn<bool>("closes");

    QTest::newRow("window background") << "background" << objectName::aboutDialog << true;
    QTest::newRow("Image1") << "image" << objectName::aboutPicture << true;
    QTest::newRow("Label1") << "brand" << objectName::aboutBrand << true;
    QTest::newRow("Label2") << "text" << objectName::aboutDetails << true;
    QTest::newRow("shadow strip on the right") << "shadow right" << objectName::aboutBrandShadow << false;
    QTest::newRow("shadow strip at the bottom") << "shadow bottom" << objectName::aboutBrandShadow << false;
}

void AboutWindowTest::clicks()
{
    QFETCH(QString, place);
    QFETCH(QString, hit);
    QFETCH(bool, closes);
    AboutDialog about(nullptr, makerData(), QStringLiteral(VERSION_PROBE_BUILD));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // Both captions have the same text, font size and weight, so the labels are equally large and
    // the shadow sticks out by 2 columns and 3 rows. QRect::right() and bottom() are the last
    // column and row inside, so adding 1 gives the first point where the shadow is no longer
    // covered.
    const QRect brand = label(&about, objectName::aboutBrand)->geometry();
    const QRect shadow = label(&about, objectName::aboutBrandShadow)->geometry();
    QPoint point;
    if (place == QLatin1String("background"))
        point = QPoint(376, 4);
    else if (place == QLatin1String("image"))
        point = QPoint(20, 100);
    else if (place == QLatin1String("brand"))
        point = brand.center();
    else if (place == QLatin1String("text"))
        point = QPoint(200, 180);
    else if (place == QLatin1String("shadow right"))
        point = QPoint(brand.right() + 1, shadow.center().y());
    else
        point = QPoint(shadow.center().x(), brand.bottom() + 1);

    // childAt() gives null where no child lies, which means the dialog itself receives the click.
    QWidget* target = about.childAt(point);
    if (!target)
        target = &about;
    QCOMPARE(target->objectName(), hit);
    // mouseClick() wants the position in the target's own coordinates, while the point is in those
    // of the dialog, so it is mapped for a child and used as it is for the dialog.
    QTest::mouseClick(target, Qt::LeftButton, {}, target == &about ? point : target->mapFrom(&about, point));
    QCOMPARE(about.isVisible(), !closes);
}

// Qt searches every font of the system for a family that is not installed (Qt keeps the
// stand-ins' names in lower case); the About box
// must name the installed stand-in the way the main window does.
void AboutWindowTest::songTiStandsInByAnInstalledFamily()
{
    voxlinga::installFontSubstitutions();
    QWidget mainWindow;
    AboutDialog about(&mainWindow, makerData(), QStringLiteral(VERSION_PROBE_BUILD));
    const QStringList installed = QFontDatabase::families();
    const QStringList songTi = QStringList{QStringLiteral("宋体")} + QFont::substitutes(QStringLiteral("宋体"));
    if (!std::any_of(songTi.begin(), songTi.end(),
                     [&](const QString& f) { return installed.contains(f, Qt::CaseInsensitive); }))
        QFAIL("neither 宋体 nor any of its stand-ins is installed (tools/install-deps.sh installs fonts-noto-cjk)");
    for (const QWidget* widget :
         {static_cast<const QWidget*>(&about), static_cast<const QWidget*>(label(&about, objectName::aboutDetails))}) {
        // Two conditions must hold together: the family named by the widget is itself installed,
        // and it is one of those meant for 宋体, not just some installed font.
        QVERIFY2(installed.contains(widget->font().family(), Qt::CaseInsensitive), qPrintable(widget->font().family()));
        QVERIFY(songTi.contains(widget->font().family(), Qt::CaseInsensitive));
    }
    // Compares the whole font, so size and style must agree with songFont() as well as the family.
    QCOMPARE(about.font(), voxlinga::songFont(12));
}

int main(int argc, char** argv)
{
    // The window needs no screen; run headless unless told otherwise.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while QApplication is constructed, so the environment variable
    // has to be set before this line.
    QApplication app(argc, argv);
    AboutWindowTest test;
    // qExec() returns the number of failed tests, so the exit code is zero only when all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "AboutWindowTest.moc"
