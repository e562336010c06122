#pragma once

#include <string>
#include <vector>

namespace voxlinga::jet {

// The table dump of the reader helper program (voxlinga-mdb-reader), the only code that
// touches libmdb: reads one table of the file at path and writes it as a report
// (ReaderProtocol.h) to descriptor fd, every column, or when textColumns is not empty
// those columns, each of which must be Text. The page list of the table and its row count
// are checked here on the file's bytes. Ends the process: libmdb's teardown is one more
// place to crash, and the program reads the end of the report as the helper's end.
[[noreturn]] void dumpTable(int fd, const std::string& path, const std::string& tableName,
                            const std::vector<std::string>& textColumns);

} // namespace voxlinga::jet
