#include "PulseLibrary.h"

#include "SharedLibrary.h"

namespace voxlinga {
namespace {

PulseLibrary load()
{
    PulseLibrary library;
    try {
        const SharedLibrary pulse({"libpulse-simple.so.0"});
        // The symbols of libpulse, which libpulse-simple depends on, are found through it too.
        pulse.resolve(library.simpleNew, "pa_simple_new");
        pulse.resolve(library.simpleWrite, "pa_simple_write");
        pulse.resolve(library.simpleRead, "pa_simple_read");
        pulse.resolve(library.simpleDrain, "pa_simple_drain");
        pulse.resolve(library.simpleFree, "pa_simple_free");
        pulse.resolve(library.strerror, "pa_strerror");
        pulse.resolve(library.usecToBytes, "pa_usec_to_bytes");
    } catch (const SharedLibraryError& error) {
        library.problem = QString::fromLocal8Bit(error.what());
    }
    return library;
}

} // namespace

const PulseLibrary& PulseLibrary::get()
{
    static const PulseLibrary library = load();
    return library;
}

} // namespace voxlinga
