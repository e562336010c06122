#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace voxlinga {

using Bytes = std::vector<std::uint8_t>;

// A Jet 4 database of simple user tables, written whole: the layer under the dictionary
// file (dictionary/DictionaryFile.h). It knows only what that file and the tests need:
// Text(255) and Long columns, no indexes, no long values.
enum class JetColumnType : std::uint8_t { Long = 0x04, Text = 0x0A };

struct JetColumn {
    std::string name;
    JetColumnType type = JetColumnType::Text;
};

// One value per column; nullopt is NULL. Text is UTF-8, Long is decimal text.
using JetRow = std::vector<std::optional<std::string>>;

struct JetTable {
    std::string name;
    std::vector<JetColumn> columns;
    std::vector<JetRow> rows; // stored, and read back, in this order
};

struct JetDatabase {
    std::vector<JetTable> tables;
    std::string password;               // UTF-8, at most 20 UTF-16 code units; empty = none
    std::optional<double> creationDate; // OLE Automation date, default now; it also masks the password
};

// The whole file in memory. Throws std::invalid_argument naming the table, row and
// column of a value that Jet 4 cannot hold (text over 255 characters, bad UTF-8, ...).
Bytes writeJetDatabase(const JetDatabase& database);

// Replaces `path` with `bytes` atomically (see replaceFile); a new file may be read by all.
// Throws std::runtime_error naming the file and the system's reason.
void writeFileAtomically(const std::string& path, const Bytes& bytes);

} // namespace voxlinga
