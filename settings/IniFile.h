#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace voxlinga {

// A small INI file (UTF-8, "[Section]" headers, "Key=Value" lines) that keeps
// every line it does not touch, so rewriting one key leaves the rest of the
// file as the user or another program left it.
class IniFile {
public:
    IniFile() = default;

    // Reads the file; a missing file gives an empty document, an unreadable one throws.
    static IniFile load(const QString& path);
    static IniFile parse(const QString& text);

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    QString toText() const;
    // Replaces the file atomically; throws std::runtime_error naming the file on failure.
    void save(const QString& path) const;

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;

    QStringList m_lines;
};

} // namespace voxlinga
