#include "SndFileLibrary.h"

#include "SharedLibrary.h"

namespace voxlinga {

const SndFileLibrary& SndFileLibrary::get()
{
    static const SndFileLibrary library = [] {
        const SharedLibrary opened({"libsndfile.so.1"});
        SndFileLibrary resolved;
        opened.resolve(resolved.close, "sf_close");
        opened.resolve(resolved.open_virtual, "sf_open_virtual");
        opened.resolve(resolved.readf_float, "sf_readf_float");
        opened.resolve(resolved.strerror, "sf_strerror");
        opened.resolve(resolved.writef_float, "sf_writef_float");
        return resolved;
    }();
    return library;
}

} // namespace voxlinga
