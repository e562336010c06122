#include "ProgramFolder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace voxlinga {

std::string programFolder()
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof self)
        throw std::runtime_error(std::string("Cannot find the program's folder: /proc/self/exe cannot be read (") +
                                 (length < 0 ? std::strerror(errno) : "the path is too long") + ")");
    const std::string path(self, static_cast<std::size_t>(length));
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string besideProgram(const std::string& name)
{
    const std::string folder = programFolder();
    return folder == "/" ? folder + name : folder + '/' + name;
}

} // namespace voxlinga
