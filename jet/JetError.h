#pragma once

#include <stdexcept>

namespace voxlinga::jet {

// Every failure to open or read a Jet file: the message names the file and the reason
// ("Cannot read PATH: REASON"), a missing reader helper included.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that lacks a table it was asked for.
class MissingTableError : public ReadError {
public:
    using ReadError::ReadError;
};

} // namespace voxlinga::jet
