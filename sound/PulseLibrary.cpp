#include "PulseLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace voxlinga {
namespace {

PulseLibrary load()
{
    PulseLibrary library;
    void* handle = ::dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        library.problem = QString::fromLocal8Bit(::dlerror());
        return library;
    }
    // dlsym on the handle also searches libpulse, which libpulse-simple depends on.
    auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
        if (!function && library.problem.isEmpty())
            library.problem = QStringLiteral("%1 is missing").arg(QLatin1String(name));
    };
    resolve(library.simpleNew, "pa_simple_new");
    resolve(library.simpleWrite, "pa_simple_write");
    resolve(library.simpleRead, "pa_simple_read");
    resolve(library.simpleDrain, "pa_simple_drain");
    resolve(library.simpleFree, "pa_simple_free");
    resolve(library.strerror, "pa_strerror");
    resolve(library.usecToBytes, "pa_usec_to_bytes");
    return library; // the library stays loaded for the rest of the run
}

} // namespace

const PulseLibrary& PulseLibrary::get()
{
    static const PulseLibrary library = load();
    return library;
}

} // namespace voxlinga
