#pragma once

#include <initializer_list>
#include <stdexcept>

namespace voxlinga {

// Why a shared library cannot be used: the loader's reason, or "NAME is missing".
class SharedLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A shared library opened while the program runs rather than as it starts, for one that
// brings many others along that start-up has no use for. It stays loaded for the rest of
// the run, so the functions taken from it stay valid.
class SharedLibrary {
public:
    // The first of `sonames` that loads. Throws SharedLibraryError with the loader's reason
    // (each name's, separated by "; ", when several fail).
    explicit SharedLibrary(std::initializer_list<const char*> sonames);

    // Points `function` at the library's symbol `name`, or at a symbol of the libraries it
    // depends on. Throws SharedLibraryError "NAME is missing".
    template <typename Function> void resolve(Function& function, const char* name) const
    {
        function = reinterpret_cast<Function>(symbol(name));
    }

private:
    void* symbol(const char* name) const;

    void* m_handle = nullptr;
};

} // namespace voxlinga
