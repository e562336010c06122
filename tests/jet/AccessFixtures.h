#pragma once

#include "JetError.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace voxlinga::test {

// A database made by Microsoft Access itself (tests/dictionary/data/access, see its README).
inline std::string fixture(const std::string& name)
{
    return std::string(VOXLINGA_ACCESS_FIXTURES) + "/" + name;
}

inline std::vector<std::uint8_t> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The message of the jet::ReadError that `action` throws; "" when it throws nothing (any
// other exception fails the test).
template <typename Action> std::string readError(Action action)
{
    try {
        action();
    } catch (const jet::ReadError& e) {
        return e.what();
    }
    return "";
}

} // namespace voxlinga::test
