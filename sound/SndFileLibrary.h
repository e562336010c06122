#pragma once

#include <sndfile.h>

namespace voxlinga {

// libsndfile, opened at its first use rather than at every start of the window: it brings the
// audio codecs along (FLAC, Vorbis, Opus, MPEG), which start-up has no use for. The sound bank's
// recordings are decoded through it and the study cards' sound written through it, from this one
// copy. Each member is the library's function of that name after its prefix.
struct SndFileLibrary {
    decltype(&::sf_close) close = nullptr;
    decltype(&::sf_open_virtual) open_virtual = nullptr;
    decltype(&::sf_readf_float) readf_float = nullptr;
    decltype(&::sf_strerror) strerror = nullptr;
    decltype(&::sf_writef_float) writef_float = nullptr;

    // Opened at the first call, then kept for the rest of the run. Throws SharedLibraryError
    // with the loader's reason while the library cannot be opened.
    static const SndFileLibrary& get();
};

} // namespace voxlinga
