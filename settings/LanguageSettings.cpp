#include "LanguageSettings.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace voxlinga {
namespace {

const QString kSection = QStringLiteral("Interface");
const QString kLanguageKey = QStringLiteral("Language");

bool isKnownCode(const QString& code)
{
    return code == u"zh_CN" || code == u"zh_TW" || code == u"zh_HK" || code == u"en";
}

} // namespace

LanguageSettings::LanguageSettings(QString filePath) : m_filePath(std::move(filePath)) {}

std::optional<QString> LanguageSettings::readLanguage() const
{
    try {
        const auto value = IniFile::load(m_filePath).value(kSection, kLanguageKey);
        if (value && isKnownCode(*value))
            return value;
    } catch (const std::runtime_error&) {
        // Unreadable: the desktop's language applies.
    }
    return std::nullopt;
}

void LanguageSettings::writeLanguage(const QString& code) const
{
    IniFile::update(m_filePath, [&code](IniFile& ini) { ini.setValue(kSection, kLanguageKey, code); });
}

} // namespace voxlinga
