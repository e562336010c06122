#pragma once

#include <QString>

#include <pulse/error.h>
#include <pulse/simple.h>

namespace voxlinga {

// The PulseAudio client library, loaded when sound is first played or recorded rather than
// when the program starts: it brings a dozen libraries along that start-up has no use for.
// Playback and recording share this one copy.
struct PulseLibrary {
    decltype(&::pa_simple_new) simpleNew = nullptr;
    decltype(&::pa_simple_write) simpleWrite = nullptr;
    decltype(&::pa_simple_read) simpleRead = nullptr;
    decltype(&::pa_simple_drain) simpleDrain = nullptr;
    decltype(&::pa_simple_free) simpleFree = nullptr;
    decltype(&::pa_strerror) strerror = nullptr;
    decltype(&::pa_usec_to_bytes) usecToBytes = nullptr;
    QString problem; // why the library cannot be used, empty when it can

    // Loaded at the first call, then kept for the rest of the run.
    static const PulseLibrary& get();
};

} // namespace voxlinga
