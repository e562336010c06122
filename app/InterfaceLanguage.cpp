#include "InterfaceLanguage.h"

#include "LanguageSettings.h"
#include "MessageBoxes.h"
#include "ObjectNames.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace voxlinga {
namespace {

// The language whose translation installTranslations() put in force; Simplified until then.
InterfaceLanguage& languageInForce()
{
    static InterfaceLanguage language = InterfaceLanguage::Simplified;
    return language;
}

QString environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

struct LanguageChoice {
    InterfaceLanguage language;
    const char16_t* name;     // in its own script, the same in every interface language
    const char16_t* takeNote; // said in the language chosen, which is not loaded yet
};

const LanguageChoice kChoices[] = {
    {InterfaceLanguage::Simplified, u"简体中文", u"界面语言将在下次启动 Voxlinga 时改为简体中文。"},
    {InterfaceLanguage::Traditional, u"繁體中文", u"介面語言將於下次啟動 Voxlinga 時改為繁體中文。"},
    {InterfaceLanguage::HongKong, u"繁體中文（香港）", u"界面語言將於下次啟動 Voxlinga 時改為繁體中文（香港）。"},
    {InterfaceLanguage::English, u"English", u"Voxlinga will speak English from its next start."},
};

} // namespace

InterfaceLanguage languageForLocale(const QString& localeName)
{
    // language[_territory][.codeset][@modifier]; a script may stand in the territory's place.
    QString name = localeName.section(u'@', 0, 0).section(u'.', 0, 0);
    name.replace(u'-', u'_');
    const QStringList parts = name.split(u'_', Qt::SkipEmptyParts);
    const QString language = parts.value(0).toLower();
    if (language.isEmpty() || language == u"c" || language == u"posix")
        return InterfaceLanguage::Simplified;
    if (language == u"zh") {
        bool traditional = false;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString part = parts[i].toUpper();
            if (part == u"HK")
                return InterfaceLanguage::HongKong; // zh_HK and zh_Hant_HK alike
            traditional = traditional || part == u"TW" || part == u"MO" || part == u"HANT";
        }
        return traditional ? InterfaceLanguage::Traditional : InterfaceLanguage::Simplified;
    }
    // A language code is two or three letters; anything else names no language.
    const bool isLanguage =
        (language.size() == 2 || language.size() == 3) &&
        std::all_of(language.begin(), language.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
    return isLanguage ? InterfaceLanguage::English : InterfaceLanguage::Simplified;
}

QString messagesLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = environmentValue(variable);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString languageCode(InterfaceLanguage language)
{
    switch (language) {
    case InterfaceLanguage::Traditional:
        return QStringLiteral("zh_TW");
    case InterfaceLanguage::HongKong:
        return QStringLiteral("zh_HK");
    case InterfaceLanguage::English:
        return QStringLiteral("en");
    case InterfaceLanguage::Simplified:
        break;
    }
    return QStringLiteral("zh_CN");
}

std::optional<InterfaceLanguage> languageFromCode(const QString& code)
{
    for (const InterfaceLanguage language : {InterfaceLanguage::Simplified, InterfaceLanguage::Traditional,
                                             InterfaceLanguage::HongKong, InterfaceLanguage::English}) {
        if (languageCode(language) == code)
            return language;
    }
    return std::nullopt;
}

InterfaceLanguage chosenLanguage(const QString& settingsPath)
{
    if (const auto code = LanguageSettings(settingsPath).readLanguage()) {
        if (const auto language = languageFromCode(*code))
            return *language;
    }
    return languageForLocale(messagesLocale());
}

bool loadTranslation(QTranslator& translator, InterfaceLanguage language)
{
    if (language == InterfaceLanguage::Simplified)
        return false;
    return translator.load(QStringLiteral(":/i18n/voxlinga_") + languageCode(language) + QStringLiteral(".qm"));
}

void installTranslations(QCoreApplication* application, InterfaceLanguage language)
{
    auto* own = new QTranslator(application);
    if (loadTranslation(*own, language)) {
        QCoreApplication::installTranslator(own);
        languageInForce() = language;
    } else {
        delete own;
        // Without its translation the program speaks Simplified Chinese, and so does Qt.
        languageInForce() = InterfaceLanguage::Simplified;
    }
    if (languageInForce() == InterfaceLanguage::English)
        return; // Qt's own texts are English already
    auto* qt = new QTranslator(application);
    // Qt speaks Taiwan's Traditional Chinese to Hong Kong too: it has no translation of its own for it.
    const QString qtName = languageInForce() == InterfaceLanguage::Simplified ? QStringLiteral("qtbase_zh_CN")
                                                                              : QStringLiteral("qtbase_zh_TW");
    if (qt->load(qtName, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

QMenu* addLanguageMenu(QMenu* menu, const QString& settingsPath, QWidget* window)
{
    QMenu* languages = menu->addMenu(QCoreApplication::translate("voxlinga::LanguageMenu", "界面语言"));
    languages->setObjectName(QLatin1String(objectName::languageMenu));
    auto* group = new QActionGroup(languages);
    for (const LanguageChoice& choice : kChoices) {
        QAction* action = languages->addAction(QString::fromUtf16(choice.name));
        action->setObjectName(QLatin1String(objectName::languageActionPrefix) + languageCode(choice.language));
        action->setCheckable(true);
        action->setChecked(choice.language == languageInForce());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, window, [settingsPath, window, choice] {
            try {
                LanguageSettings(settingsPath).writeLanguage(languageCode(choice.language));
            } catch (const std::exception& error) {
                showWarning(window, error);
                return;
            }
            showMessage(window, {QMessageBox::Information, QCoreApplication::applicationName(),
                                 QString::fromUtf16(choice.takeNote)});
        });
    }
    return languages;
}

} // namespace voxlinga
