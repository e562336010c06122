#pragma once

#include <string>

namespace voxlinga {

// The folder of the running program's file. The installation keeps beside the program
// what it needs (tongue.mdb, install.ini, the reader helper voxlinga-mdb-reader), so the
// programs, the tools, the tests and the benchmarks all look there. Read from
// /proc/self/exe, which needs neither Qt nor the command line; throws std::runtime_error
// when that cannot be read.
std::string programFolder();

// The path of a file of that name in the program's folder.
std::string besideProgram(const std::string& name);

} // namespace voxlinga
