#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace voxlinga {

// Every row of one table in store order, each value as UTF-8 text the way libmdb
// formats it (NULL and "" both read as "").
struct JetTableContent {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

namespace jet {

// Reading a Jet 4 file. The header and its database password are checked here on the
// raw bytes (libmdb ignores passwords); the table is read by libmdb in the reader helper
// program voxlinga-mdb-reader beside the program (ReaderProcess.h, TableDump.h), because
// libmdb can crash or loop on a damaged file and the program must survive that. Every
// failure throws ReadError (JetError.h) naming the file and the reason, a missing helper
// included.

// Every column of one table.
JetTableContent readTable(const std::string& path, const std::string& password, const std::string& table);

// Receives each row in store order; it may move the values out.
using RowSink = std::function<void(std::vector<std::string>& row)>;

// The named columns of one table, each of which must exist and be of type Text
// (a Memo column is refused: the tables this program reads are Text(255), as
// JetWriter.h writes them).
void readTextColumns(const std::string& path, const std::string& password, const std::string& table,
                     const std::vector<std::string>& columns, const RowSink& onRow);

// What tells one state of a file from another without reading it: any write, rename or
// replacement changes at least one of these (the change time cannot be set back by hand).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
};

// Checks the file's type, header and database password, as every read does first, and
// returns its identity. Throws ReadError like a read.
FileIdentity checkFile(const std::string& path, const std::string& password);

} // namespace jet
} // namespace voxlinga
