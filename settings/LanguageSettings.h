#pragma once

#include <QString>

#include <optional>

namespace voxlinga {

// The interface language the learner chose in the menu: key "Language" of section
// "Interface" in "Voxlinga.ini", one of "zh_CN", "zh_TW", "zh_HK" or "en". Each call goes straight
// to the file; writing keeps every other byte of it.
class LanguageSettings {
public:
    explicit LanguageSettings(QString filePath);

    QString filePath() const { return m_filePath; }

    // Nothing when the file, the key or a known value is missing, or the file cannot be read.
    std::optional<QString> readLanguage() const;
    // Throws std::runtime_error naming the file when it cannot be read whole or written.
    void writeLanguage(const QString& code) const;

private:
    QString m_filePath;
};

} // namespace voxlinga
