// voxlinga-mdb-reader: reads one table of a Jet file with libmdb for the program, in a
// process of its own, so that a damaged file can crash only this. Usage:
// voxlinga-mdb-reader FILE TABLE [COLUMN...], the report going to descriptor 3.
#include "TableDump.h"

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3)
        _exit(4);
    const std::vector<std::string> textColumns(argv + 3, argv + argc);
    voxlinga::jet::dumpTable(3, argv[1], argv[2], textColumns);
}
