#include "SharedLibrary.h"

#include <dlfcn.h>

#include <string>

namespace voxlinga {

SharedLibrary::SharedLibrary(std::initializer_list<const char*> sonames)
{
    std::string reasons;
    for (const char* soname : sonames) {
        m_handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (m_handle)
            return;
        const char* reason = ::dlerror();
        reasons += (reasons.empty() ? "" : "; ") + std::string(reason ? reason : soname);
    }
    throw SharedLibraryError(reasons.empty() ? std::string("no library was named") : reasons);
}

void* SharedLibrary::symbol(const char* name) const
{
    void* address = ::dlsym(m_handle, name);
    if (!address)
        throw SharedLibraryError(std::string(name) + " is missing");
    return address;
}

} // namespace voxlinga
