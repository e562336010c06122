// The interface in the learner's language: which language a locale gives, the main window's
// captions in each, the choice kept in Voxlinga.ini, and --help.
#include "InterfaceLanguage.h"
#include "LanguageSettings.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "ObjectNames.h"
#include "VoxlingaApplication.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <cstdlib>
#include <memory>

using namespace voxlinga;

// Registers the enum with Qt's metatype system, because QTest::addColumn and QFETCH below carry
// InterfaceLanguage values through the data tables by type. The macro specialises a Qt template,
// so it stands outside the namespaces and takes the qualified name.
Q_DECLARE_METATYPE(voxlinga::InterfaceLanguage)

namespace {

// A file that cannot be opened gives the same empty bytes as an empty file. The comparisons below
// expect non-empty contents, so either case shows up as a difference.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file; its folder must exist already. A failing check returns from this helper
// only: the test is marked as failed, but the calling case still runs its next line.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What the main window shows where the learner reads it first.
struct Captions {
    // Filled by position in captionsOf, and listed in the same order by the expected rows of
    // mainWindowSpeaksEachLanguage_data. A field added or moved here must be added or moved in
    // both places.
    QString functions, help, convert, readAll, exit, about, languages, convertButton, readButton, listHeader;
};

// Looks each part up by its object name. A part that is not found gives an empty string, so the
// comparison with the expected captions fails instead of a null pointer being followed.
Captions captionsOf(const MainWindow& window)
{
    auto menuTitle = [&window](const char* name) {
        const auto* menu = window.findChild<QMenu*>(QLatin1String(name));
        return menu ? menu->title() : QString();
    };
    // Menu captions may end in padding blanks, as the Simplified 退出 does, so the text is trimmed
    // here. The tables then hold the bare words for every language.
    auto actionText = [&window](const char* name) {
        const auto* action = window.findChild<QAction*>(QLatin1String(name));
        return action ? action->text().trimmed() : QString();
    };
    auto buttonText = [&window](const char* name) {
        const auto* button = window.findChild<QToolButton*>(QLatin1String(name));
        return button ? button->text() : QString();
    };
    const auto* header = window.findChild<QLabel*>(QLatin1String(objectName::listHeader));
    return {menuTitle(objectName::functionMenu),   menuTitle(objectName::helpMenu),
            actionText(objectName::convertAction), actionText(objectName::readAllAction),
            actionText(objectName::exitAction),    actionText(objectName::aboutAction),
            menuTitle(objectName::languageMenu),   buttonText(objectName::convertButton),
            buttonText(objectName::readAllButton), header ? header->text() : QString()};
}

} // namespace

class InterfaceLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each case and each data row. The handler takes the place of the message boxes,
    // so no dialog waits for a click, and it keeps only the text of each message.
    void init()
    {
        QVERIFY(m_folder.isValid());
        setMessageHandler([this](QWidget*, const Message& message) { m_messages << message.text; });
        m_messages.clear();
    }
    // Runs after a failed case too. Dropping the handler matters because it captures this object,
    // and removing the settings file keeps one case's language choice out of the next.
    void cleanup()
    {
        setMessageHandler({});
        QFile::remove(settingsPath());
    }

    // Both the region and the language part count. zh_HK gives the Hong Kong captions, with or
    // without a script name, while zh_MO gives the Traditional ones. yue_HK gives English, because
    // its language part is not zh. An empty locale, C, POSIX or one without a language name gives
    // Simplified.
    void localeGivesLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<InterfaceLanguage>("language");
        const auto simplified = InterfaceLanguage::Simplified;
        const auto traditional = InterfaceLanguage::Traditional;
        const auto hongKong = InterfaceLanguage::HongKong;
        const auto english = InterfaceLanguage::English;
        QTest::newRow("Taiwan") << "zh_TW.UTF-8" << traditional;
        QTest::newRow("Hong Kong") << "zh_HK.UTF-8" << hongKong;
        QTest::newRow("Macau") << "zh_MO" << traditional;
        QTest::newRow("Hong Kong, Big5") << "zh_HK.big5hkscs" << hongKong;
        QTest::newRow("Hong Kong, script named") << "zh_Hant_HK" << hongKong;
        QTest::newRow("Traditional script") << "zh_Hant_TW" << traditional;
        QTest::newRow("mainland") << "zh_CN.UTF-8" << simplified;
        QTest::newRow("Singapore") << "zh_SG.GBK" << simplified;
        QTest::newRow("Chinese alone") << "zh" << simplified;
        QTest::newRow("C") << "C" << simplified;
        QTest::newRow("C.UTF-8") << "C.UTF-8" << simplified;
        QTest::newRow("POSIX") << "POSIX" << simplified;
        QTest::newRow("none") << "" << simplified;
        QTest::newRow("no language") << "1234_56" << simplified;
        QTest::newRow("United States") << "en_US.UTF-8" << english;
        QTest::newRow("Britain, modifier") << "en_GB.ISO-8859-15@euro" << english;
        QTest::newRow("German") << "de_DE.UTF-8" << english;
        QTest::newRow("Japanese") << "ja_JP.eucJP" << english;
        QTest::newRow("Cantonese in Hong Kong") << "yue_HK" << english;
    }
    void localeGivesLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(InterfaceLanguage, language);
        QCOMPARE(languageForLocale(locale), language);
    }

    // An empty LC_ALL counts as not set, so LC_MESSAGES decides, ahead of LANG. Once LC_ALL holds
    // a value, even plain C, it wins over both. The three variables are put back at the end, since
    // later cases read the same environment.
    void messagesLocaleFollowsPosixOrder()
    {
        const QByteArray all = qgetenv("LC_ALL"), messages = qgetenv("LC_MESSAGES"), lang = qgetenv("LANG");
        qputenv("LC_ALL", "");
        qputenv("LC_MESSAGES", "zh_HK.UTF-8");
        qputenv("LANG", "en_US.UTF-8");
        QCOMPARE(messagesLocale(), QStringLiteral("zh_HK.UTF-8"));
        qputenv("LC_ALL", "C");
        QCOMPARE(messagesLocale(), QStringLiteral("C"));
        qputenv("LC_ALL", all);
        qputenv("LC_MESSAGES", messages);
        qputenv("LANG", lang);
    }

    // The steps build on each other under one Traditional locale. Without a file the locale
    // decides; en and zh_CN in the file then override it.
    void choiceOverridesLocale()
    {
        const QByteArray all = qgetenv("LC_ALL");
        qputenv("LC_ALL", "zh_TW.UTF-8");
        QCOMPARE(chosenLanguage(settingsPath()), InterfaceLanguage::Traditional);
        writeAll(settingsPath(), "[Interface]\nLanguage=en\n");
        QCOMPARE(chosenLanguage(settingsPath()), InterfaceLanguage::English);
        writeAll(settingsPath(), "[Interface]\nLanguage=zh_CN\n");
        QCOMPARE(chosenLanguage(settingsPath()), InterfaceLanguage::Simplified);
        // A value that names no known language is passed over rather than reported, so the answer
        // falls back to the locale, which is still zh_TW.
        writeAll(settingsPath(), "[Interface]\nLanguage=klingon\n");
        QCOMPARE(chosenLanguage(settingsPath()), InterfaceLanguage::Traditional);
        qputenv("LC_ALL", all);
    }

    void mainWindowSpeaksEachLanguage_data()
    {
        QTest::addColumn<InterfaceLanguage>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Simplified") << InterfaceLanguage::Simplified
                                    << QStringList{"功能", "帮助",     "文本转换", "朗读全文", "退出",
                                                   "关于", "界面语言", "文本转换", "朗读全文", "发音列表"};
        QTest::newRow("Traditional") << InterfaceLanguage::Traditional
                                     << QStringList{"功能", "說明",     "文字轉換", "朗讀全文", "結束",
                                                    "關於", "介面語言", "文字轉換", "朗讀全文", "發音列表"};
        QTest::newRow("Hong Kong") << InterfaceLanguage::HongKong
                                   << QStringList{"功能", "說明",     "文字轉換", "朗讀全文", "結束",
                                                  "關於", "界面語言", "文字轉換", "朗讀全文", "發音列表"};
        QTest::newRow("English")
            << InterfaceLanguage::English
            << QStringList{"Actions", "Help",     "Convert", "Read all", "Exit", "About", "Interface language",
                           "Convert", "Read all", "Readings"};
    }
    // The window is built while the translator is installed, and its captions are read after the
    // translator is removed. What is compared is therefore the text set during construction.
    void mainWindowSpeaksEachLanguage()
    {
        QFETCH(InterfaceLanguage, language);
        QFETCH(QStringList, expected);
        QTranslator translator;
        // The captions in the code are Simplified Chinese already, so that language loads no
        // translation and the call returns false. For each of the other three it must return true.
        QCOMPARE(loadTranslation(translator, language), language != InterfaceLanguage::Simplified);
        if (language != InterfaceLanguage::Simplified)
            QVERIFY(QCoreApplication::installTranslator(&translator));
        // No dictionary in the folder: the window is still built whole, then says it cannot start.
        const auto window = std::make_unique<MainWindow>(m_folder.path(), settingsPath());
        // The middle status panel's notes fit it whole (155 pixels less its frame and margins), as they did in
        // Simplified Chinese.
        const auto* statusBar = window->findChild<QWidget*>(QLatin1String(objectName::statusBar));
        QVERIFY(statusBar);
        // The number 99 stands in for a two-digit progress figure. The notes without %1 come back
        // from arg() unchanged. The limit of 148 leaves 7 of the panel's 155 pixels for its frame
        // and margins.
        for (const char* note : {"正在转换… %1%（F6 取消）", "转换已取消", "转换失败", "无法播放声音"}) {
            const QString text = QCoreApplication::translate("voxlinga::MainWindow", note).arg(99);
            QVERIFY2(statusBar->fontMetrics().horizontalAdvance(text) <= 148, qPrintable(text));
        }
        QCoreApplication::removeTranslator(&translator);
        const Captions c = captionsOf(*window);
        QCOMPARE((QStringList{c.functions, c.help, c.convert, c.readAll, c.exit, c.about, c.languages, c.convertButton,
                              c.readButton, c.listHeader}),
                 expected);
        QCOMPARE(m_messages.size(), 1); // the startup failure, in the same language
        QCOMPARE(m_messages.first(),
                 language == InterfaceLanguage::English
                     ? QStringLiteral("The program's database is damaged. Please reinstall the "
                                      "program!")
                 : language == InterfaceLanguage::Traditional ? QStringLiteral("系統資料庫檔案已損毀，請重新安裝軟體！")
                 : language == InterfaceLanguage::HongKong ? QStringLiteral("系統資料庫檔案已損毀，請重新安裝軟件！")
                                                           : QStringLiteral("系统数据库文件损坏，请重新安装软件！"));
    }

    // The menu writes the choice and keeps every other byte: a byte-order mark, CRLF line
    // ends, comments, other sections and a last line without its end.
    void choiceIsRememberedWithOtherBytesKept()
    {
        // The bytes after Name= are not valid UTF-8, so they would be lost if the file were
        // decoded as UTF-8 and encoded again. Only an edit made on the raw bytes can pass the
        // comparison below.
        const QByteArray before = "\xEF\xBB\xBF; Voxlinga\r\n[MainForm]\r\nLeft=$10\r\nTop = 20 \r\n\r\n"
                                  "[ToneRange]\r\nTone1=1 0.10 0.20\r\n[Other]\r\nName=\xB2\xE2\xCA\xD4";
        writeAll(settingsPath(), before);
        const auto window = std::make_unique<MainWindow>(m_folder.path(), settingsPath());
        // Building the window in a folder without a dictionary has already reported the startup
        // failure. It is cleared so that the list below holds only the message about the language.
        m_messages.clear();
        auto* english =
            window->findChild<QAction*>(QLatin1String(objectName::languageActionPrefix) + QStringLiteral("en"));
        QVERIFY(english);
        QVERIFY(english->isCheckable());
        english->trigger();
        QVERIFY(english->isChecked());
        // The old last line had no end. The first CRLF added closes it, the second leaves a blank
        // line, and the new section follows with the line ends the file already uses.
        QCOMPARE(readAll(settingsPath()), before + "\r\n\r\n[Interface]\r\nLanguage=en\r\n");
        QCOMPARE(m_messages, QStringList{QStringLiteral("Voxlinga will speak English from its next start.")});
        QCOMPARE(chosenLanguage(settingsPath()), InterfaceLanguage::English);

        // A second choice replaces the value where it stands.
        window->findChild<QAction*>(QLatin1String(objectName::languageActionPrefix) + QStringLiteral("zh_TW"))
            ->trigger();
        QCOMPARE(readAll(settingsPath()), before + "\r\n\r\n[Interface]\r\nLanguage=zh_TW\r\n");
        QCOMPARE(LanguageSettings(settingsPath()).readLanguage(), std::optional<QString>(QStringLiteral("zh_TW")));
    }

    // The folder fresh does not exist beforehand, so writeLanguage has to create it as well as the
    // file. With no earlier line ends to follow, the new file gets plain LF.
    void choiceInANewFile()
    {
        const QString path = m_folder.filePath(QStringLiteral("fresh/Voxlinga.ini"));
        LanguageSettings(path).writeLanguage(QStringLiteral("zh_CN"));
        QCOMPARE(readAll(path), QByteArray("[Interface]\nLanguage=zh_CN\n"));
    }

    // XDG_CONFIG_HOME points at the temporary folder, so a Voxlinga.ini of whoever runs the test
    // has no say. The text under the C locale serves as the reference: English must give the same,
    // and so must the Simplified choice at the end, although the locale is zh_HK by then.
    void helpInTheLearnersLanguage()
    {
        const QByteArray all = qgetenv("LC_ALL"), config = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit());
        const char* argv[] = {"voxlinga", "--help"};
        qputenv("LC_ALL", "C");
        const std::string today = VoxlingaApplication::commandLineAnswer(2, argv).value();
        QVERIFY(today.rfind("usage: voxlinga [--help | --version]\n", 0) == 0);
        qputenv("LC_ALL", "en_US.UTF-8");
        QCOMPARE(VoxlingaApplication::commandLineAnswer(2, argv).value(), today);
        qputenv("LC_ALL", "zh_HK.UTF-8");
        const QString traditional = QString::fromStdString(VoxlingaApplication::commandLineAnswer(2, argv).value());
        QVERIFY2(traditional.startsWith(QStringLiteral("用法：voxlinga [--help | --version]\n")),
                 qPrintable(traditional));
        QVERIFY(traditional.contains(QStringLiteral("--version  顯示版本後結束\n")));
        // The learner's choice counts for --help as for the window.
        writeAll(m_folder.filePath(QStringLiteral("Voxlinga.ini")), "[Interface]\nLanguage=zh_CN\n");
        QCOMPARE(VoxlingaApplication::commandLineAnswer(2, argv).value(), today);
        QFile::remove(m_folder.filePath(QStringLiteral("Voxlinga.ini")));
        qputenv("LC_ALL", all);
        qputenv("XDG_CONFIG_HOME", config);
    }

private:
    // Most cases pass this path to the code under test themselves. The --help case passes no path,
    // so it writes Voxlinga.ini in the same folder, where XDG_CONFIG_HOME leads.
    QString settingsPath() const { return m_folder.filePath(QStringLiteral("settings.ini")); }

    // One folder serves all the cases and is deleted with the test object. It holds no dictionary,
    // which is why each window built on it reports a startup failure.
    QTemporaryDir m_folder;
    QStringList m_messages;
};

int main(int argc, char** argv)
{
    // The translations are installed by the test cases themselves.
    QApplication application(argc, argv);
    // Declared after the application, so it is destroyed first, while the application still
    // exists.
    InterfaceLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "InterfaceLanguageTest.moc"
