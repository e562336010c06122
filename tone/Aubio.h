#pragma once

#include <stdexcept>

namespace voxlinga::tone {

// aubio could not be used: its library is missing or too old. The message says
// which package to install.
class PitchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace voxlinga::tone
