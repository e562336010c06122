#pragma once

#include <QString>

#include <optional>

class QCoreApplication;
class QMenu;
class QTranslator;
class QWidget;

namespace voxlinga {

// The languages the interface speaks. Simplified Chinese is the one the program is written
// in: it needs no translation loaded.
enum class InterfaceLanguage { Simplified, Traditional, HongKong, English };

// The language for a POSIX locale name such as "zh_HK.UTF-8" or "en_GB@euro": HongKong for
// Hong Kong, Traditional for Macau and Taiwan (and the Hant script), Simplified for the rest of Chinese,
// the C locale and a name that names no language, English for any other language.
InterfaceLanguage languageForLocale(const QString& localeName);
// The locale the desktop gives the program's messages: LC_ALL, else LC_MESSAGES, else LANG.
QString messagesLocale();

// The code stored in Voxlinga.ini ("zh_CN", "zh_TW", "zh_HK", "en") and back.
QString languageCode(InterfaceLanguage language);
std::optional<InterfaceLanguage> languageFromCode(const QString& code);

// The learner's choice in the settings file at settingsPath, else the desktop's locale.
InterfaceLanguage chosenLanguage(const QString& settingsPath);

// The program's translation of `language`, loaded from the compiled-in resources; false for
// Simplified Chinese, which has none, and when it cannot be loaded.
bool loadTranslation(QTranslator& translator, InterfaceLanguage language);
// Installs the program's translation for `language` and Qt's own (button captions, the text
// boxes' menus), only those two. The translators become children of `application`.
void installTranslations(QCoreApplication* application, InterfaceLanguage language);

// Adds "界面语言" to `menu`: the three languages, each named in itself, the one in force
// checked. A choice is written to the settings file and applies from the next start.
QMenu* addLanguageMenu(QMenu* menu, const QString& settingsPath, QWidget* window);

} // namespace voxlinga
