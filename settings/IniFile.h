#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace voxlinga {

// A small INI file ("[Section]" headers, "Key=Value" lines, UTF-8 names and values) that
// keeps every byte it does not touch: other sections, comments, values in other encodings,
// a byte-order mark and the line ends come back as they were.
class IniFile {
public:
    // More than this is not a settings file of ours, and is not read whole.
    static constexpr qint64 kMaxFileSize = 4 << 20;

    IniFile() = default;

    // Reads the file; a missing file gives an empty document. Throws std::runtime_error
    // naming the file when it cannot be read, is not a regular file (a FIFO, a device) or
    // is larger than kMaxFileSize.
    static IniFile load(const QString& path);
    static IniFile parse(const QByteArray& bytes);

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    QByteArray toBytes() const;
    // Replaces the file atomically, or writes it in place when its folder cannot take a
    // new file; on any failure the file keeps its old bytes. Throws std::runtime_error
    // "无法写入 PATH：reason".
    void save(const QString& path) const;
    // Loads the file (its folder made first, for a fresh configuration), applies `change` and
    // saves it. A file that cannot be read whole is not rewritten, as that would lose what it
    // holds: throws std::runtime_error "无法写入 PATH：reason", as save does.
    static void update(const QString& path, const std::function<void(IniFile&)>& change);

private:
    struct Line {
        QByteArray text;
        QByteArray end; // "\n", "\r\n", or empty for a last line without one
    };

    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    void insertLine(int at, const QByteArray& text);

    QByteArray m_byteOrderMark;
    QList<Line> m_lines;
    QByteArray m_lineEnd = "\n"; // for new lines: the file's own
};

} // namespace voxlinga
