// voxlinga-mdb-reader: reads one table of a Jet file with libmdb for the program, in a
// process of its own, so that a damaged file can crash only this.
#include "JetReader.h"

int main(int argc, char** argv)
{
    voxlinga::jet::runReaderHelper(argc, argv);
}
